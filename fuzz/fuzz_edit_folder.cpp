// The edit folder registry over a folder of arbitrary entries: the input is
// a list of names, one a line, each led by a byte choosing what stands
// under it (a file, a directory, a pipe, a dangling link). In every scope
// the folder is refused or read whole: each entry claimed exactly or named
// once as not read, and no two entries claim one name of ours.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "roundtrip/edit_folder.h"

namespace fs = std::filesystem;

namespace {

// The scratch folder, made once and removed when the process ends.
char gFolder[4096];

const char* Folder() {
    if (gFolder[0] == 0) {
        const std::string pattern = (fs::temp_directory_path() / "quillmap-fuzz-edit-XXXXXX").string();
        if (pattern.size() >= sizeof gFolder) std::abort();
        pattern.copy(gFolder, pattern.size());
        if (!::mkdtemp(gFolder)) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(gFolder, ec);
        });
    }
    return gFolder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string dir = Folder();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::set<std::string> made;
    size_t at = 0;
    while (at < text.size() && made.size() < 16) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() < 2 || line.size() > 200) continue;
        const std::string name(line.substr(1));
        if (name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || made.count(name))
            continue;
        const std::string path = dir + "/" + name;
        bool ok = false;
        switch (static_cast<unsigned char>(line[0]) % 4) {
            case 0: {
                FILE* f = std::fopen(path.c_str(), "wb");
                ok = f && std::fclose(f) == 0;
                break;
            }
            case 1: ok = ::mkdir(path.c_str(), 0700) == 0; break;
            case 2: ok = ::mkfifo(path.c_str(), 0600) == 0; break;
            case 3: ok = ::symlink((dir + "/gone").c_str(), path.c_str()) == 0; break;
        }
        if (ok) made.insert(name);
    }

    for (TEditScope scope : {TEditScope::Levels, TEditScope::Graphics, TEditScope::Audio}) {
        const TOutcome<TEditFolder> folder = ReadEditFolder(dir, scope, "FUZZ");
        if (!folder) {
            if (folder.error().empty()) std::abort();
            continue;
        }
        if (folder->Entries.size() + folder->NotRead.size() != made.size()) std::abort();
        std::set<std::string> keys;
        for (const TEditEntry& e : folder->Entries) {
            if (!e.Claim.Exact || !made.count(e.Name)) std::abort();
            if (!keys.insert(e.Claim.Key).second) std::abort();
        }
    }
    return 0;
}
