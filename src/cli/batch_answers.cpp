#include "cli/batch_answers.h"

void TBatchAnswers::Tell(const std::string& text, bool serious) { dialogs_.Notify("", text, serious); }

bool TBatchAnswers::Ask(TGameQuestion question, const std::string& text) {
    if (question == TGameQuestion::UseBuiltInTileInfo) return policy_.UseBuiltInTileInfo;
    dialogs_.Notify("", text, false);
    return false;
}

std::string TBatchAnswers::ChooseTileInfoFile(const std::string&) { return ""; }
