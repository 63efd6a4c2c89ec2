/*
 * Codes LZEXE tokens and wraps them into a packed executable. TTokenWriter mixes control bits and
 * data bytes in one stream; Parts090 and Parts091 pair that stream with a version's settings, and
 * BuildPacked lays out the file. PackLzexeLiterals runs the whole path for a plain image.
 */
#include "lzexe_packer.h"

#include <algorithm>

#include "exe/lzexe.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

// Bits 0 to 7 go to the word's first byte, and after bit 7 word_ moves to the second. The next
// word is reserved right after the 16th bit, so it precedes data bytes of the same token.
TTokenWriter& TTokenWriter::Bit(int b) {
    if (b) out_[word_] |= static_cast<uint8_t>(1 << (bits_ & 7));
    if (bits_ == 7) word_++;
    if (++bits_ == 16) Reserve();
    return *this;
}

TTokenWriter& TTokenWriter::Byte(uint8_t v) {
    out_.push_back(v);
    return *this;
}

TTokenWriter& TTokenWriter::Short(int length, int displacement) {
    // Length 5 becomes 3, sent as the bits 1 1; displacement -1 becomes the byte 255.
    int l = length - 2;
    return Bit(0).Bit(0).Bit(l >> 1).Bit(l & 1).Byte(static_cast<uint8_t>(displacement + 256));
}

TTokenWriter& TTokenWriter::Long(int length, int displacement) {
    auto d = static_cast<uint16_t>(displacement);
    // Length 4 at -300 (0xFED4) gives D4, then F0 | 2 = F2. Lengths from 3 leave the low three
    // bits nonzero; zero there announces LongCount's count byte.
    return Bit(0).Bit(1).Byte(static_cast<uint8_t>(d)).Byte(static_cast<uint8_t>(((d >> 5) & 0xF8) | (length - 2)));
}

TTokenWriter& TTokenWriter::LongCount(int countByte, int displacement) {
    auto d = static_cast<uint16_t>(displacement);
    return Bit(0)
        .Bit(1)
        .Byte(static_cast<uint8_t>(d))
        .Byte(static_cast<uint8_t>((d >> 5) & 0xF8))
        .Byte(static_cast<uint8_t>(countByte));
}

void TTokenWriter::Reserve() {
    word_ = out_.size();
    out_.push_back(0);
    out_.push_back(0);
    bits_ = 0;
}

TPackedParts Parts090(std::vector<uint8_t> data) {
    TPackedParts p;
    p.V090 = true;
    p.Ip = 18;
    p.RelocAt = 0x19D;
    p.Relocs.assign(32, 0);  // sixteen empty groups
    p.data = std::move(data);
    return p;
}

TPackedParts Parts091(std::vector<uint8_t> data) {
    TPackedParts p;
    p.data = std::move(data);
    return p;
}

std::vector<uint8_t> BuildPacked(const TPackedParts& p) {
    std::vector<uint8_t> f(32, 0);
    f.insert(f.end(), p.data.begin(), p.data.end());
    // The stub's segment must start on a 16-byte boundary. With 20 data bytes, 52 grows to 64, so
    // dataParas is 2.
    f.resize((f.size() + 15) / 16 * 16, 0);
    const size_t stub = f.size();
    const auto dataParas = static_cast<uint16_t>((stub - 32) / 16);
    // Ends the segment at RelocAt, so the relocations appended later land there. The stub copied
    // in at Ip must fit before that point.
    f.resize(stub + p.RelocAt, 0);
    for (size_t i = 0; i < 8; ++i)
        TByteWriter::StoreLE(std::span(f).subspan(stub + 2 * i, 2), i == 4 ? dataParas : p.Info[i]);
    std::span<const uint8_t> sig = LzexeStub(p.V090 ? TLzexeVersion::V090 : TLzexeVersion::V091);
    std::copy(sig.begin(), sig.end(), f.begin() + static_cast<std::ptrdiff_t>(stub + p.Ip));
    f.insert(f.end(), p.Relocs.begin(), p.Relocs.end());
    // The code segment counts paragraphs after the header, hence the - 2.
    const uint16_t header[16] = {0x5A4D,     0, 0,    0, 2,    p.MinExtra,
                                 p.MaxExtra, 0, 0x80, 0, p.Ip, static_cast<uint16_t>(stub / 16 - 2),
                                 0x1C,       0, 0,    0};
    for (size_t i = 0; i < 16; ++i) TByteWriter::StoreLE(std::span(f).subspan(2 * i, 2), header[i]);
    return f;
}

std::vector<uint8_t> PackLzexeLiterals(std::span<const uint8_t> image) {
    TTokenWriter t;
    for (uint8_t b : image) t.Literal(b);
    return BuildPacked(Parts091(t.End().Data()));
}
