// The batch tool's answers to the game loader: its messages and questions
// are printed like message boxes, and every question is answered by the
// run's policy.
#pragma once

#include "cli/batch_dialogs.h"
#include "game/answers.h"

struct TBatchPolicy {
    // Use TileInfo data that came with the game (beside it or inside its executable).
    bool UseBuiltInTileInfo = true;
    // For a game that no configured section describes, scan the executables
    // and use the one working set found, without asking (and without saving it).
    bool Scan = true;
};

class TBatchAnswers : public TGameAnswers {
public:
    TBatchAnswers(TBatchDialogs& dialogs, TBatchPolicy policy) : dialogs_(dialogs), policy_(policy) {}

    void Tell(const std::string& text, bool serious) override;
    // UseBuiltInTileInfo by the policy, unprinted. With Scan, the scan and the
    // game it finds are taken, each saying so (after damaged files, their
    // names first); a file that is no map file is refused unprinted
    // (RefusedMapFile); every other question (scan the executables) is
    // printed and answered no, which ends the start-up.
    bool Ask(TGameQuestion question, const std::string& text) override;
    // A batch run changes no configuration.
    bool RememberFoundGame() override { return false; }
    // None: a batch run asks for no file.
    std::string ChooseTileInfoFile(const std::string& title) override;
    // Whether the file was refused as no map file (OpenUnrecognisedMap):
    // the caller says so in its own words, so that question is not printed.
    bool RefusedMapFile() const { return refusedMapFile_; }

private:
    TBatchDialogs& dialogs_;
    TBatchPolicy policy_;
    bool refusedMapFile_ = false;
};
