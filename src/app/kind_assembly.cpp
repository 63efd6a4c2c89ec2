#include "app/kind_assembly.h"

#include <algorithm>

#include "app/executables.h"
#include "config/log.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "streams/hex.h"
#include "streams/memory_stream.h"

namespace {
const std::string kQuote = "\"";

const char* const kMissingHeaderText =
    "I couldn't load the MAPHEAD file. This might be because the MAPHEAD\n"
    "or other files are stored in the game's executable and have to be extracted first.\n"
    "This program can scan all the executables and see if there are any files included in there.\n\n"
    "Click OK to scan the files or CANCEL to quit.";

// Placeholders until the level-map and graphics libraries are linked in.
std::shared_ptr<TGraphicsInfo> LoadKindGfxInfo(const std::string&, const std::string&) { return nullptr; }
void AssembleKind(TViewerState&, const GraphKindInfo&, TKindWorkingSet&) {}
void LogHeaderSummary(const TViewerState&) {}

void LogMissing(const StreamPtr& source, const std::string& name, const std::string& note = "") {
    if (!source) LogWriteLine("Couldn't find " + kQuote + name + kQuote + note);
}

// One kind: returns true when it is finished.
bool TryKind(TViewerState& state, const GraphKindInfo& kind) {
    TKindWorkingSet set;
    const std::string L(1, kind.letter);
    const std::string& dir = state.MapDir;
    const std::string& sfx = state.Suffix;
    LogWriteLine("");
    LogWriteLine("Trying " + L + "GA Graphics...");
    set.DictSource = OpenCompanion(dir, L + "GADICT" + sfx);
    set.HeadSource = OpenCompanion(dir, L + "GAHEAD" + sfx);
    set.KindGfxInfo = LoadKindGfxInfo(dir, "GFXINFO" + L + sfx);
    set.MapDictSource = OpenCompanion(dir, "MAPDICT" + sfx);
    set.MapheadSource = OpenCompanion(dir, "MAPHEAD" + sfx);
    LogMissing(set.DictSource, L + "GADICT" + sfx);
    LogMissing(set.HeadSource, L + "GAHEAD" + sfx);
    LogMissing(set.MapDictSource, "MAPDICT" + sfx, " (most games don't need this file)");
    LogMissing(set.MapheadSource, "MAPHEAD" + sfx);
    if (!set.KindGfxInfo) LogWriteLine("Couldn't find " + kQuote + "GFXINFO" + L + sfx + kQuote);
    if (!set.DictSource || !set.HeadSource || !set.MapheadSource || !set.KindGfxInfo)
        RunExecutableStep(state, kind.kind, set);
    if (set.DictSource && set.HeadSource && set.MapheadSource) AssembleKind(state, kind, set);
    if (set.Finished) return true;
    if (set.NeedUnpack)
        Notify("I need to read something from this game's executable, but I can't decompress it myself!\n"
               "Please use UNP or PKLITE to decompress one of the following files:\n" +
               set.UnpackList + "\n\nREMEMBER TO CREATE A BACKUP OF THE EXE BEFORE YOU DECOMPRESS THEM!!!");
    return false;
}

// Ends the program in every case: false.
bool RunMissingHeaderPath(TViewerState& state) {
    LogWriteLine("MAPHEAD was NOT loaded!");
    if (!Confirm(kMissingHeaderText)) return false;
    RunExecutableScan(state);
    Notify("Done. Please read \"log.txt\" to see what I found.");
    return false;
}
}  // namespace

StreamPtr OpenCompanion(const std::string& dir, const std::string& name) {
    const std::string path = FindFileNoCase(dir, name);
    if (path.empty()) return nullptr;
    return FileStream::Open(path, OpenMode::Read);
}

std::shared_ptr<std::vector<int32_t>> LoadPaletteSection(TIniParser& config, const std::string& name) {
    if (name.empty() || !config.SectionExists(name)) return nullptr;
    const int32_t n = std::clamp(config.GetInt(name, "colors", 0), 0, 255);
    auto palette = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        (*palette)[static_cast<size_t>(i)] =
            static_cast<int32_t>(static_cast<uint32_t>(config.GetInt(name, std::to_string(i), 0)) | 0xFF000000u);
    return palette;
}

bool AssembleKinds(TViewerState& state) {
    for (const GraphKindInfo& kind : GraphKindTable()) {
        if (!state.HasKind(kind.kind)) continue;
        if (TryKind(state, kind)) break;
    }
    if (!state.Maphead) return RunMissingHeaderPath(state);
    LogHeaderSummary(state);
    return true;
}
