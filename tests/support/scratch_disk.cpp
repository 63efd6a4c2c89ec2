/*
 * Mounts a tmpfs over a temporary directory for the life of an object, and lists leftover
 * temporary files.
 */
#include "scratch_disk.h"

#include <sys/mount.h>

#include <filesystem>

#include "platform/fs.h"

TScratchDisk::TScratchDisk(TKind kind, size_t bytes) {
    if (dir_.path().empty()) return;
    const std::string options = "size=" + std::to_string(bytes);
    const unsigned long flags = kind == TKind::ReadOnly ? MS_RDONLY : 0;
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, options.c_str()) == 0;
}

TScratchDisk::~TScratchDisk() {
    // Runs before dir_ is destroyed, so the directory is unmounted when TTempDir removes it.
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

std::vector<std::string> LeftoverTemporaries(const std::string& dir) {
    std::vector<std::string> found;
    // A bare ".tmp" fails the length test; an unreadable directory counts as empty.
    for (const auto& name : ListDirectory(dir).value_or(std::vector<std::string>{}))
        if (name.size() > 4 && name.front() == '.' && name.ends_with(".tmp")) found.push_back(name);
    return found;
}
