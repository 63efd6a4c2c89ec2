/*
 * Writes message and question texts to one stream, holding a lock through text, newline and flush
 * so that lines from several threads cannot mix, and answers questions and requesters at once
 * without waiting.
 */
#include "cli/batch_dialogs.h"

void TBatchDialogs::Print(const std::string& text) {
    std::lock_guard lock(mutex_);
    err_ << text << '\n';
    err_.flush();
}

void TBatchDialogs::Notify(const std::string&, const std::string& text, bool) { Print(text); }

bool TBatchDialogs::Confirm(const std::string&, const std::string& text, bool) {
    Print(text);
    return false;
}

std::string TBatchDialogs::RequestFile(const std::string&, const std::string&, const std::string&, bool) { return ""; }

std::string TBatchDialogs::RequestDir(const std::string&, const std::string&) { return ""; }
