/*
 * Patches byte ranges inside a DOS program held in memory. WriteExecutable first tries
 * UnpackExecutableBytes; if that fails, ForeignPackerOf decides whether the file is refused or
 * taken as it is. The replacements are then checked against the resulting bytes, and copied in
 * only when all of them fit.
 */
#include "exe/exe_writer.h"

#include <algorithm>
#include <string_view>

#include "exe/lzexe.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

namespace {

// 28 bytes is the fixed part of the DOS header. Both byte orders of the signature, "MZ" and "ZM",
// are accepted.
bool IsDosProgram(std::span<const uint8_t> file) {
    if (file.size() < 28) return false;
    const uint16_t signature = TByteReader(file).u16le();
    return signature == 0x5A4D || signature == 0x4D5A;
}

bool Contains(std::span<const uint8_t> bytes, std::string_view mark) {
    return std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end()) != bytes.end();
}

}  // namespace

std::optional<std::string> ForeignPackerOf(std::span<const uint8_t> file) {
    if (!IsDosProgram(file)) return std::nullopt;
    // LZEXE writes "LZ09" or "LZ91" behind the header; a stub that the
    // unpacker does not know is another version of it.
    const auto head = file.subspan(0, std::min<size_t>(file.size(), 1024));
    // The first 0x24 bytes are the 28-byte header and the 8 bytes after it, so the same letters
    // further on in the program do not count as a mark.
    if (Contains(head.subspan(0, std::min<size_t>(head.size(), 0x24)), "LZ09") ||
        Contains(head.subspan(0, std::min<size_t>(head.size(), 0x24)), "LZ91"))
        return "LZEXE";
    if (Contains(head, "PKLITE")) return "PKLITE";
    if (Contains(head, "UPX!")) return "UPX";
    return std::nullopt;
}

TOutcome<std::vector<uint8_t>> UnpackExecutableBytes(std::span<const uint8_t> file) {
    using TResult = TOutcome<std::vector<uint8_t>>;
    // The upper bound also keeps the size within the int32_t that the memory stream takes.
    if (file.empty() || file.size() > static_cast<size_t>(kUnpackCapacity))
        return TResult::Fail("it is not LZEXE-packed");
    auto in = CreateMemoryStream(static_cast<int32_t>(file.size()));
    in->Write(file.data(), static_cast<int64_t>(file.size()));
    // The write left the position at the end, and unpacking starts from the front.
    in->Seek(0);
    auto out = CreateMemoryStream(kUnpackCapacity);
    if (!UnpackLZEXE(TSource(in), TSource(out))) return TResult::Fail("it is not LZEXE-packed or does not unpack");
    // The unpacked program fills the whole stream only when it was cut there.
    if (out->Size() >= kUnpackCapacity) return TResult::Fail("it unpacks to 1 MiB or more");
    const auto bytes = out->Bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TOutcome<TWrittenExecutable> WriteExecutable(std::span<const uint8_t> file,
                                             std::span<const TExeReplacement> replacements) {
    using TResult = TOutcome<TWrittenExecutable>;
    if (!IsDosProgram(file)) return TResult::Fail("it is not a DOS program (no MZ header)");
    TWrittenExecutable written;
    // Any failure to unpack leads to the else branch, be it a plain program or a damaged packed
    // one; the packer marks tell the two apart.
    if (auto unpacked = UnpackExecutableBytes(file)) {
        written.Bytes = std::move(*unpacked);
        written.Unpacked = true;
    } else {
        if (const std::optional<std::string> packer = ForeignPackerOf(file))
            return TResult::Fail("it is packed with " + *packer +
                                 ", which quillmap cannot unpack; unpack it with that packer's own tool, keep the "
                                 "unpacked program in the game's directory and run the command again");
        written.Bytes.assign(file.begin(), file.end());
    }
    // Positions are measured in the unpacked program, so the bounds use its size and not that of
    // the file given.
    const auto size = static_cast<int64_t>(written.Bytes.size());
    for (size_t i = 0; i < replacements.size(); ++i) {
        const TExeReplacement& r = replacements[i];
        const auto n = static_cast<int64_t>(r.Bytes.size());
        if (r.Position < 0 || r.Size < 0 || r.Position + r.Size > size)
            return TResult::Fail("the place of " + r.Label + " (" + std::to_string(r.Size) + " bytes at " +
                                 std::to_string(r.Position) + ") lies outside the program's " + std::to_string(size) +
                                 " bytes");
        if (n > r.Size)
            return TResult::Fail("the new " + r.Label + " has " + std::to_string(n) +
                                 " bytes, but its place in the "
                                 "program holds only " +
                                 std::to_string(r.Size) +
                                 "; the game cannot read a larger one, so make the edit smaller");
        // Each place is compared with those before it, so every pair is tested once. Places are
        // half-open ranges: 100 with size 20 and 120 with size 10 only touch and are allowed,
        // while 119 with size 10 would be refused.
        for (size_t k = 0; k < i; ++k) {
            const TExeReplacement& o = replacements[k];
            if (r.Position < o.Position + o.Size && o.Position < r.Position + r.Size)
                return TResult::Fail("the places of " + o.Label + " and " + r.Label + " overlap in the program");
        }
    }
    // Copying waits until every replacement has passed. The sizes checked above keep each copy
    // inside the program, and the vector never grows.
    for (const TExeReplacement& r : replacements)
        std::copy(r.Bytes.begin(), r.Bytes.end(), written.Bytes.begin() + r.Position);
    return written;
}
