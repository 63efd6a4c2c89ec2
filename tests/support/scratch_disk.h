// Places where writes fail for real: a tiny RAM file system that fills up
// and a directory nothing can be created in. Both need the right to mount
// (root in the build container); Usable() is false elsewhere and the test
// skips. Injected failures (SetFileWriteFault) cover the same paths
// everywhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "test_support.h"

class TScratchDisk {
public:
    enum class TKind { Small, ReadOnly };
    // Small: a tmpfs of `bytes` bytes; ReadOnly: a read-only one (also
    // unwritable for root, whom file modes do not stop).
    explicit TScratchDisk(TKind kind, size_t bytes = 64 * 1024);
    ~TScratchDisk();
    TScratchDisk(const TScratchDisk&) = delete;
    TScratchDisk& operator=(const TScratchDisk&) = delete;

    bool Usable() const { return mounted_; }
    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }

private:
    TTempDir dir_;
    bool mounted_ = false;
};

// Installs an injected write failure for the life of the object.
class TWriteFaultScope {
public:
    explicit TWriteFaultScope(TFileWriteFault fault) { SetFileWriteFault(std::move(fault)); }
    ~TWriteFaultScope() { SetFileWriteFault(nullptr); }
    TWriteFaultScope(const TWriteFaultScope&) = delete;
    TWriteFaultScope& operator=(const TWriteFaultScope&) = delete;
};

// Names in a directory that look like unfinished atomic writes.
std::vector<std::string> LeftoverTemporaries(const std::string& dir);
