#include "app/startup.h"

#include "app/kind_assembly.h"
#include "app/viewer.h"
#include "config/ini.h"
#include "config/log.h"
#include "image/image_module.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "resources/embedded_images.h"

namespace {
const std::string kQuote = "\"";
const char* const kAppTitle = "KESTREL Level Viewer v1.0";

// The first 8 bytes of the map file, one character a byte; fewer when the
// file is shorter or cannot be read (such a header never matches).
std::string ReadMapHeader(const std::string& path) {
    std::string header;
    auto in = FileStream::Open(path, OpenMode::Read);
    if (!in) return header;
    char bytes[8];
    int64_t got = in->Read(bytes, sizeof bytes);
    in->Close();
    if (got > 0) header.assign(bytes, static_cast<size_t>(got));
    return header;
}

std::string ChooseMapFile(const std::vector<std::string>& args) {
    if (args.size() == 2 && IsRegularFile(args[1])) return args[1];
    return Dialogs().RequestFile("Open a GAMEMAPS or MAPTEMP file ...", "", "", false);
}

bool DetectKinds(TViewerState& state) {
    const std::string& dir = state.MapDir;
    auto exists = [&](const std::string& name) { return !FindFileNoCase(dir, name).empty(); };
    if (exists("VGAGRAPH" + state.Suffix)) {
        state.GraphKinds |= KindInfo(GraphKind::VGA).bit;
        LogWriteLine("VGA graphics found.");
    }
    if (exists("EGAGRAPH" + state.Suffix) || exists("KDREAMS.EGA")) {
        state.GraphKinds |= KindInfo(GraphKind::EGA).bit;
        LogWriteLine("EGA graphics found.");
    }
    if (exists("CGAGRAPH" + state.Suffix)) {
        state.GraphKinds |= KindInfo(GraphKind::CGA).bit;
        LogWriteLine("CGA graphics found.");
    }
    if (state.GraphKinds != 0) return true;
    LogWriteLine("NO graphics found!");
    Notify("ERROR: Couldn't find any xGAGRAPH files!", true);
    return false;
}
}  // namespace

bool RunStartup(const std::vector<std::string>& args, TViewerState& state, const std::string& configPath) {
    state.SetTitle(kAppTitle);
    state.Config = std::make_shared<TIniParser>();
    state.Config->LoadIniFile(Source(configPath), true);
    state.ScreenWidth = state.Config->GetInt("viewer", "width", 640);
    state.ScreenHeight = state.Config->GetInt("viewer", "height", 480);
    state.ScreenDepth = state.Config->GetInt("viewer", "bpp", 0);
    state.ScreenHz = state.Config->GetInt("viewer", "hz", 60);

    state.MapFile = ChooseMapFile(args);
    if (state.MapFile.empty()) return false;

    LogWriteLine("GAMEMAPS file is " + kQuote + state.MapFile + kQuote);
    const std::string header = ReadMapHeader(state.MapFile);
    LogWriteLine("GAMEMAPS header is " + kQuote + header + kQuote);
    const std::string upper = UpperCase(header);
    if (upper != "TED5V1.0" && upper != "TOMV1.0 " &&
        !Confirm("The file you opened doesn't seem to be a valid GAMEMAPS file!\n\n"
                 "Click OK if you want to open it anyway."))
        return false;

    const PathParts parts = SplitPath(state.MapFile);
    state.Suffix = "." + UpperCase(parts.ext);
    // A bare file name has no directory part; "./" keeps companion paths
    // relative to the current directory instead of the file-system root.
    state.MapDir = (parts.dir.empty() ? std::string(".") : parts.dir) + "/";
    if (!DetectKinds(state)) return false;
    if (state.Suffix == ".MAP") state.Suffix = ".KDR";
    state.IsMapTemp = UpperCase(parts.name) == "MAPTEMP";

    state.SpriteIni = nullptr;
    state.SpriteSection = "";
    const std::string spritesIni = FindFileNoCase(state.MapDir, "SPRITES.INI");
    if (!spritesIni.empty()) {
        state.SpriteIni = std::make_shared<TIniParser>();
        state.SpriteIni->LoadIniFile(Source(spritesIni), true);
        state.SpriteSection = "sprites";
    }

    if (!AssembleKinds(state)) return false;
    state.LevelNumber = 0;
    return true;
}

int RunQuillmap(const std::vector<std::string>& args) {
    SetCurrentDirectory(ProgramDirectory());
    RegisterEmbeddedImages();
    InitImageModule();
    InitLogModule();
    TViewerState state;
    if (!RunStartup(args, state)) return 0;
    return RunViewer(state);
}
