// The native dialogs the system asks questions with: file and directory
// requesters and message boxes, captioned with the application title of the
// moment. The real ones (GTK) and the scripted ones implement this interface;
// code outside the platform only ever sees Dialogs().
#pragma once

#include <memory>
#include <string>
#include <vector>

class TDialogService {
public:
    virtual ~TDialogService() = default;
    // OK only. serious: warning icon instead of the information icon.
    virtual void Notify(const std::string& caption, const std::string& text, bool serious) = 0;
    // OK and Cancel; true for OK.
    virtual bool Confirm(const std::string& caption, const std::string& text, bool serious) = 0;
    // A path, or "" when cancelled. filter: the files offered first,
    // "Description:entry,entry;Other:entry", each entry an extension ("png")
    // or a name pattern with "*" ("GAMEMAPS.*"), matched in any case; "":
    // every file. All files stay one choice away.
    virtual std::string RequestFile(const std::string& title, const std::string& filter, const std::string& initial,
                                    bool save) = 0;
    virtual std::string RequestDir(const std::string& title, const std::string& initial) = 0;
};

// The application title: window title and caption of every message box.
void SetAppTitle(const std::string& title);
std::string AppTitle();

// The service in use (a silent one that cancels everything until one is set).
TDialogService& Dialogs();
void SetDialogService(std::shared_ptr<TDialogService> service);

// Convenience wrappers captioned with AppTitle().
void Notify(const std::string& text, bool serious = false);
bool Confirm(const std::string& text, bool serious = false);

// Records every dialog and answers from a queue (empty queue: cancel). For tests.
class TRecordingDialogs : public TDialogService {
public:
    struct TShown {
        std::string kind;  // "notify", "confirm", "file", "dir"
        std::string Caption;
        std::string Text;
        bool Serious = false;
        std::string Answer;
    };
    std::vector<TShown> Shown;
    std::vector<std::string> Answers;  // "ok", "cancel", or a path; taken from the front

    void Notify(const std::string& caption, const std::string& text, bool serious) override;
    bool Confirm(const std::string& caption, const std::string& text, bool serious) override;
    std::string RequestFile(const std::string& title, const std::string& filter, const std::string& initial,
                            bool save) override;
    std::string RequestDir(const std::string& title, const std::string& initial) override;

private:
    std::string Next();
};
