// Drives the start-up in-process on a game directory built in a TempDir,
// with recorded dialogs and a captured log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/viewer_state.h"
#include "test_support.h"

struct TStartupRun {
    bool HandedOver = false;
    std::string Log;      // complete log.txt, "" when none was written
    std::string RawLog;   // the same as written, line ends included
    std::string Dialogs;  // one line per dialog shown
    TViewerState state;
    std::string UserConfig;  // the user's configuration file after the run, "" when none
    // log and dialogs with the game directory written as <dir>.
    std::string Report() const;
};

// A game directory: files copied from a data set or written from bytes.
class TGameDir {
public:
    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    // Copies the named files of a data set; rename maps a name to its name on disk.
    void CopyFrom(const std::string& set, const std::vector<std::string>& names,
                  const std::function<std::string(const std::string&)>& rename = nullptr);
    void Write(const std::string& name, const std::vector<uint8_t>& bytes);
    void WriteText(const std::string& name, const std::string& text);

private:
    TTempDir dir_;
};

// The real game sets as the tests use them: Keen 4 as shipped (its headers
// inside KEEN4E.EXE), keen4-files (every header beside the map file; rename
// maps each companion's name to its name on disk) and Keen Dreams.
void CopyKeen4Shipped(TGameDir& dir);
void CopyKeen4Files(TGameDir& dir, const std::function<std::string(const std::string&)>& rename = nullptr);
void CopyKeenDreams(TGameDir& dir);
// The configuration shipped with the program.
std::string ShippedConfig();

// configText: the Quillmap.INI of the run (written beside the game). The
// user's configuration directory (XDG_CONFIG_HOME) is userConfigHome, or a
// fresh empty one when that is "".
TStartupRun RunStartupIn(const TGameDir& dir, const std::vector<std::string>& args,
                         const std::vector<std::string>& answers, const std::string& configText,
                         const std::string& userConfigHome = "");

// Sorts each run of consecutive lines that start with prefix: the listing
// order of a directory is the file system's and not fixed.
std::string SortLineRuns(const std::string& text, const std::string& prefix);
