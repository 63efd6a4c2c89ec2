#include "image/png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "image/png_format.h"
#include "streams/byte_reader.h"

namespace {

constexpr uint32_t kIHDR = PngChunkType("IHDR"), kPLTE = PngChunkType("PLTE"), kTRNS = PngChunkType("tRNS"),
                   kIDAT = PngChunkType("IDAT"), kIEND = PngChunkType("IEND");

// Deflate cannot expand one input byte into more than 1032 output bytes, so
// an inflate buffer larger than this can never fill: the rest would read as
// zero anyway.
constexpr int64_t kMaxInflateRatio = 1032;

// Adam7 passes: starting row, starting column, row step, column step.
struct TPass {
    uint32_t Row, Col, RowStep, ColStep;
};
constexpr std::array<TPass, 7> kAdam7 = {{
    {0, 0, 8, 8},
    {0, 4, 8, 8},
    {4, 0, 8, 4},
    {0, 2, 4, 4},
    {2, 0, 4, 2},
    {0, 1, 2, 2},
    {1, 0, 2, 1},
}};

// Pixels of a pass along one axis of `size` pixels.
uint32_t PassCount(uint32_t size, uint32_t start, uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

int64_t RowBytes(uint32_t pixels, uint8_t depth) { return (int64_t{pixels} * depth + 7) / 8; }

uint8_t Paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Reconstructs one filtered row in place. prev is the reconstructed row
// above, all zero for the first row of an image or pass.
void Unfilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t n) {
    switch (type) {
        case 1:
            for (size_t i = 1; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - 1]);
            break;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            break;
        case 3:
            if (n) row[0] = static_cast<uint8_t>(row[0] + prev[0] / 2);
            for (size_t i = 1; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + (row[i - 1] + prev[i]) / 2);
            break;
        case 4:
            if (n) row[0] = static_cast<uint8_t>(row[0] + prev[0]);  // no left neighbour: Paeth picks b
            for (size_t i = 1; i < n; ++i)
                row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - 1], prev[i], prev[i - 1]));
            break;
        default:  // 0 and unknown types: no prediction
            break;
    }
}

// Decodes one image or Adam7 pass of w x h pixels from filtered data at
// `offset`; pixel j of row r goes to (col0 + j * colStep, row0 + r * rowStep).
// Returns the offset after the pass.
int64_t DecodePass(const TPngHeader& hdr, std::span<const uint8_t> data, int64_t offset, uint32_t w, uint32_t h,
                   const TPass& place, std::span<uint8_t> pixels) {
    const size_t rowBytes = static_cast<size_t>(RowBytes(w, hdr.BitDepth));
    std::vector<uint8_t> row(rowBytes + 1), prev(rowBytes, 0);
    const int depth = hdr.BitDepth;
    for (uint32_t r = 0; r < h; ++r) {
        // Bytes past the inflated data are zero.
        const int64_t avail = std::clamp<int64_t>(static_cast<int64_t>(data.size()) - offset, 0, rowBytes + 1);
        if (avail > 0) std::memcpy(row.data(), data.data() + offset, static_cast<size_t>(avail));
        std::fill(row.begin() + avail, row.end(), 0);
        offset += static_cast<int64_t>(rowBytes) + 1;
        uint8_t* bytes = row.data() + 1;
        Unfilter(row[0], bytes, prev.data(), rowBytes);

        uint8_t* out = pixels.data() + static_cast<size_t>(place.Row + r * place.RowStep) * hdr.Width + place.Col;
        if (depth == 8 && place.ColStep == 1) {
            std::memcpy(out, bytes, w);
        } else {
            // The first pixel of a byte sits in its most significant bits.
            uint32_t j = 0;
            for (size_t i = 0; i < rowBytes && j < w; ++i) {
                uint8_t b = bytes[i];
                for (int k = 0; k < 8 / depth && j < w; ++k, ++j) {
                    out[static_cast<size_t>(j) * place.ColStep] = static_cast<uint8_t>(b >> (8 - depth));
                    b = static_cast<uint8_t>(b << depth);
                }
            }
        }
        std::memcpy(prev.data(), bytes, rowBytes);
    }
    return offset;
}

struct TChunkHead {
    uint32_t length = 0, type = 0;
    int64_t DataStart = 0;
};

bool ReadChunkHead(TStream& s, TChunkHead& head) {
    auto raw = ReadUpTo(s, 8);
    if (raw.size() < 8) return false;
    TByteReader r(raw);
    head.length = r.u32be();
    head.type = r.u32be();
    head.DataStart = s.Pos();
    return true;
}

}  // namespace

bool PngHeaderSupported(const TPngHeader& h) {
    if (h.ColorType != 0 && h.ColorType != 3) return false;
    if (h.BitDepth != 1 && h.BitDepth != 2 && h.BitDepth != 4 && h.BitDepth != 8) return false;
    if (h.Width == 0 || h.Height == 0) return false;
    return int64_t{h.Height} <= kMaxPngPixels / h.Width;
}

int64_t PngFilteredSize(const TPngHeader& h) {
    if (h.Interlace == 0) return int64_t{h.Height} * (RowBytes(h.Width, h.BitDepth) + 1);
    int64_t total = 0;
    for (const TPass& p : kAdam7) {
        uint32_t w = PassCount(h.Width, p.Col, p.ColStep), rows = PassCount(h.Height, p.Row, p.RowStep);
        if (w && rows) total += int64_t{rows} * (RowBytes(w, h.BitDepth) + 1);
    }
    return total;
}

void DecodePngPixels(const TPngHeader& h, std::span<const uint8_t> filtered, std::span<uint8_t> pixels) {
    if (!PngHeaderSupported(h) || pixels.size() < size_t{h.Width} * h.Height) return;
    if (h.Interlace == 0) {
        DecodePass(h, filtered, 0, h.Width, h.Height, {0, 0, 1, 1}, pixels);
    } else if (h.Interlace == 1) {
        std::fill(pixels.begin(), pixels.end(), 255);
        int64_t offset = 0;
        for (const TPass& p : kAdam7) {
            uint32_t w = PassCount(h.Width, p.Col, p.ColStep), rows = PassCount(h.Height, p.Row, p.RowStep);
            if (w && rows) offset = DecodePass(h, filtered, offset, w, rows, p, pixels);
        }
    }
    // Other interlace methods are unknown: the pixels stay as they are (0).
}

TBitmapPtr TPngLoader::LoadBitmap(TStream& s) {
    auto sig = ReadUpTo(s, 8);
    if (!std::equal(sig.begin(), sig.end(), kPngSignature.begin(), kPngSignature.end())) return nullptr;

    TBitmapPtr bitmap;
    TPngHeader hdr;
    bool decoded = false;
    const int64_t end = s.Size();
    TChunkHead c;
    while (ReadChunkHead(s, c)) {
        // A chunk that claims more bytes than remain is cut to what is there.
        const int64_t length = std::min<int64_t>(c.length, std::max<int64_t>(0, end - c.DataStart));
        int64_t dataEnd = c.DataStart + length;
        if (c.type == kIHDR) {
            auto data = ReadUpTo(s, std::min<int64_t>(length, 13));
            TByteReader r(data);
            hdr.Width = r.u32be();
            hdr.Height = r.u32be();
            hdr.BitDepth = r.u8();
            hdr.ColorType = r.u8();
            r.skip(2);  // compression and filter method: only method 0 exists
            hdr.Interlace = r.u8();
            bitmap = nullptr;
            decoded = false;
            if (r.ok() && PngHeaderSupported(hdr)) {
                bitmap = std::make_shared<TBitmap>();
                bitmap->Init(static_cast<int32_t>(hdr.Width), static_cast<int32_t>(hdr.Height));
            }
        } else if (c.type == kPLTE) {
            if (!bitmap) return nullptr;
            auto data = ReadUpTo(s, length - length % 3);
            auto table = std::make_shared<TColorTable>(data.size() / 3);
            for (size_t i = 0; i < table->size(); ++i)
                (*table)[i] =
                    0xFF000000u | (uint32_t{data[3 * i]} << 16) | (uint32_t{data[3 * i + 1]} << 8) | data[3 * i + 2];
            bitmap->FColorTable = table;
        } else if (c.type == kTRNS) {
            if (!bitmap) return nullptr;
            TColorTable& table = *bitmap->FColorTable;
            auto data = ReadUpTo(s, std::min<int64_t>(length, static_cast<int64_t>(table.size())));
            for (size_t i = 0; i < data.size(); ++i) table[i] = (table[i] & 0x00FFFFFFu) | (uint32_t{data[i]} << 24);
        } else if (c.type == kIDAT) {
            if (!bitmap) return nullptr;
            // The image data is the run of consecutive IDAT chunks from here.
            // A later run is not part of the image (the format forbids one)
            // and is skipped.
            std::vector<std::pair<int64_t, int64_t>> parts;  // data start, length
            parts.emplace_back(c.DataStart, length);
            int64_t total = length;
            TChunkHead next;
            s.Seek(dataEnd + 4);
            while (ReadChunkHead(s, next) && next.type == kIDAT) {
                const int64_t len = std::min<int64_t>(next.length, std::max<int64_t>(0, end - next.DataStart));
                parts.emplace_back(next.DataStart, len);
                total += len;
                dataEnd = next.DataStart + len;
                s.Seek(dataEnd + 4);
            }
            if (!decoded) {
                decoded = true;
                std::vector<uint8_t> compressed;
                compressed.reserve(static_cast<size_t>(total));
                for (auto [at, len] : parts) {
                    s.Seek(at);
                    auto piece = ReadUpTo(s, len);
                    compressed.insert(compressed.end(), piece.begin(), piece.end());
                }
                if (hdr.Interlace <= 1) {
                    const int64_t full = PngFilteredSize(hdr);
                    std::vector<uint8_t> inflated(static_cast<size_t>(
                        std::min<int64_t>(full, static_cast<int64_t>(compressed.size()) * kMaxInflateRatio + 64)));
                    uLongf outLen = static_cast<uLongf>(inflated.size());
                    // A damaged stream still leaves what it inflated; the
                    // rest decodes from zero bytes.
                    uncompress(inflated.data(), &outLen, compressed.data(), static_cast<uLong>(compressed.size()));
                    std::vector<uint8_t>().swap(compressed);
                    DecodePngPixels(hdr, inflated, bitmap->FPixels);
                }
            }
        }
        // Every chunk, known or not, ends with its data and a CRC (not checked).
        s.Seek(dataEnd);
        if (ReadUpTo(s, 4).size() < 4 || c.type == kIEND) break;
    }
    return bitmap;
}
