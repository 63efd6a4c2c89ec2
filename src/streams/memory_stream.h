// In-memory streams. TMemoryStream has a fixed capacity: decoders expand
// compressed data into it and read the result back. TDynamicMemoryStream
// grows in zero-filled 64 KiB blocks that are never moved.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/outcome.h"
#include "platform/stream.h"

class TMemoryStream : public TStream {
public:
    int32_t FSize = 0;
    int32_t FPos = 0;
    std::vector<uint8_t> FBuffer;

    bool Eof() override;
    int64_t Pos() override { return FPos; }
    int64_t Size() override { return FSize; }
    int64_t Seek(int64_t pos) override;
    int Flush() override { return 0; }
    void Close() override;
    int64_t Read(void* dest, int64_t count) override;
    int64_t Write(const void* src, int64_t count) override;
    virtual void Clear();

    // The valid bytes (0 .. FSize - 1) as a view, for decoders that work on spans.
    std::span<const uint8_t> Bytes() const { return {FBuffer.data(), static_cast<size_t>(FSize)}; }
};

struct TDynamicBuffer {
    std::vector<uint8_t> Buffer;
    std::unique_ptr<TDynamicBuffer> NextBuffer;
};

class TDynamicMemoryStream : public TMemoryStream {
public:
    static constexpr int32_t kBlockSize = 65536;

    std::unique_ptr<TDynamicBuffer> RootBuff;
    TDynamicBuffer* CurrBuff = nullptr;
    int32_t CurrPos = 0;

    ~TDynamicMemoryStream() override;
    int64_t Seek(int64_t pos) override;
    bool Eof() override;
    void Clear() override;
    void Close() override;
    int64_t Read(void* dest, int64_t count) override;
    int64_t Write(const void* src, int64_t count) override;

    // Copies the valid bytes (0 .. FSize - 1) out, block by block.
    std::vector<uint8_t> ToVector() const;
};

using TMemoryStreamPtr = std::shared_ptr<TMemoryStream>;
using TDynamicMemoryStreamPtr = std::shared_ptr<TDynamicMemoryStream>;

// A stream of `capacity` zero bytes, size 0; null for a capacity of 0 or less.
TMemoryStreamPtr CreateMemoryStream(int32_t capacity);
// The bytes offset .. offset + length - 1 of the source, positioned at 0;
// or why there are none: length <= 0, a source that cannot be opened or
// that ends first (each named by the source's location). The source's
// position is restored.
TOutcome<TDynamicMemoryStreamPtr> CopyToMemoryStream(const TSource& source, int64_t offset, int32_t length);
std::unique_ptr<TDynamicBuffer> CreateDynamicBuffer(int32_t size);
