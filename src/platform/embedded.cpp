/*
 * Serves registered byte spans as read-only streams. Registration stores each span by name in a
 * map under one mutex, and the first also installs the "incbin" factory, which looks a name up and
 * wraps its span in a new stream with its own position. The bytes are not copied, so they must
 * outlive every stream opened on them.
 */
#include "platform/embedded.h"

#include <map>
#include <mutex>

#include "platform/stream.h"

namespace {
// A read-only view of embedded bytes.
class TConstMemoryStream : public TStream {
public:
    explicit TConstMemoryStream(std::span<const uint8_t> b) : bytes_(b) {}
    bool Eof() override { return pos_ >= static_cast<int64_t>(bytes_.size()); }
    int64_t Pos() override { return pos_; }
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    int64_t Seek(int64_t p) override {
        pos_ = p < 0 ? 0 : (p > Size() ? Size() : p);
        return pos_;
    }
    int Flush() override { return 0; }
    void Close() override { bytes_ = {}, pos_ = 0; }
    // The count is cut to what is left: at position 6 of 10 bytes, a request for 8 yields 4.
    int64_t Read(void* dest, int64_t count) override {
        int64_t n = count < Size() - pos_ ? count : Size() - pos_;
        if (n <= 0) return 0;
        std::copy_n(bytes_.data() + pos_, n, static_cast<uint8_t*>(dest));
        pos_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }

private:
    std::span<const uint8_t> bytes_;
    int64_t pos_ = 0;
};

std::mutex g_mutex;
std::map<std::string, std::span<const uint8_t>>& Files() {
    static std::map<std::string, std::span<const uint8_t>> f;
    return f;
}
}  // namespace

void RegisterEmbeddedFile(const std::string& name, std::span<const uint8_t> bytes) {
    std::lock_guard lock(g_mutex);
    Files()[name] = bytes;
    // Guarded by g_mutex, which is not recursive and still held during the registration below, so
    // that call must not run the factory itself.
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterStreamFactory("incbin", [](const std::string& path, TOpenMode mode) -> TStreamPtr {
            if (mode != TOpenMode::Read) return nullptr;
            std::lock_guard lock2(g_mutex);
            auto it = Files().find(path);
            if (it == Files().end()) return nullptr;
            return std::make_shared<TConstMemoryStream>(it->second);
        });
    }
}
