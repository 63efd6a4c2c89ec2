#include "app/startup.h"

#include "config/ini.h"
#include "config/log.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/process.h"

int RunQuillmap(const std::vector<std::string>& args) {
    SetCurrentDirectory(ProgramDirectory());
    InitLogModule();
    SetAppTitle("KESTREL Level Viewer v1.0");
    TIniParser config;
    config.LoadIniFile(Source("Quillmap.INI"), true);
    std::string mapFile;
    if (args.size() == 2 && IsRegularFile(args[1])) mapFile = args[1];
    if (mapFile.empty()) mapFile = Dialogs().RequestFile("Open a GAMEMAPS or MAPTEMP file ...", "", "", false);
    if (mapFile.empty()) return 0;
    LogWriteLine("GAMEMAPS file is \"" + mapFile + "\"");
    return 0;
}
