// Every chunk read seeks the archive and asks for its size; on a file each
// of those is a system call, which costs more than decoding a small tile.
// Work that reads every chunk (the tilesets, the export, the import of an
// export) decodes from a copy of the archive in memory: the same bytes, so
// the same results.
#pragma once

#include <cstdint>

#include "platform/stream.h"

// Archives up to this size are copied.
constexpr int64_t kMaxArchiveInMemory = int64_t{64} << 20;

// Replaces `in` by a copy of all its bytes in memory, at the same position;
// false (and `in` unchanged) when it is null, already in memory, empty,
// larger than kMaxArchiveInMemory or cannot be read whole. The file's
// position is restored.
bool KeepArchiveInMemory(StreamPtr& in);

// The same for the lifetime of the object: the file is put back after.
class ArchiveInMemory {
public:
    explicit ArchiveInMemory(StreamPtr& in) : in_(in), saved_(in) { KeepArchiveInMemory(in_); }
    ~ArchiveInMemory() { in_ = saved_; }
    ArchiveInMemory(const ArchiveInMemory&) = delete;
    ArchiveInMemory& operator=(const ArchiveInMemory&) = delete;

private:
    StreamPtr& in_;
    StreamPtr saved_;
};
