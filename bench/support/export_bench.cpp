#include "export_bench.h"

#include <filesystem>
#include <ostream>
#include <streambuf>

#include "cli/export_commands.h"
#include "config/log.h"

namespace {
class TNullBuffer : public std::streambuf {
protected:
    // Returning the character reports success; returning EOF would put the stream into a failed
    // state.
    int overflow(int c) override { return c; }
};

// From the source tree's root given at configure time (__FILE__ is relative
// when the compiler cache rewrites paths).
std::string ConfigFile() { return (std::filesystem::path(QUILLMAP_SOURCE_DIR) / "data" / "Quillmap.INI").string(); }
}  // namespace

const TTempDir& BenchWork() {
    static TTempDir dir;
    static bool logged = [] {
        LogRestartForTests(dir / "log.txt");
        return true;
    }();
    (void)logged;
    return dir;
}

int RunExportQuietly(std::vector<std::string> args) {
    BenchWork();
    TNullBuffer none;
    std::ostream out(&none);
    TExportOptions options;
    options.ConfigPath = ConfigFile();
    options.EnterProgramDirectory = false;
    args.insert(args.begin(), "quillmap-export");
    return RunExport(args, out, out, options);
}
