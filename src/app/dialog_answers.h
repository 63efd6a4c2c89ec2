// The viewer's answers to the game loader: message boxes and requesters of
// the dialog service.
#pragma once

#include "game/answers.h"

class TDialogAnswers : public TGameAnswers {
public:
    void Tell(const std::string& text, bool serious) override;
    bool Ask(TGameQuestion question, const std::string& text) override;
    std::string ChooseTileInfoFile(const std::string& title) override;
};
