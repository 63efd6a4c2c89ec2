/*
 * Prints messages and questions whole, one at a time under a lock, and never waits for a user: a
 * question returns false, a file or directory request an empty string.
 */
#include "cli/batch_dialogs.h"

void BatchDialogs::Print(const std::string& text) {
    std::lock_guard lock(mutex_);
    err_ << text << '\n';
    err_.flush();
}

void BatchDialogs::Notify(const std::string&, const std::string& text, bool) { Print(text); }

bool BatchDialogs::Confirm(const std::string&, const std::string& text, bool) {
    Print(text);
    return false;
}

std::string BatchDialogs::RequestFile(const std::string&, const std::string&, const std::string&, bool) {
    return "";
}

std::string BatchDialogs::RequestDir(const std::string&, const std::string&) { return ""; }
