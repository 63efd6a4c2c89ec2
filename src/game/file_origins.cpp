#include "game/file_origins.h"

#include <algorithm>
#include <cstring>

#include "platform/fs.h"
#include "streams/hex.h"

namespace {
// Reads from bytes held in memory and shared with the origin; writes nothing.
class TSharedBytesStream : public TStream {
public:
    explicit TSharedBytesStream(TFileBytes bytes) : bytes_(std::move(bytes)) {}

    bool Eof() override { return pos_ >= Size(); }
    int64_t Pos() override { return pos_; }
    int64_t Size() override { return static_cast<int64_t>(bytes_->size()); }
    int64_t Seek(int64_t pos) override {
        pos_ = std::clamp<int64_t>(pos, 0, Size());
        return pos_;
    }
    int Flush() override { return 0; }
    void Close() override {}
    int64_t Read(void* dest, int64_t count) override {
        const int64_t n = std::clamp<int64_t>(Size() - pos_, 0, std::max<int64_t>(count, 0));
        if (n > 0) std::memcpy(dest, bytes_->data() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }

private:
    TFileBytes bytes_;
    int64_t pos_ = 0;
};
}  // namespace

TFileOrigin BesideMapFile(const std::string& name, const std::string& path) {
    TFileOrigin origin;
    origin.Name = name;
    origin.From = TOrigin::Directory;
    origin.Path = path;
    return origin;
}

TOutcome<TFileBytes> ReadGameFile(const std::string& path) {
    // A directory opened as a stream would claim a boundless size.
    if (!IsRegularFile(path)) return TOutcome<TFileBytes>::Fail("'" + path + "' is no file");
    auto in = TFileStream::Open(path, TOpenMode::Read);
    if (!in) return TOutcome<TFileBytes>::Fail("'" + path + "' cannot be opened");
    const int64_t size = in->Size();
    if (size < 0 || size > kMaxGameFileBytes) {
        in->Close();
        return TOutcome<TFileBytes>::Fail("'" + path + "' is larger than any file of these games (" +
                                          std::to_string(size) + " bytes)");
    }
    std::vector<uint8_t> bytes = ReadUpTo(*in, size);
    in->Close();
    if (static_cast<int64_t>(bytes.size()) != size)
        return TOutcome<TFileBytes>::Fail("'" + path + "' cannot be read to its end");
    return TFileBytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
}

TStreamPtr OpenBytes(const TFileBytes& bytes) {
    if (!bytes) return nullptr;
    return std::make_shared<TSharedBytesStream>(bytes);
}

TStreamPtr OpenOrigin(const TFileOrigin& origin) { return OpenBytes(origin.Bytes); }

std::string OriginPlace(const TFileOrigin& origin) {
    switch (origin.From) {
        case TOrigin::Directory: return "beside the map file";
        case TOrigin::Executable:
            return "from " + origin.Executable + " at position $" + HexString(origin.Position, 8) + " (" +
                   std::to_string(origin.Size) + " bytes)";
        case TOrigin::Configuration: return "from the configuration";
        case TOrigin::MapheadTail: return "from the map header's tail";
        case TOrigin::Missing: break;
    }
    return "";
}

std::string OutputName(const TFileOrigin& f) { return f.From == TOrigin::Directory ? FileNameOf(f.Path) : f.Name; }
