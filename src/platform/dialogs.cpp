/*
 * Routes messages and questions to one replaceable, process-wide dialog service. Until another is
 * installed, a silent one answers every question with no or an empty path, so code without a user
 * interface runs on without blocking. The recording service instead takes scripted answers in
 * order and logs each dialog with the answer given.
 */
#include "platform/dialogs.h"

namespace {
class TSilentDialogs : public TDialogService {
public:
    void Notify(const std::string&, const std::string&, bool) override {}
    bool Confirm(const std::string&, const std::string&, bool) override { return false; }
    std::string RequestFile(const std::string&, const std::string&, const std::string&, bool) override { return ""; }
    std::string RequestDir(const std::string&, const std::string&) override { return ""; }
};

std::string g_title;
std::shared_ptr<TDialogService>& Service() {
    static std::shared_ptr<TDialogService> s = std::make_shared<TSilentDialogs>();
    return s;
}
}  // namespace

void SetAppTitle(const std::string& title) { g_title = title; }
std::string AppTitle() { return g_title; }

TDialogService& Dialogs() { return *Service(); }
// Passing null brings the silent service back, so Dialogs always has an object to return. A
// reference obtained earlier may dangle once the service is replaced.
void SetDialogService(std::shared_ptr<TDialogService> service) {
    Service() = service ? std::move(service) : std::make_shared<TSilentDialogs>();
}

void Notify(const std::string& text, bool serious) { Dialogs().Notify(AppTitle(), text, serious); }
bool Confirm(const std::string& text, bool serious) { return Dialogs().Confirm(AppTitle(), text, serious); }

std::string TRecordingDialogs::Next() {
    // A script that has run out declines: Confirm gives false and the requests give an empty path.
    if (Answers.empty()) return "cancel";
    std::string a = Answers.front();
    Answers.erase(Answers.begin());
    return a;
}

void TRecordingDialogs::Notify(const std::string& caption, const std::string& text, bool serious) {
    // A notice needs no decision, so an empty script gives "ok" here, but a scripted answer is
    // still used up.
    std::string a = Answers.empty() ? "ok" : Next();
    Shown.push_back({"notify", caption, text, serious, a});
}

bool TRecordingDialogs::Confirm(const std::string& caption, const std::string& text, bool serious) {
    std::string a = Next();
    Shown.push_back({"confirm", caption, text, serious, a});
    return a == "ok";
}

std::string TRecordingDialogs::RequestFile(const std::string& title, const std::string&, const std::string&, bool) {
    std::string a = Next();
    // The log gets the cleared string too, so a cancelled request is recorded with an empty
    // answer.
    if (a == "cancel") a.clear();
    Shown.push_back({"file", AppTitle(), title, false, a});
    return a;
}

std::string TRecordingDialogs::RequestDir(const std::string& title, const std::string&) {
    std::string a = Next();
    if (a == "cancel") a.clear();
    Shown.push_back({"dir", AppTitle(), title, false, a});
    return a;
}
