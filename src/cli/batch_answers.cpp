#include "cli/batch_answers.h"

void TBatchAnswers::Tell(const std::string& text, bool serious) { dialogs_.Notify("", text, serious); }

bool TBatchAnswers::Ask(TGameQuestion question, const std::string& text) {
    if (question == TGameQuestion::UseBuiltInTileInfo) return policy_.UseBuiltInTileInfo;
    if (policy_.Scan && question == TGameQuestion::ScanExecutables) {
        dialogs_.Notify("", "No configured game fits: scanning the executables for the game's data (--no-scan: don't).",
                        false);
        return true;
    }
    if (policy_.Scan && question == TGameQuestion::ScanAfterDamage) {
        // What could not be read: the question up to its blank line.
        dialogs_.Notify("", text.substr(0, text.find("\n\n")), false);
        dialogs_.Notify("", "Scanning the executables for the game's data (--no-scan: don't).", false);
        return true;
    }
    if (policy_.Scan && question == TGameQuestion::OpenFoundGame) {
        // The question's first line names the executable.
        dialogs_.Notify("", "Using the one working set the scan found. " + text.substr(0, text.find('\n')) +
                                " ('quillmap-export scan' prints its game section.)",
                        false);
        return true;
    }
    dialogs_.Notify("", text, false);
    return false;
}

std::string TBatchAnswers::ChooseTileInfoFile(const std::string&) { return ""; }
