// How the game loader asks its questions and tells its messages: the viewer
// answers with message boxes and requesters, the batch tool by its policy.
#pragma once

#include <string>

enum class TGameQuestion {
    OpenUnrecognisedMap,  // the map file's header is not a TED5 one: open it anyway?
    UseBuiltInTileInfo,   // TileInfo data came with the game: use it?
    ScanExecutables,      // no map header: scan the executables for embedded files?
    ScanAfterDamage,      // files of the game could not be read (the text names them): scan the executables?
    OpenFoundGame,        // the scan found one working set: open the game with it (and remember it)?
};

class TGameAnswers {
public:
    virtual ~TGameAnswers() = default;
    // A message of the start-up; serious for the conditions that end it.
    virtual void Tell(const std::string& text, bool serious) = 0;
    // text is the question as the user would read it.
    virtual bool Ask(TGameQuestion question, const std::string& text) = 0;
    // A TileInfo file to read, "" for none; title is the requester's title.
    virtual std::string ChooseTileInfoFile(const std::string& title) = 0;
    // Whether a found game that was accepted is saved to the user's
    // configuration, so that the next start opens it without the scan.
    virtual bool RememberFoundGame() { return true; }
};
