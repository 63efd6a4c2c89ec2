// WriteExecutable over arbitrary program bytes: the first 8 bytes give a
// place for a replacement of the 16 bytes after them, the rest is the
// program. A value or a reason, never a crash, a stray write or a result of
// another size than the program's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exe/exe_writer.h"
#include "streams/byte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 24) return 0;
    TByteReader head(std::span<const uint8_t>(data, 8));
    TExeReplacement r;
    r.Label = "X";
    r.Position = static_cast<int32_t>(head.u32le());
    r.Size = static_cast<int16_t>(head.u16le());
    r.Bytes = std::span<const uint8_t>(data + 8, head.u8() % 17);
    const std::span<const uint8_t> program(data + 24, size - 24);
    auto written = WriteExecutable(program, std::span<const TExeReplacement>(&r, 1));
    if (written) {
        if (!written->Unpacked && written->Bytes.size() != program.size()) __builtin_trap();
        if (written->Bytes.size() < static_cast<size_t>(r.Position + static_cast<int64_t>(r.Bytes.size())))
            __builtin_trap();
    } else if (written.error().empty()) {
        __builtin_trap();
    }
    return 0;
}
