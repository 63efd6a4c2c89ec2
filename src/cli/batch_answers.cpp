#include "cli/batch_answers.h"

namespace {
// A question as the viewer's message box words it, without its last
// paragraph when that tells which button does what ("Click OK to ...,
// or CANCEL to quit."): a command line has no buttons, so the batch tool
// says instead what it does.
std::string WithoutButtons(const std::string& text) {
    const size_t at = text.rfind("\n\n");
    if (at != std::string::npos && text.compare(at + 2, 8, "Click OK") == 0) return text.substr(0, at);
    return text;
}

// What the batch tool does in place of each question it answers no.
std::string Refusal(TGameQuestion question) {
    switch (question) {
        case TGameQuestion::ScanExecutables:
        case TGameQuestion::ScanAfterDamage: return "With --no-scan the executables are not scanned.";
        case TGameQuestion::OpenFoundGame: return "The found game is not opened.";
        case TGameQuestion::OpenUnrecognisedMap:
        case TGameQuestion::UseBuiltInTileInfo: break;
    }
    return "";
}
}  // namespace

void TBatchAnswers::Tell(const std::string& text, bool serious) { dialogs_.Notify("", text, serious); }

bool TBatchAnswers::Ask(TGameQuestion question, const std::string& text) {
    if (question == TGameQuestion::UseBuiltInTileInfo) return policy_.UseBuiltInTileInfo;
    if (question == TGameQuestion::OpenUnrecognisedMap) {
        refusedMapFile_ = true;
        return false;
    }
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
        // The executable and every range the scan found, as the dialog lists them.
        dialogs_.Notify("",
                        "Using the one working set the scan found. " + WithoutButtons(text) +
                            "\n('quillmap-export scan' prints its game section; the batch tool saves nothing.)",
                        false);
        return true;
    }
    dialogs_.Notify("", WithoutButtons(text) + "\n" + Refusal(question), false);
    return false;
}

std::string TBatchAnswers::ChooseTileInfoFile(const std::string&) { return ""; }
