/*
 * Byte streams held in memory, in two layouts that share FSize, the end of the written bytes, and
 * FPos, the position. The fixed one copies to and from a single vector and stops at its capacity.
 * The growing one walks a chain of blocks, where CurrBuff and CurrPos must name the same place as
 * FPos, so its methods move the three together. CopyToMemoryStream fills a growing stream from a
 * source piece by piece.
 */
#include "streams/memory_stream.h"

#include <algorithm>
#include <cstring>

bool TMemoryStream::Eof() { return FPos >= FSize || FBuffer.empty(); }

// The position is clamped to the capacity, not to FSize, so a write may start beyond the bytes
// written so far. In a buffer of 4 bytes, a seek to 10 lands on 4.
int64_t TMemoryStream::Seek(int64_t pos) {
    int64_t cap = static_cast<int64_t>(FBuffer.size());
    FPos = static_cast<int32_t>(pos < 0 ? 0 : std::min(pos, cap));
    return FPos;
}

void TMemoryStream::Close() {
    FSize = 0;
    // Read and Write return 0 at a negative position.
    FPos = -1;
    FBuffer.clear();
    FBuffer.shrink_to_fit();
}

// Only the marks go back to 0; the buffer keeps its capacity and its old bytes, which Read does
// not deliver until FSize covers them again.
void TMemoryStream::Clear() {
    FSize = 0;
    FPos = 0;
}

int64_t TMemoryStream::Read(void* dest, int64_t count) {
    if (count <= 0 || FPos < 0) return 0;
    // Reading stops at the written bytes: with FSize 10 and FPos 8, a request for 4 bytes gives 2.
    int64_t limit = std::min<int64_t>(FSize, static_cast<int64_t>(FBuffer.size()));
    int64_t n = std::min<int64_t>(count, limit - FPos);
    if (n <= 0) return 0;
    std::memcpy(dest, FBuffer.data() + FPos, static_cast<size_t>(n));
    FPos += static_cast<int32_t>(n);
    return n;
}

int64_t TMemoryStream::Write(const void* src, int64_t count) {
    if (count <= 0 || FPos < 0) return 0;
    // Bounded by the capacity, so the vector never grows here; a count smaller than asked for
    // tells the caller that the buffer is full.
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(FBuffer.size()) - FPos);
    if (n <= 0) return 0;
    std::memcpy(FBuffer.data() + FPos, src, static_cast<size_t>(n));
    FPos += static_cast<int32_t>(n);
    // Writing over earlier bytes must not shorten the stream, hence the larger of the two.
    FSize = std::max(FSize, FPos);
    return n;
}

std::unique_ptr<TDynamicBuffer> CreateDynamicBuffer(int32_t size) {
    auto b = std::make_unique<TDynamicBuffer>();
    b->Buffer.assign(static_cast<size_t>(std::max(size, 0)), 0);
    return b;
}

TDynamicMemoryStream::~TDynamicMemoryStream() { Close(); }

// The inherited test would also look at FBuffer, which stays empty in a stream made of blocks.
bool TDynamicMemoryStream::Eof() { return FPos >= FSize; }

int64_t TDynamicMemoryStream::Seek(int64_t pos) {
    if (pos < 0) {
        CurrBuff = RootBuff.get();
        CurrPos = 0;
        FPos = 0;
        return 0;
    }
    int64_t start = 0;
    TDynamicBuffer* b = RootBuff.get();
    // A position on a block's end belongs to the next block, so CurrPos stays below the block's
    // size. With two blocks of 65536 bytes, position 70000 is byte 4464 of the second.
    while (b && start + static_cast<int64_t>(b->Buffer.size()) <= pos) {
        start += static_cast<int64_t>(b->Buffer.size());
        b = b->NextBuffer.get();
    }
    if (b) {
        CurrBuff = b;
        CurrPos = static_cast<int32_t>(pos - start);
        FPos = static_cast<int32_t>(pos);
    } else {
        // Beyond the last block the position is cut to the total length of the blocks. The null
        // CurrBuff makes Read deliver nothing and Write append a block.
        CurrBuff = nullptr;
        CurrPos = 0;
        FPos = static_cast<int32_t>(start);
    }
    return FPos;
}

int64_t TDynamicMemoryStream::Read(void* dest, int64_t count) {
    // Bounded by the blocks, not by FSize: past FSize the block's bytes
    // (zeros, or what an earlier, cleared use left) are delivered.
    auto* out = static_cast<uint8_t*>(dest);
    int64_t done = 0;
    while (done < count && CurrBuff) {
        int64_t avail = static_cast<int64_t>(CurrBuff->Buffer.size()) - CurrPos;
        int64_t n = std::min(count - done, avail);
        if (n > 0) {
            std::memcpy(out + done, CurrBuff->Buffer.data() + CurrPos, static_cast<size_t>(n));
            done += n;
            CurrPos += static_cast<int32_t>(n);
            FPos += static_cast<int32_t>(n);
        }
        // Stepping on as soon as a block is used up leaves CurrBuff null after the last one, which
        // ends the loop.
        if (CurrPos >= static_cast<int32_t>(CurrBuff->Buffer.size())) {
            CurrBuff = CurrBuff->NextBuffer.get();
            CurrPos = 0;
        }
    }
    return done;
}

int64_t TDynamicMemoryStream::Write(const void* src, int64_t count) {
    if (count <= 0) return count < 0 ? 0 : 0;
    if (!RootBuff) {
        RootBuff = CreateDynamicBuffer(kBlockSize);
        CurrBuff = RootBuff.get();
        CurrPos = 0;
    }
    // After a seek beyond the blocks there is no current block: append blocks
    // up to the position so the write lands where FPos says.
    if (!CurrBuff) {
        // FPos is then the end of the chain, since Seek cuts it there and Read runs out there, so
        // one new block starts exactly at the position.
        TDynamicBuffer* last = RootBuff.get();
        while (last->NextBuffer) last = last->NextBuffer.get();
        last->NextBuffer = CreateDynamicBuffer(kBlockSize);
        CurrBuff = last->NextBuffer.get();
        CurrPos = 0;
    }
    const auto* in = static_cast<const uint8_t*>(src);
    int64_t done = 0;
    while (done < count) {
        int64_t room = static_cast<int64_t>(CurrBuff->Buffer.size()) - CurrPos;
        int64_t n = std::min(count - done, room);
        std::memcpy(CurrBuff->Buffer.data() + CurrPos, in + done, static_cast<size_t>(n));
        done += n;
        CurrPos += static_cast<int32_t>(n);
        FPos += static_cast<int32_t>(n);
        if (CurrPos >= static_cast<int32_t>(CurrBuff->Buffer.size())) {
            // The next block is made as soon as one fills, so each round of the loop has room to
            // copy into. Writing exactly 65536 bytes to a new stream therefore leaves a second,
            // empty block.
            if (!CurrBuff->NextBuffer) CurrBuff->NextBuffer = CreateDynamicBuffer(kBlockSize);
            CurrBuff = CurrBuff->NextBuffer.get();
            CurrPos = 0;
        }
    }
    FSize = std::max(FSize, FPos);
    return count;
}

// The blocks stay allocated for the next use, with their old contents.
void TDynamicMemoryStream::Clear() {
    FSize = 0;
    FPos = 0;
    CurrBuff = RootBuff.get();
    CurrPos = 0;
}

void TDynamicMemoryStream::Close() {
    // Unlink block by block so a long chain is not freed recursively.
    std::unique_ptr<TDynamicBuffer> b = std::move(RootBuff);
    while (b) b = std::move(b->NextBuffer);
    FSize = 0;
    FPos = -1;
    CurrBuff = nullptr;
    CurrPos = 0;
}

std::vector<uint8_t> TDynamicMemoryStream::ToVector() const {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(std::max(FSize, 0)));
    for (const TDynamicBuffer* b = RootBuff.get(); b && static_cast<int32_t>(out.size()) < FSize;
         b = b->NextBuffer.get()) {
        // The last block is cut to what FSize still needs: for 70000 bytes, 65536 come from the
        // first block and 4464 from the second.
        size_t n = std::min(b->Buffer.size(), static_cast<size_t>(FSize) - out.size());
        out.insert(out.end(), b->Buffer.begin(), b->Buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

TMemoryStreamPtr CreateMemoryStream(int32_t capacity) {
    if (capacity <= 0) return nullptr;
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer.assign(static_cast<size_t>(capacity), 0);
    return s;
}

TOutcome<TDynamicMemoryStreamPtr> CopyToMemoryStream(const TSource& source, int64_t offset, int32_t length) {
    using TR = TOutcome<TDynamicMemoryStreamPtr>;
    const std::string where = source.Location().empty() ? "the data" : source.Location();
    if (length <= 0) return TR::Fail(where + ": a copy of " + std::to_string(length) + " bytes holds nothing");
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return TR::Fail(where + ": cannot be opened");
    auto out = std::make_shared<TDynamicMemoryStream>();
    const int64_t saved = in->Pos();
    in->Seek(offset);
    uint8_t piece[4096];
    int32_t left = length;
    while (left > 0) {
        const int32_t n = std::min<int32_t>(left, sizeof piece);
        if (in->ReadAvailable(piece, n) != n || out->Write(piece, n) != n) {
            in->Seek(saved);
            return TR::Fail(where + ": ends before the " + std::to_string(length) + " bytes from " +
                            std::to_string(offset) + " were read");
        }
        left -= n;
    }
    // The writes left the position behind the last byte, so it goes back to the start for the
    // reader.
    out->Seek(0);
    in->Seek(saved);
    return out;
}
