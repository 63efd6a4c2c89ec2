/*
 * Routes dialogs through one replaceable service, which starts as a silent one that cancels. The
 * free functions Notify and Confirm add the title from SetAppTitle and pass the call on to that
 * service. RecordingDialogs can take its place: its calls draw their answer from the front of
 * answers and then append what was asked to shown.
 */
#include "platform/dialogs.h"

namespace {
class SilentDialogs : public DialogService {
public:
    void Notify(const std::string&, const std::string&, bool) override {}
    bool Confirm(const std::string&, const std::string&, bool) override { return false; }
    std::string RequestFile(const std::string&, const std::string&, const std::string&, bool) override { return ""; }
    std::string RequestDir(const std::string&, const std::string&) override { return ""; }
};

std::string g_title;
std::shared_ptr<DialogService>& Service() {
    static std::shared_ptr<DialogService> s = std::make_shared<SilentDialogs>();
    return s;
}
}  // namespace

void SetAppTitle(const std::string& title) { g_title = title; }
std::string AppTitle() { return g_title; }

DialogService& Dialogs() { return *Service(); }
void SetDialogService(std::shared_ptr<DialogService> service) {
    // Null brings the silent service back. A reference from Dialogs() must not be kept across this
    // call, which may free the old service.
    Service() = service ? std::move(service) : std::make_shared<SilentDialogs>();
}

void Notify(const std::string& text, bool serious) { Dialogs().Notify(AppTitle(), text, serious); }
bool Confirm(const std::string& text, bool serious) { return Dialogs().Confirm(AppTitle(), text, serious); }

std::string RecordingDialogs::Next() {
    if (answers.empty()) return "cancel";
    std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
}

void RecordingDialogs::Notify(const std::string& caption, const std::string& text, bool serious) {
    // A notification also uses up a queued answer, so a script needs an entry for it ahead of the
    // answers to later dialogs.
    std::string a = answers.empty() ? "ok" : Next();
    shown.push_back({"notify", caption, text, serious, a});
}

bool RecordingDialogs::Confirm(const std::string& caption, const std::string& text, bool serious) {
    std::string a = Next();
    shown.push_back({"confirm", caption, text, serious, a});
    return a == "ok";
}

std::string RecordingDialogs::RequestFile(const std::string& title, const std::string&, const std::string&, bool) {
    std::string a = Next();
    // Cleared before recording, so shown holds an empty answer for a cancelled request.
    if (a == "cancel") a.clear();
    shown.push_back({"file", AppTitle(), title, false, a});
    return a;
}

std::string RecordingDialogs::RequestDir(const std::string& title, const std::string&) {
    std::string a = Next();
    if (a == "cancel") a.clear();
    shown.push_back({"dir", AppTitle(), title, false, a});
    return a;
}
