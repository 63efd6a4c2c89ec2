/*
 * Swaps a stream for a copy in memory, and only after the whole read has succeeded, so a failure
 * leaves the caller's stream in place.
 */
#include "graphics/archive_in_memory.h"

#include "streams/memory_stream.h"

bool KeepArchiveInMemory(StreamPtr& in) {
    if (!in || dynamic_cast<TMemoryStream*>(in.get())) return false;
    const int64_t size = in->Size();
    if (size <= 0 || size > kMaxArchiveInMemory) return false;
    auto copy = std::make_shared<TMemoryStream>();
    copy->FBuffer.resize(static_cast<size_t>(size));
    const int64_t here = in->Pos();
    in->Seek(0);
    const int64_t got = in->ReadAvailable(copy->FBuffer.data(), size);
    // Done before the size check, so a short read restores the position too.
    in->Seek(here);
    if (got != size) return false;
    copy->FSize = static_cast<int32_t>(size);
    copy->Seek(here);
    in = copy;
    return true;
}
