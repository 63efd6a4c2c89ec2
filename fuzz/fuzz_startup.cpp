// Start-up on a game directory made of the input: the map header, graphics
// header, dictionary, layout, archive and an executable, each a part of the
// input preceded by its 16-bit length (0xFFFF: the file is absent), then the
// game section's positions as text. Every dialog is cancelled.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "config/log.h"
#include "platform/stream.h"

static void Put(const std::string& path, const uint8_t* bytes, size_t n) {
    auto f = TFileStream::Open(path, TOpenMode::Write);
    if (f) f->Write(bytes, static_cast<int64_t>(n));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const struct TScratch {
        std::string Dir;
        TScratch() {
            char tmpl[] = "/tmp/fuzz-startup-XXXXXX";
            LogRestartForTests("/dev/null");
            Dir = mkdtemp(tmpl);
            // The configuration of the user running the fuzzer stays out of it.
            setenv("XDG_CONFIG_HOME", (Dir + "-no-user-config").c_str(), 1);
        }
        ~TScratch() { std::filesystem::remove_all(Dir); }
    } scratch;
    const std::string& dir = scratch.Dir;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const char* names[] = {"MAPHEAD.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "GFXINFOE.CK4", "EGAGRAPH.CK4", "GAME.EXE"};
    size_t at = 0, exeSize = 0;
    for (const char* name : names) {
        if (at + 2 > size) break;
        size_t n = data[at] | data[at + 1] << 8;
        at += 2;
        if (n == 0xFFFF) continue;
        n = std::min(n, size - at);
        Put(dir + "/" + name, data + at, n);
        if (std::string(name) == "GAME.EXE") exeSize = n;
        at += n;
    }
    Put(dir + "/GAMEMAPS.CK4", reinterpret_cast<const uint8_t*>("TED5v1.0"), 8);
    if (!std::filesystem::exists(dir + "/EGAGRAPH.CK4")) Put(dir + "/EGAGRAPH.CK4", nullptr, 0);
    const std::string config = "[E.CK4]\n" + std::to_string(exeSize) + " = G\n[G]\n" +
                               std::string(reinterpret_cast<const char*>(data) + at, size - at);
    Put(dir + "/Quillmap.INI", reinterpret_cast<const uint8_t*>(config.data()), config.size());
    TViewerState state;
    RunStartup({"quillmap", dir + "/GAMEMAPS.CK4"}, state, dir + "/Quillmap.INI");
    return 0;
}
