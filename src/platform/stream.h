// The seekable byte stream every loader reads and writes, with typed writes
// whose names give their width. The base writes little-endian;
// BigEndianStream swaps the order of the multi-byte values for formats such
// as PNG. Multi-byte values are read one way only: the bytes are read, then
// taken apart by ByteReader (streams/byte_reader.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by the exact reads when the data ends first. A reader that uses
// them catches it at its own edge and gives an Outcome; most readers check
// lengths first and read with ReadAvailable or ReadUpTo instead.
class TStreamReadError : public std::runtime_error {
public:
    explicit TStreamReadError(const std::string& what) : std::runtime_error(what) {}
};

class TStream {
public:
    virtual ~TStream() = default;

    virtual bool Eof() = 0;
    virtual int64_t Pos() = 0;
    virtual int64_t Size() = 0;
    virtual int64_t Seek(int64_t pos) = 0;
    virtual int Flush() = 0;
    virtual void Close() = 0;
    // Transfer at most count bytes; return how many were transferred.
    virtual int64_t Read(void* dest, int64_t count) = 0;
    virtual int64_t Write(const void* src, int64_t count) = 0;

    // Exact transfers: raise StreamReadError when Read gives 0 before count bytes.
    void ReadExact(void* dest, int64_t count);
    // Up to count bytes, fewer (without error) when the stream ends first: for
    // the loaders that treat a short file as data, not as an error.
    int64_t ReadAvailable(void* dest, int64_t count);
    void WriteExact(const void* src, int64_t count);

    uint8_t ReadU8();
    int8_t ReadS8() { return static_cast<int8_t>(ReadU8()); }

    void WriteU8(uint8_t v);
    virtual void WriteU16(uint16_t v);
    virtual void WriteU32(uint32_t v);
    virtual void WriteU64(uint64_t v);
    virtual void WriteF32(float v);
    virtual void WriteF64(double v);
    void WriteS16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteS32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteString(const std::string& s) { WriteExact(s.data(), static_cast<int64_t>(s.size())); }
};

using TStreamPtr = std::shared_ptr<TStream>;

// Up to n bytes from the stream's position, never past its Size(), so a
// damaged length field allocates no more than the stream holds and a growable
// memory stream's bytes beyond its size are not taken.
std::vector<uint8_t> ReadUpTo(TStream& in, int64_t n);

enum class TOpenMode { Read, Write, ReadWrite };

// A file on disk. Write creates or truncates; ReadWrite opens an existing file.
class TFileStream : public TStream {
public:
    static std::shared_ptr<TFileStream> Open(const std::string& path, TOpenMode mode);
    ~TFileStream() override;
    bool Eof() override;
    int64_t Pos() override;
    int64_t Size() override;
    int64_t Seek(int64_t pos) override;
    int Flush() override;
    void Close() override;
    int64_t Read(void* dest, int64_t count) override;
    int64_t Write(const void* src, int64_t count) override;

private:
    explicit TFileStream(std::FILE* f) : f_(f) {}
    std::FILE* f_;
};

// Forwards every operation to an inner stream; derived wrappers override a few.
class TStreamWrapper : public TStream {
public:
    explicit TStreamWrapper(TStreamPtr inner) : inner_(std::move(inner)) {}
    bool Eof() override { return inner_->Eof(); }
    int64_t Pos() override { return inner_->Pos(); }
    int64_t Size() override { return inner_->Size(); }
    int64_t Seek(int64_t pos) override { return inner_->Seek(pos); }
    int Flush() override { return inner_->Flush(); }
    void Close() override { inner_->Close(); }
    int64_t Read(void* dest, int64_t count) override { return inner_->Read(dest, count); }
    int64_t Write(const void* src, int64_t count) override { return inner_->Write(src, count); }
    TStream& Inner() { return *inner_; }

protected:
    TStreamPtr inner_;
};

// Writes the 16-, 32- and 64-bit values and floats big-endian.
class TBigEndianStream : public TStreamWrapper {
public:
    using TStreamWrapper::TStreamWrapper;
    void WriteU16(uint16_t v) override;
    void WriteU32(uint32_t v) override;
    void WriteU64(uint64_t v) override;
    void WriteF32(float v) override;
    void WriteF64(double v) override;
};

// Locations of the form protocol + "::" + path are opened by the factory
// registered for the protocol (for example "incbin" for embedded files);
// anything else is a file path.
using TStreamFactory = std::function<TStreamPtr(const std::string& path, TOpenMode mode)>;
void RegisterStreamFactory(const std::string& protocol, TStreamFactory factory);
TStreamPtr OpenStream(const std::string& location, TOpenMode mode);

// A loader's source: either a location it opens and closes itself, or a
// stream the caller opened, read from its current position and left open.
class TSource {
public:
    TSource(const std::string& location) : location_(location) {}
    TSource(const char* location) : location_(location) {}
    TSource(TStream& stream) : stream_(&stream) {}
    TSource(TStream* stream) : stream_(stream) {}
    TSource(const TStreamPtr& stream) : stream_(stream.get()) {}
    // A stream the caller opened over the bytes of the file at location: read
    // like any stream, named by the location in messages.
    TSource(TStream& stream, const std::string& location) : location_(location), stream_(&stream) {}

    bool IsStream() const { return stream_ != nullptr; }
    const std::string& Location() const { return location_; }
    TStream* GetStream() const { return stream_; }

private:
    std::string location_;
    TStream* stream_ = nullptr;
};

// Opens a Source for the length of a scope; closes it only if it opened it.
class TOpenedSource {
public:
    TOpenedSource(const TSource& source, TOpenMode mode);
    ~TOpenedSource();
    TOpenedSource(const TOpenedSource&) = delete;
    TOpenedSource& operator=(const TOpenedSource&) = delete;

    explicit operator bool() const { return stream_ != nullptr; }
    TStream* operator->() const { return stream_; }
    TStream& operator*() const { return *stream_; }
    TStream* get() const { return stream_; }
    bool Owned() const { return owned_ != nullptr; }

private:
    TStreamPtr owned_;
    TStream* stream_ = nullptr;
};
