// Every chunk read seeks the archive and asks for its size; on a file each
// of those is a system call, which costs more than decoding a small tile.
// Work that reads every chunk (the export, the import of an export) decodes
// from a copy of the archive in memory (the same bytes, so the same results)
// and puts the file back after.
#pragma once

#include <cstdint>

#include "platform/stream.h"
#include "streams/memory_stream.h"

class ArchiveInMemory {
public:
    static constexpr int64_t kMaxCopy = int64_t{64} << 20;

    explicit ArchiveInMemory(StreamPtr& in) : in_(in), saved_(in) {
        if (!in || dynamic_cast<TMemoryStream*>(in.get())) return;
        const int64_t size = in->Size();
        if (size <= 0 || size > kMaxCopy) return;
        auto copy = std::make_shared<TMemoryStream>();
        copy->FBuffer.resize(static_cast<size_t>(size));
        const int64_t pos = in->Pos();
        in->Seek(0);
        int64_t got = 0;
        while (got < size) {
            int64_t n = in->Read(copy->FBuffer.data() + got, size - got);
            if (n <= 0) break;
            got += n;
        }
        in->Seek(pos);
        if (got != size) return;
        copy->FSize = static_cast<int32_t>(size);
        in_ = copy;
    }
    ~ArchiveInMemory() { in_ = saved_; }
    ArchiveInMemory(const ArchiveInMemory&) = delete;
    ArchiveInMemory& operator=(const ArchiveInMemory&) = delete;

private:
    StreamPtr& in_;
    StreamPtr saved_;
};
