/*
 * Recognises programs packed by LZEXE 0.90 or 0.91 and rebuilds the plain DOS executable.
 * UnpackLZEXE runs the steps in a fixed order: SignatureTest reads the header and identifies the
 * stub, RebuildHeader restores registers and relocations, Decompress expands the load image behind
 * them, and WriteHeader fills in the first 28 bytes last. The steps hand their results on through
 * one TUnpackRun. OpenExecutable wraps this for callers that accept packed and plain files alike.
 */
#include "exe/lzexe.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"

namespace {

// The first 232 bytes of the unpacking stub each packer version places at
// the packed program's entry point.
constexpr size_t kStubBytes = 232;

constexpr std::array<uint8_t, kStubBytes> kStub090 = {
    0x06, 0x0E, 0x1F, 0x8B, 0x0E, 0x0C, 0x00, 0x8B, 0xF1, 0x4E, 0x89, 0xF7, 0x8C, 0xDB, 0x03, 0x1E,  //
    0x0A, 0x00, 0x8E, 0xC3, 0xB4, 0x00, 0x31, 0xED, 0xFD, 0xAC, 0x01, 0xC5, 0xAA, 0xE2, 0xFA, 0x8B,  //
    0x16, 0x0E, 0x00, 0x8A, 0xC2, 0x29, 0xC5, 0x8A, 0xC6, 0x29, 0xC5, 0x39, 0xD5, 0x74, 0x0C, 0xBA,  //
    0x91, 0x01, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0xFF, 0x4C, 0xCD, 0x21, 0x53, 0xB8, 0x53, 0x00, 0x50,  //
    0xCB, 0x2E, 0x8B, 0x2E, 0x08, 0x00, 0x8C, 0xDA, 0x89, 0xE8, 0x3D, 0x00, 0x10, 0x76, 0x03, 0xB8,  //
    0x00, 0x10, 0x29, 0xC5, 0x29, 0xC2, 0x29, 0xC3, 0x8E, 0xDA, 0x8E, 0xC3, 0xB1, 0x03, 0xD3, 0xE0,  //
    0x89, 0xC1, 0xD1, 0xE0, 0x48, 0x48, 0x8B, 0xF0, 0x8B, 0xF8, 0xF3, 0xA5, 0x09, 0xED, 0x75, 0xD8,  //
    0xFC, 0x8E, 0xC2, 0x8E, 0xDB, 0x31, 0xF6, 0x31, 0xFF, 0xBA, 0x10, 0x00, 0xAD, 0x89, 0xC5, 0xD1,  //
    0xED, 0x4A, 0x75, 0x05, 0xAD, 0x89, 0xC5, 0xB2, 0x10, 0x73, 0x03, 0xA4, 0xEB, 0xF1, 0x31, 0xC9,  //
    0xD1, 0xED, 0x4A, 0x75, 0x05, 0xAD, 0x89, 0xC5, 0xB2, 0x10, 0x72, 0x22, 0xD1, 0xED, 0x4A, 0x75,  //
    0x05, 0xAD, 0x89, 0xC5, 0xB2, 0x10, 0xD1, 0xD1, 0xD1, 0xED, 0x4A, 0x75, 0x05, 0xAD, 0x89, 0xC5,  //
    0xB2, 0x10, 0xD1, 0xD1, 0x41, 0x41, 0xAC, 0xB7, 0xFF, 0x8A, 0xD8, 0xE9, 0x13, 0x00, 0xAD, 0x8B,  //
    0xD8, 0xB1, 0x03, 0xD2, 0xEF, 0x80, 0xCF, 0xE0, 0x80, 0xE4, 0x07, 0x74, 0x0C, 0x88, 0xE1, 0x41,  //
    0x41, 0x26, 0x8A, 0x01, 0xAA, 0xE2, 0xFA, 0xEB, 0xA6, 0xAC, 0x08, 0xC0, 0x74, 0x40, 0x3C, 0x01,  //
    0x74, 0x05, 0x88, 0xC1, 0x41, 0xEB, 0xEA, 0x89};

constexpr std::array<uint8_t, kStubBytes> kStub091 = {
    0x06, 0x0E, 0x1F, 0x8B, 0x0E, 0x0C, 0x00, 0x8B, 0xF1, 0x4E, 0x89, 0xF7, 0x8C, 0xDB, 0x03, 0x1E,  //
    0x0A, 0x00, 0x8E, 0xC3, 0xFD, 0xF3, 0xA4, 0x53, 0xB8, 0x2B, 0x00, 0x50, 0xCB, 0x2E, 0x8B, 0x2E,  //
    0x08, 0x00, 0x8C, 0xDA, 0x89, 0xE8, 0x3D, 0x00, 0x10, 0x76, 0x03, 0xB8, 0x00, 0x10, 0x29, 0xC5,  //
    0x29, 0xC2, 0x29, 0xC3, 0x8E, 0xDA, 0x8E, 0xC3, 0xB1, 0x03, 0xD3, 0xE0, 0x89, 0xC1, 0xD1, 0xE0,  //
    0x48, 0x48, 0x8B, 0xF0, 0x8B, 0xF8, 0xF3, 0xA5, 0x09, 0xED, 0x75, 0xD8, 0xFC, 0x8E, 0xC2, 0x8E,  //
    0xDB, 0x31, 0xF6, 0x31, 0xFF, 0xBA, 0x10, 0x00, 0xAD, 0x89, 0xC5, 0xD1, 0xED, 0x4A, 0x75, 0x05,  //
    0xAD, 0x89, 0xC5, 0xB2, 0x10, 0x73, 0x03, 0xA4, 0xEB, 0xF1, 0x31, 0xC9, 0xD1, 0xED, 0x4A, 0x75,  //
    0x05, 0xAD, 0x89, 0xC5, 0xB2, 0x10, 0x72, 0x22, 0xD1, 0xED, 0x4A, 0x75, 0x05, 0xAD, 0x89, 0xC5,  //
    0xB2, 0x10, 0xD1, 0xD1, 0xD1, 0xED, 0x4A, 0x75, 0x05, 0xAD, 0x89, 0xC5, 0xB2, 0x10, 0xD1, 0xD1,  //
    0x41, 0x41, 0xAC, 0xB7, 0xFF, 0x8A, 0xD8, 0xE9, 0x13, 0x00, 0xAD, 0x8B, 0xD8, 0xB1, 0x03, 0xD2,  //
    0xEF, 0x80, 0xCF, 0xE0, 0x80, 0xE4, 0x07, 0x74, 0x0C, 0x88, 0xE1, 0x41, 0x41, 0x26, 0x8A, 0x01,  //
    0xAA, 0xE2, 0xFA, 0xEB, 0xA6, 0xAC, 0x08, 0xC0, 0x74, 0x34, 0x3C, 0x01, 0x74, 0x05, 0x88, 0xC1,  //
    0x41, 0xEB, 0xEA, 0x89, 0xFB, 0x83, 0xE7, 0x0F, 0x81, 0xC7, 0x00, 0x20, 0xB1, 0x04, 0xD3, 0xEB,  //
    0x8C, 0xC0, 0x01, 0xD8, 0x2D, 0x00, 0x02, 0x8E, 0xC0, 0x89, 0xF3, 0x83, 0xE6, 0x0F, 0xD3, 0xEB,  //
    0x8C, 0xD8, 0x01, 0xD8, 0x8E, 0xD8, 0xE9, 0x72};

// DOS header word indices.
enum : int {
    // Twice the index is the byte offset, so kRelocTable lies at byte 24. Word 9, the checksum,
    // has no name because nothing here changes it.
    kSignature = 0,
    kLastPageBytes = 1,
    kPages = 2,
    kRelocCount = 3,
    kHeaderParas = 4,
    kMinExtra = 5,
    kMaxExtra = 6,
    kSS = 7,
    kSP = 8,
    kIP = 10,
    kCS = 11,
    kRelocTable = 12,
    kOverlay = 13,
    kHeaderWords = 16
};
// Info block word indices (at the start of the stub's segment).
enum : int {
    kInfoIP = 0,
    kInfoCS = 1,
    kInfoSP = 2,
    kInfoSS = 3,
    kInfoPackedParas = 4,
    kInfoExtra1 = 5,
    kInfoExtra2 = 6
};

// Where the relocation table sits behind the info block, per version.
constexpr int64_t kRelocs090 = 0x19D;
// Both values are byte offsets from StubOffset, not from the entry point.
constexpr int64_t kRelocs091 = 0x158;

// A packed file is a few hundred KiB at most; a larger one cannot have come
// from the packer and is not loaded.
constexpr int64_t kMaxPackedFile = 64 * 1048576;

// Output window: flushed 0x2000 bytes at a time once it holds more than
// 0x4000, so at least 8 KiB of history (the longest displacement) stays.
constexpr int kWindowSize = 0x4500;
// A decoding step starts with at most 0x4000 bytes in the window and adds at most 256, so it ends
// at 0x4100 or less, inside the 0x4500 available.
constexpr int kFlushAt = 0x4000;
constexpr int kFlushPiece = 0x2000;

// One unpacking run.
struct TUnpackRun {
    // In keeps the packed file's header unchanged, while Out starts as its copy and becomes the
    // new header. LoadSize is the length of the expanded image, known only after Decompress.
    std::array<uint16_t, kHeaderWords> In{};
    std::array<uint16_t, kHeaderWords> Out{};
    std::array<uint16_t, 8> Info{};
    int64_t LoadSize = 0;
    TLzexeVersion version = TLzexeVersion::None;
};

// Succeeds only if all n bytes arrive; a single Read may give fewer, so it repeats until done or
// until nothing more comes.
bool ReadAt(TStream& s, int64_t pos, void* dest, int64_t n) {
    if (pos < 0 || s.Seek(pos) != pos) return false;
    auto* p = static_cast<uint8_t*>(dest);
    int64_t done = 0;
    while (done < n) {
        int64_t got = s.Read(p + done, n - done);
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// CS counts 16-byte paragraphs from the end of the header. With 2 header paragraphs, CS 0x100 and
// IP 14, the stub's segment starts at (2 + 256) * 16 = 4128 and the entry point is at 4142.
int64_t EntryOffset(const TUnpackRun& run) { return (int64_t{run.In[kHeaderParas]} + run.In[kCS]) * 16 + run.In[kIP]; }
int64_t StubOffset(const TUnpackRun& run) { return (int64_t{run.In[kHeaderParas]} + run.In[kCS]) * 16; }

bool SignatureTest(TStream& src, TUnpackRun& run) {
    uint8_t raw[kHeaderWords * 2];
    if (!ReadAt(src, 0, raw, sizeof raw)) return false;
    TByteReader words(raw);
    for (int i = 0; i < kHeaderWords; ++i) run.In[i] = words.u16le();
    // Copied whole, so that words no later step sets, such as the checksum, reach the new header
    // as they were.
    run.Out = run.In;
    if (run.In[kSignature] != 0x5A4D && run.In[kSignature] != 0x4D5A) return false;
    if (run.In[kOverlay] != 0 || run.In[kRelocTable] != 0x1C) return false;
    std::array<uint8_t, kStubBytes> entry;
    // A file that ends before a full stub could fit at its entry point counts as not packed.
    if (!ReadAt(src, EntryOffset(run), entry.data(), kStubBytes)) return false;
    run.version = LzexeStubVersion(entry);
    return run.version != TLzexeVersion::None;
}

// Writes what fits: a memory destination drops bytes past its capacity.
void WriteSome(TStream& dest, const void* p, int64_t n) {
    // The result of the write is not passed on, so a destination with limited room must be checked
    // by the caller, as UnpackExecutableBytes does by size.
    if (n > 0) dest.Write(p, n);
}

// Rebuilds the relocation table from the packer's compact form, writes it
// from byte 28 on and pads the header to a 512-byte boundary.
bool RebuildHeader(TByteReader& file, TStream& dest, TUnpackRun& run) {
    const int64_t stub = StubOffset(run);
    file.seek(static_cast<size_t>(stub));
    for (auto& w : run.Info) w = file.u16le();
    if (!file.ok()) return false;
    // The program's own entry point and stack, which the packer replaced with those of its stub.
    run.Out[kIP] = run.Info[kInfoIP];
    run.Out[kCS] = run.Info[kInfoCS];
    run.Out[kSP] = run.Info[kInfoSP];
    run.Out[kSS] = run.Info[kInfoSS];
    run.Out[kRelocTable] = 0x1C;
    // Bytes 0 to 27 are left for WriteHeader, whose values are not known yet.
    if (dest.Seek(28) != 28) return false;

    TByteWriter relocs;
    uint16_t count = 0;
    auto add = [&](uint16_t offset, uint16_t segment) {
        relocs.u16le(offset).u16le(segment);
        ++count;
    };
    if (run.version == TLzexeVersion::V090) {
        // Sixteen groups, one per 64 KiB segment: a count, then that many offsets.
        file.seek(static_cast<size_t>(stub + kRelocs090));
        uint16_t segment = 0;
        do {
            if (!file.ok() || file.remaining() == 0) return false;
            uint16_t n = file.u16le();
            for (uint16_t k = 0; k < n && file.ok(); ++k) add(file.u16le(), segment);
            // 0x1000 paragraphs are 64 KiB. After the sixteenth group the 16-bit value wraps to 0,
            // which ends the loop.
            segment = static_cast<uint16_t>(segment + 0x1000);
        } while (segment != 0);
    } else {
        // Each entry is a byte span from the previous one; a zero byte
        // escapes to a word span, where 0 skips 0xFFF paragraphs and 1 ends.
        file.seek(static_cast<size_t>(stub + kRelocs091));
        uint16_t offset = 0, segment = 0;
        for (;;) {
            // Running out of data before the end mark means damage; without this test the loop
            // might not end.
            if (!file.ok() || file.remaining() == 0) return false;
            uint16_t span = file.u8();
            if (span == 0) {
                span = file.u16le();
                if (span == 0) {
                    // Moves the segment on without adding a relocation, for gaps too wide for one
                    // span.
                    segment = static_cast<uint16_t>(segment + 0x0FFF);
                    continue;
                }
                if (span == 1) break;
            }
            offset = static_cast<uint16_t>(offset + span);
            // Whole paragraphs move from the offset into the segment, so the offset stays below
            // 16. From offset 0x0A a span of 0x25 gives 0x2F: the segment grows by 2 and offset
            // 0x0F remains.
            segment = static_cast<uint16_t>(segment + ((offset & 0xFFF0) >> 4));
            offset &= 0x000F;
            add(offset, segment);
        }
    }
    if (!file.ok()) return false;
    WriteSome(dest, relocs.bytes().data(), static_cast<int64_t>(relocs.size()));
    run.Out[kRelocCount] = count;

    const int64_t p = dest.Pos();
    if (p < 0) return false;
    // Ten relocations end at 28 + 40 = 68, so 444 zeros follow and the header takes 512 bytes, or
    // 32 paragraphs. The outer mask turns a pad of 512 into 0 when the table already ends on a
    // boundary.
    const int64_t pad = (512 - (p & 0xFFFF)) & 511;
    std::vector<uint8_t> zeros(static_cast<size_t>(pad), 0);
    WriteSome(dest, zeros.data(), pad);
    run.Out[kHeaderParas] = static_cast<uint16_t>((p + pad) / 16);
    return true;
}

// Expands the compressed load image. Matches reaching before the first byte
// produced are refused: only a damaged file holds them.
bool Decompress(TByteReader& file, TStream& dest, TUnpackRun& run) {
    // The compressed data ends where the stub's segment begins, so its start is found by going
    // back the packed length given in the info block. A length that leads to before the file start
    // is refused.
    const int64_t packed = (int64_t{run.In[kHeaderParas]} + run.In[kCS] - run.Info[kInfoPackedParas]) * 16;
    // Uses the header size that RebuildHeader has just set, so that step has to come first.
    const int64_t image = int64_t{run.Out[kHeaderParas]} * 16;
    if (packed < 0 || static_cast<uint64_t>(packed) > file.size()) return false;
    file.seek(static_cast<size_t>(packed));
    if (dest.Seek(image) != image) return false;

    std::array<uint8_t, kWindowSize> window;
    int w = 0;
    int64_t flushed = 0;
    TBitstream bits = CreateBitstream(file);
    for (;;) {
        if (w > kFlushAt) {
            WriteSome(dest, window.data(), kFlushPiece);
            w -= kFlushPiece;
            std::memmove(window.data(), window.data() + kFlushPiece, static_cast<size_t>(w));
            // flushed + w is the number of bytes produced so far, which the check on match
            // distances relies on.
            flushed += kFlushPiece;
        }
        // A 1 bit announces one literal byte.
        if (GetBit(bits)) {
            window[static_cast<size_t>(w++)] = file.u8();
            if (!file.ok()) return false;
            continue;
        }
        int length;
        int displacement;
        // Bits 0, 0 start a short match: two more bits give a length of 2 to 5, and one byte a
        // distance of 1 to 256. Bits 1, 0 with byte 0xF0 copy 4 bytes from 16 back.
        if (!GetBit(bits)) {
            int high = GetBit(bits);
            int low = GetBit(bits);
            length = (high << 1 | low) + 2;
            displacement = int{file.u8()} - 256;
        } else {
            uint8_t lo = file.u8();
            uint8_t hi = file.u8();
            // Thirteen bits of distance, sign-extended by the 0xE000, reach from -8192 to -1. With
            // lo 0x34 and hi 0x0A the value is 0xE134, or -7884, and the low three bits of hi give
            // length 2 + 2 = 4.
            displacement = static_cast<int16_t>(0xE000 | ((hi & 0xF8) << 5) | lo);
            if (hi & 7) {
                length = (hi & 7) + 2;
            } else {
                uint8_t n = file.u8();
                if (!file.ok()) return false;
                // Here 0 ends the image and 1 produces no output; 2 to 255 stand for lengths 3 to
                // 256.
                if (n == 0) break;
                if (n == 1) continue;
                length = n + 1;
            }
        }
        if (!file.ok()) return false;
        if (flushed + w + displacement < 0) return false;
        // After the first flush w exceeds 0x2000, so the source stays in the window.
        int from = w + displacement;
        uint8_t* win = window.data();
        // memcpy needs source and target apart. When the length exceeds the distance, the bytewise
        // loop reads bytes it has just written: displacement -1 with length 5 repeats the last
        // byte five times.
        if (-displacement >= length) {
            std::memcpy(win + w, win + from, static_cast<size_t>(length));
        } else {
            for (int k = 0; k < length; ++k) win[w + k] = win[from + k];  // overlapping: repeats a pattern
        }
        w += length;
    }
    WriteSome(dest, window.data(), w);
    run.LoadSize = dest.Pos() - image;
    return true;
}

void WriteHeader(TStream& dest, TUnpackRun& run) {
    auto& out = run.Out;
    if (run.In[kMaxExtra] != 0) {
        // Takes off the extra memory that packing had added. With values 32 and 100 in the info
        // block that is 32 + 7 + 9 = 48 paragraphs, the 100 bytes being rounded up to 7.
        out[kMinExtra] =
            static_cast<uint16_t>(out[kMinExtra] - (run.Info[kInfoExtra1] + ((run.Info[kInfoExtra2] + 15) / 16) + 9));
        // 0xFFFF asks DOS for all the memory there is and stays; another maximum drops by as much
        // as the minimum did.
        if (run.In[kMaxExtra] != 0xFFFF)
            out[kMaxExtra] = static_cast<uint16_t>(out[kMaxExtra] - (run.In[kMinExtra] - out[kMinExtra]));
    }
    const int64_t total = run.LoadSize + int64_t{out[kHeaderParas]} * 16;
    // The header counts 512-byte pages, the last one perhaps partly filled. A total of 1300 bytes
    // gives 3 pages with 276 bytes in the last; a remainder of 0 means that the last page is full.
    out[kLastPageBytes] = static_cast<uint16_t>(total & 0x1FF);
    out[kPages] = static_cast<uint16_t>((total + 0x1FF) / 512);
    TByteWriter raw;
    // Words 0 to 13 are 28 bytes and end just where the relocation table begins.
    for (int i = 0; i <= kOverlay; ++i) raw.u16le(out[i]);
    dest.Seek(0);
    WriteSome(dest, raw.bytes().data(), static_cast<int64_t>(raw.size()));
}

}  // namespace

TLzexeVersion LzexeStubVersion(std::span<const uint8_t> entry) {
    // The comparisons below read kStubBytes bytes from entry without a check of their own.
    if (entry.size() < kStubBytes) return TLzexeVersion::None;
    if (std::equal(kStub090.begin(), kStub090.end(), entry.begin())) return TLzexeVersion::V090;
    if (std::equal(kStub091.begin(), kStub091.end(), entry.begin())) return TLzexeVersion::V091;
    return TLzexeVersion::None;
}

// The reader is shared: flag words and data bytes come from the same position, so it must outlive
// the bitstream.
TBitstream CreateBitstream(TByteReader& fp) {
    TBitstream bits;
    bits.Fp = &fp;
    bits.count = 16;
    bits.Buf = fp.u16le();
    return bits;
}

// Gives bits from the lowest up. The next word is fetched as soon as the sixteenth bit is taken,
// not when the next bit is needed; the packed data is laid out for this, and a later fetch would
// mistake data bytes for flags. A read past the end shows up in the reader's ok().
int GetBit(TBitstream& bits) {
    int b = bits.Buf & 1;
    if (--bits.count == 0) {
        bits.Buf = bits.Fp->u16le();
        bits.count = 16;
    } else {
        bits.Buf >>= 1;
    }
    return b;
}

TStatus UnpackLZEXE(const TSource& source, const TSource& destination) {
    TOpenedSource src(source, TOpenMode::Read);
    if (!src) return TStatus::Fail("the packed file cannot be opened");
    TUnpackRun run;
    // Tested before the destination is opened, so a file that is not packed leaves the destination
    // untouched.
    if (!SignatureTest(*src, run)) return TStatus::Fail("the file is not LZEXE-packed");
    TOpenedSource dest(destination, TOpenMode::Write);
    if (!dest) return TStatus::Fail("the unpacked file cannot be created");

    // The packed file is read whole once; every later step works on its bytes.
    const int64_t size = src->Size();
    if (size <= 0 || size > kMaxPackedFile) return TStatus::Fail("the packed file is empty or too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!ReadAt(*src, 0, bytes.data(), size)) return TStatus::Fail("the packed file cannot be read");
    TByteReader file(bytes);

    if (!RebuildHeader(file, *dest, run)) return TStatus::Fail("the packer's header or relocation table is damaged");
    if (!Decompress(file, *dest, run)) return TStatus::Fail("the compressed load image is damaged");
    // Last, because the page counts need the LoadSize that Decompress measured.
    WriteHeader(*dest, run);
    return TStatus::Ok();
}

TStreamPtr OpenExecutable(const std::string& path) {
    // The file is opened once: unpacked from the open file when it is
    // packed, else handed back from its start.
    TStreamPtr file = OpenStream(path, TOpenMode::Read);
    if (!file) return nullptr;
    auto mem = CreateMemoryStream(kUnpackCapacity);
    // Any failure, including a damaged packed file, falls back to the file as it is; null is
    // returned only when it cannot be opened.
    if (UnpackLZEXE(TSource(*file), TSource(mem))) {
        file->Close();
        mem->Seek(0);
        return mem;
    }
    // The attempt to unpack has moved the read position.
    file->Seek(0);
    return file;
}

// The span points into constants that live as long as the program; for None it is empty.
std::span<const uint8_t> LzexeStub(TLzexeVersion version) {
    switch (version) {
        case TLzexeVersion::V090: return kStub090;
        case TLzexeVersion::V091: return kStub091;
        case TLzexeVersion::None: break;
    }
    return {};
}
