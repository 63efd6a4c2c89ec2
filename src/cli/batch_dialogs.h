// The dialogs of a run without a user: message-box texts go to a text
// stream (standard error), questions are printed and answered Cancel, and
// requesters are cancelled.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "platform/dialogs.h"

class TBatchDialogs : public TDialogService {
public:
    explicit TBatchDialogs(std::ostream& err) : err_(err) {}

    void Notify(const std::string& caption, const std::string& text, bool serious) override;
    // Printed and answered Cancel.
    bool Confirm(const std::string& caption, const std::string& text, bool serious) override;
    std::string RequestFile(const std::string& title, const std::string& filter, const std::string& initial,
                            bool save) override;
    std::string RequestDir(const std::string& title, const std::string& initial) override;

private:
    void Print(const std::string& text);
    std::ostream& err_;
    std::mutex mutex_;
};
