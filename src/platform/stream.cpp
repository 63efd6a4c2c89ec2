/*
 * Builds byte streams on two primitives, Read and Write, which may move fewer bytes than asked.
 * The exact and available transfers loop over them, and the typed writes split a value into bytes
 * and go through WriteExact, so a write that stops short throws. File streams map the primitives
 * onto a C FILE. OpenStream picks a registered factory or a plain file by the location's prefix,
 * and TOpenedSource ties the result to a scope.
 */
#include "platform/stream.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

void TStream::ReadExact(void* dest, int64_t count) {
    auto* p = static_cast<uint8_t*>(dest);
    int64_t done = 0;
    while (done < count) {
        int64_t n = Read(p + done, count - done);
        // A negative result ends the loop like 0 does. Bytes already read stay in dest, and the
        // position is not put back.
        if (n <= 0)
            throw TStreamReadError("Stream read error: the data ended before " + std::to_string(count) +
                                   " bytes were read");
        done += n;
    }
}

int64_t TStream::ReadAvailable(void* dest, int64_t count) {
    auto* p = static_cast<uint8_t*>(dest);
    int64_t got = 0;
    while (got < count) {
        int64_t n = Read(p + got, count - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

std::vector<uint8_t> ReadUpTo(TStream& in, int64_t n) {
    // With size 100, position 90 and n 4000 this gives 10. A negative n, or a position past the
    // end, gives 0.
    int64_t avail = std::clamp<int64_t>(in.Size() - in.Pos(), 0, std::max<int64_t>(n, 0));
    std::vector<uint8_t> bytes(static_cast<size_t>(avail));
    // Cuts the vector to what was really read, in case the stream delivers less than its size
    // promised.
    bytes.resize(static_cast<size_t>(in.ReadAvailable(bytes.data(), avail)));
    return bytes;
}

void TStream::WriteExact(const void* src, int64_t count) {
    const auto* p = static_cast<const uint8_t*>(src);
    int64_t done = 0;
    while (done < count) {
        int64_t n = Write(p + done, count - done);
        if (n <= 0)
            throw TStreamReadError("Stream write error: only " + std::to_string(done) + " of " + std::to_string(count) +
                                   " bytes were written");
        done += n;
    }
}

namespace {
template <typename T>
void WriteLE(TStream& s, T v) {
    uint8_t b[sizeof(T)];
    // Shifting works on the value, so the machine's own byte order does not matter: 0x1234 is
    // written as 34 12.
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    s.WriteExact(b, sizeof(T));
}
template <typename T>
void WriteBE(TStream& s, T v) {
    uint8_t b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[sizeof(T) - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
    s.WriteExact(b, sizeof(T));
}
}  // namespace

uint8_t TStream::ReadU8() {
    uint8_t b;
    ReadExact(&b, 1);
    return b;
}
void TStream::WriteU8(uint8_t v) { WriteExact(&v, 1); }
void TStream::WriteU16(uint16_t v) { WriteLE(*this, v); }
void TStream::WriteU32(uint32_t v) { WriteLE(*this, v); }
void TStream::WriteU64(uint64_t v) { WriteLE(*this, v); }
// Goes through the virtual WriteU32, so a class that overrides the integer order changes floats
// with it.
void TStream::WriteF32(float v) { WriteU32(std::bit_cast<uint32_t>(v)); }
void TStream::WriteF64(double v) { WriteU64(std::bit_cast<uint64_t>(v)); }

// The bytes reach the inner stream through WriteExact and the forwarded Write; the inner stream's
// own typed writes are not used.
void TBigEndianStream::WriteU16(uint16_t v) { WriteBE(*this, v); }
void TBigEndianStream::WriteU32(uint32_t v) { WriteBE(*this, v); }
void TBigEndianStream::WriteU64(uint64_t v) { WriteBE(*this, v); }
void TBigEndianStream::WriteF32(float v) { WriteU32(std::bit_cast<uint32_t>(v)); }
void TBigEndianStream::WriteF64(double v) { WriteU64(std::bit_cast<uint64_t>(v)); }

std::shared_ptr<TFileStream> TFileStream::Open(const std::string& path, TOpenMode mode) {
    const char* m = mode == TOpenMode::Read ? "rb" : mode == TOpenMode::Write ? "wb" : "r+b";
    std::FILE* f = std::fopen(path.c_str(), m);
    if (!f) return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<TFileStream>(new TFileStream(f));
}

TFileStream::~TFileStream() { Close(); }

// True as soon as the last byte has been read, unlike feof, which needs a read to fail first. Each
// test costs the seeks in Size.
bool TFileStream::Eof() { return !f_ || Pos() >= Size(); }
int64_t TFileStream::Pos() { return f_ ? static_cast<int64_t>(std::ftell(f_)) : -1; }
int64_t TFileStream::Size() {
    if (!f_) return 0;
    long here = std::ftell(f_);
    std::fseek(f_, 0, SEEK_END);
    long end = std::ftell(f_);
    std::fseek(f_, here, SEEK_SET);
    return end;
}
int64_t TFileStream::Seek(int64_t pos) {
    if (!f_) return -1;
    if (pos < 0) pos = 0;
    std::fseek(f_, static_cast<long>(pos), SEEK_SET);
    return Pos();
}
int TFileStream::Flush() { return f_ ? std::fflush(f_) : 0; }
// Clearing f_ makes a second Close harmless, so the destructor may follow an explicit one.
// Afterwards Read, Write and Size give 0, Pos and Seek -1.
void TFileStream::Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
}
int64_t TFileStream::Read(void* dest, int64_t count) {
    if (!f_ || count <= 0) return 0;
    return static_cast<int64_t>(std::fread(dest, 1, static_cast<size_t>(count), f_));
}
int64_t TFileStream::Write(const void* src, int64_t count) {
    if (!f_ || count <= 0) return 0;
    return static_cast<int64_t>(std::fwrite(src, 1, static_cast<size_t>(count), f_));
}

namespace {
// Function-local statics are built at first use, so factories can be registered from static
// initialisers in other source files.
std::mutex& FactoryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, TStreamFactory>& Factories() {
    static std::map<std::string, TStreamFactory> f;
    return f;
}
}  // namespace

void RegisterStreamFactory(const std::string& protocol, TStreamFactory factory) {
    std::lock_guard lock(FactoryMutex());
    // A later registration for the same protocol replaces the earlier one.
    Factories()[protocol] = std::move(factory);
}

TStreamPtr OpenStream(const std::string& location, TOpenMode mode) {
    auto sep = location.find("::");
    if (sep != std::string::npos) {
        // Copied under the lock but called after its release, so a factory may itself call
        // OpenStream without deadlocking. An unregistered prefix falls through, and the whole
        // location is tried as a file path.
        TStreamFactory factory;
        {
            std::lock_guard lock(FactoryMutex());
            auto it = Factories().find(location.substr(0, sep));
            if (it != Factories().end()) factory = it->second;
        }
        if (factory) return factory(location.substr(sep + 2), mode);
    }
    return TFileStream::Open(location, mode);
}

TOpenedSource::TOpenedSource(const TSource& source, TOpenMode mode) {
    if (source.IsStream()) {
        stream_ = source.GetStream();
    } else {
        // May be null when opening fails, so test the object before dereferencing it.
        owned_ = OpenStream(source.Location(), mode);
        stream_ = owned_.get();
    }
}

TOpenedSource::~TOpenedSource() {
    if (owned_) owned_->Close();
}
