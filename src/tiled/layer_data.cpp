/*
 * Turns the text of a map layer into one 32-bit id per cell, row by row. DecodeLayerData chooses
 * the path from the encoding and compression: Csv parses decimal numbers directly, while base64
 * text goes through DecodeBase64, then through Inflate if it is compressed, and the resulting
 * bytes are read as little-endian ids. Either path succeeds only with exactly width times height
 * ids; otherwise the caller gets a message saying what is wrong.
 */
#include "tiled/layer_data.h"

#include <zlib.h>

#include <array>
#include <charconv>
#include <cstring>

#include "streams/byte_reader.h"
#include "streams/quoted_text.h"

namespace {

using TGids = std::vector<uint32_t>;

// Column and row, both from 0: index 23 in a layer 10 wide is cell (3, 2). The width must not be
// 0.
std::string Cell(size_t index, int32_t width) {
    return "cell (" + std::to_string(index % static_cast<size_t>(width)) + ", " +
           std::to_string(index / static_cast<size_t>(width)) + ")";
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Takes one value per round, then requires either the end of the text or a comma with another
// value behind it. The number of ids read so far is the index of the cell being parsed, which is
// how the messages name it.
TOutcome<TGids> Csv(std::string_view text, int32_t width, size_t cells) {
    TGids gids;
    gids.reserve(cells);
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && IsSpace(text[i])) ++i;
    };
    skipSpace();
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size() && text[i] != ',' && !IsSpace(text[i])) ++i;
        std::string_view item = text.substr(start, i - start);
        // Tested before the value is parsed, so that a layer without cells fails here and never
        // reaches the division in Cell.
        if (gids.size() == cells)
            return TOutcome<TGids>::Fail("the data holds more than the layer's " + std::to_string(cells) + " cells");
        uint32_t v = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        // The item must be a number to its last character: "12x" stops early, "4294967296" does
        // not fit 32 bits, and the second item of "1,,2" is empty.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size()) {
            return TOutcome<TGids>::Fail(Cell(gids.size(), width) + ": " + QuotedText(std::string(item), 20) +
                                         " is not a tile id");
        }
        gids.push_back(v);
        skipSpace();
        if (i < text.size()) {
            // Blanks may surround a comma but not replace it: "5 7" fails at the cell holding 5.
            if (text[i] != ',')
                return TOutcome<TGids>::Fail(Cell(gids.size() - 1, width) + ": a comma is missing after it");
            ++i;
            skipSpace();
            if (i == text.size())  // a comma after the last value
                return TOutcome<TGids>::Fail(Cell(gids.size(), width) + ": the data ends after a comma");
        }
    }
    if (gids.size() != cells)
        return TOutcome<TGids>::Fail("the data holds " + std::to_string(gids.size()) + " cells, the layer has " +
                                     std::to_string(cells));
    return gids;
}

// Inflates zlib (windowBits 15) or gzip (15 + 16) data into exactly `size`
// bytes; more or fewer is an error.
bool Inflate(const std::vector<uint8_t>& in, bool gzip, size_t size, std::vector<uint8_t>& out, std::string& why) {
    // zlib reads the allocator fields and the input fields during initialisation; zeros select its
    // default allocator and no input yet.
    z_stream z{};
    if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) {
        why = "the decompressor could not start";
        return false;
    }
    out.assign(size + 1, 0);  // one byte more shows data that is too long
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The loop ends at the end of the stream, on an error, when the input runs out or when the
    // output is full. With data of the right length the spare byte stays free, so inflate can go
    // on to the checksum and report Z_STREAM_END.
    int rc = Z_OK;
    while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_NO_FLUSH);
    size_t produced = out.size() - z.avail_out;
    const std::string message = z.msg ? z.msg : "";
    inflateEnd(&z);
    if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) {  // Z_BUF_ERROR: the input ran out
        why = std::string("the ") + (gzip ? "gzip" : "zlib") + " data is damaged" +
              (message.empty() ? "" : " (" + message + ")");
        return false;
    }
    const std::string kind = gzip ? "gzip" : "zlib";
    // This test has to come before the one for cut-off data: a full output buffer can stop the
    // loop with Z_OK, which would otherwise be reported as data that ends too early.
    if (produced > size) {
        why = "the " + kind + " data holds more than the " + std::to_string(size) + " bytes the layer needs";
        return false;
    }
    if (rc != Z_STREAM_END) {
        why = "the " + kind + " data is cut short: it ends after " + std::to_string(produced) + " of the " +
              std::to_string(size) + " bytes the layer needs";
        return false;
    }
    if (produced < size) {
        why = "the " + kind + " data holds " + std::to_string(produced) + " bytes, the layer needs " +
              std::to_string(size);
        return false;
    }
    // Drops the spare byte.
    out.resize(size);
    return true;
}

}  // namespace

// Each character adds six bits to acc, and a byte is taken off the top whenever eight or more are
// pending. "TWE=" gives 77 and 97, and the two bits left over are dropped.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    // Built on the first call and reused; -1 marks a character outside the alphabet.
    static const std::array<int8_t, 256> values = [] {
        std::array<int8_t, 256> v;
        v.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
        return v;
    }();
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0, pad = 0;
    size_t symbols = 0;
    for (char ch : text) {
        if (IsSpace(ch)) continue;
        if (ch == '=') {
            ++pad;
            ++symbols;
            continue;
        }
        if (pad > 0) return false;  // data after the padding
        int v = values[static_cast<unsigned char>(ch)];
        if (v < 0) return false;
        ++symbols;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Bits already delivered remain above the pending ones in acc; the cast cuts them off.
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    // Padding counts as a symbol, so "TQ==" passes and "TQ=" does not. Empty text passes and gives
    // no bytes.
    return symbols % 4 == 0 && pad <= 2;
}

TOutcome<std::vector<uint32_t>> DecodeLayerData(std::string_view encoding, std::string_view compression,
                                                std::string_view text, int32_t width, int32_t height) {
    // Widened before multiplying, so the product is not computed in 32-bit int.
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (encoding == "csv") {
        if (!compression.empty())
            return TOutcome<TGids>::Fail("CSV data cannot be compressed (compression \"" + std::string(compression) +
                                         "\")");
        return Csv(text, width, cells);
    }
    if (encoding != "base64")
        return TOutcome<TGids>::Fail("the layer data encoding \"" + std::string(encoding) +
                                     "\" is not one of csv and base64");
    // Tested ahead of the general check so that the user learns which formats to save in instead.
    if (compression == "zstd")
        return TOutcome<TGids>::Fail(
            "zstd-compressed layer data is not supported; save the map with the layer format "
            "CSV, Base64 (uncompressed), Base64 (zlib compressed) or Base64 (gzip compressed)");
    if (!compression.empty() && compression != "zlib" && compression != "gzip")
        return TOutcome<TGids>::Fail("the layer data compression \"" + std::string(compression) +
                                     "\" is not one of zlib and gzip");
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text, bytes)) return TOutcome<TGids>::Fail("the base64 layer data is damaged");
    if (!compression.empty()) {
        std::vector<uint8_t> raw;
        std::string why;
        if (!Inflate(bytes, compression == "gzip", 4 * cells, raw, why)) return TOutcome<TGids>::Fail(why);
        bytes = std::move(raw);
    }
    // Inflate has already ensured this size, so the test matters for uncompressed data: a 2 x 3
    // layer needs 24 bytes. Without it, missing ids would be read as 0 and surplus bytes ignored.
    if (bytes.size() != 4 * cells)
        return TOutcome<TGids>::Fail("the data holds " + std::to_string(bytes.size()) + " bytes, the layer's " +
                                     std::to_string(cells) + " cells need " + std::to_string(4 * cells));
    // Each cell a little-endian u32; the size is checked above.
    TByteReader reader(bytes);
    TGids gids(cells);
    for (uint32_t& gid : gids) gid = reader.u32le();
    return gids;
}
