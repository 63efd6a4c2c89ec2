#include "maps/map_reader.h"

#include <algorithm>

#include "config/log.h"
#include "maps/level_codecs.h"
#include "maps/level_header.h"
#include "platform/process.h"
#include "streams/byte_reader.h"
#include "streams/hex.h"

namespace {

using TBytes = std::span<const uint8_t>;

// The bytes from `at` to the end of the file; none when `at` lies past it.
TBytes From(TBytes file, int64_t at) {
    return file.subspan(static_cast<size_t>(std::clamp<int64_t>(at, 0, static_cast<int64_t>(file.size()))));
}

std::vector<uint16_t> Words(TBytes bytes) {
    std::vector<uint16_t> words(bytes.size() / 2);  // an odd last byte is no word
    TByteReader r(bytes);
    for (uint16_t& w : words) w = r.u16le();
    return words;
}

void LogHeader(const TLevelHeader& h) {
    for (int p = 0; p < 3; ++p)
        LogWriteLine("Plane " + std::to_string(p) + " Offset: $" +
                     HexString(h.PlaneOffsets[static_cast<size_t>(p)], 8));
    for (int p = 0; p < 3; ++p)
        LogWriteLine("Plane " + std::to_string(p) + " Size: " + std::to_string(h.PlaneSizes[static_cast<size_t>(p)]));
    LogWriteLine("Map Width: " + std::to_string(h.Width));
    LogWriteLine("Map Height: " + std::to_string(h.Height));
    LogWriteLine("Map Name: " + h.Name());
}

// RLEW data (its length word first) into plane p; data without even the
// length word counts as length 0.
void RlewPlane(std::span<const uint16_t> rlew, uint16_t tag, int p, TLevelRead& read) {
    TLevel& level = read.Level;
    uint32_t expected = 2u * level.Width * level.Height;
    uint16_t r = rlew.empty() ? 0 : rlew[0];
    LogWriteLine("un-RLEW'd size: " + std::to_string(r) + " bytes");
    if (r != expected) {
        LogWriteLine("Hey, this can't be good: plane size should have been " + std::to_string(expected) + " bytes!");
        read.Warnings.push_back("Warning: Length of un-RLEW'd data for plane " + std::to_string(p) +
                                " doesn't match map size!");
    }
    if (!rlew.empty()) RlewExpand(rlew.subspan(1), tag, level.Planes[static_cast<size_t>(p)]);
}

const char* CarmackStop(TCarmackStatus status) {
    switch (status) {
        case TCarmackStatus::CodeEnded: return "the data ends";
        case TCarmackStatus::Overrun: return "a copy runs past the plane's end";
        case TCarmackStatus::BadCopy: return "a copy reaches outside the plane";
        case TCarmackStatus::Complete: break;
    }
    return "";
}

// Plane p from the bytes at its offset to the end of the file.
void DecodePlane(TBytes at, const TLevelHeader& h, int p, TMapEncoding enc, uint16_t tag, const THuffTree* dict,
                 TLevelRead& read) {
    if (enc == TMapEncoding::RlewOnly) {
        const size_t stored = h.PlaneSizes[static_cast<size_t>(p)] / 2 * 2;
        RlewPlane(Words(at.first(std::min(at.size(), stored))), tag, p, read);
        return;
    }
    uint32_t start = Millisecs();
    // The unsigned 16-bit length that starts a Carmack or Huffman plane; a
    // plane whose offset lies at or past the end of the file has length 0.
    TByteReader r(at);
    const uint16_t length = r.u16le();
    const TBytes code = at.subspan(std::min<size_t>(at.size(), 2));
    if (enc == TMapEncoding::Carmack) {
        LogWriteLine("un-carmackized size: " + std::to_string(length) + " bytes");
        std::vector<uint16_t> buffer(length / 2, 0);
        // The code is read as far as it needs, not bounded by the stored size.
        const TCarmackResult carmack =
            CarmackExpand(code.first(std::min(code.size(), CarmackMaxCodeBytes(buffer.size()))), buffer);
        LogWriteLine("un-carmackizing took " + std::to_string(Millisecs() - start) + " ms.");
        if (carmack.Status != TCarmackStatus::Complete) {
            // The words after the stop stay 0: the plane is cut short there.
            LogWriteLine("Hey, this can't be good: un-carmackizing stopped after " + std::to_string(carmack.Words) +
                         " of " + std::to_string(buffer.size()) + " words (" + CarmackStop(carmack.Status) + ")!");
            read.Warnings.push_back("Warning: Carmack data for plane " + std::to_string(p) +
                                    " is damaged, the plane is cut short!");
        }
        RlewPlane(buffer, tag, p, read);
        return;
    }
    LogWriteLine("un-huffmanized size: " + std::to_string(length) + " bytes");
    // As far as the code reaches, not bounded by the stored size.
    std::vector<uint8_t> expanded(length);
    expanded.resize(HuffExpand(code, expanded, *dict));
    const std::vector<uint16_t> words = Words(expanded);
    LogWriteLine("un-huffmanizing took " + std::to_string(Millisecs() - start) + " ms.");
    RlewPlane(words, tag, p, read);
}

constexpr const char* kNoDictionary = "a Huffman-coded map file needs its dictionary";

template <typename T>
TOutcome<T> Refuse(std::string why) {
    LogWriteLine("ERROR: " + why);
    return TOutcome<T>::Fail(std::move(why));
}

}  // namespace

TOutcome<TLevelRead> ReadLevel(std::span<const uint8_t> file, const TMaphead& head, TMapEncoding enc,
                               const THuffTree* dict, uint8_t level, std::string_view location) {
    if (enc == TMapEncoding::Huffman && !dict) return TOutcome<TLevelRead>::Fail(kNoDictionary);
    LogWriteLine("");
    LogWriteLine("Reading map entry " + std::to_string(level) + " from \"" + std::string(location) + "\"...");

    int64_t offset = level < head.LevelOffsets.size() ? head.LevelOffsets[level] : -1;
    std::vector<uint8_t> headerBytes;
    if (offset >= 0 && offset < static_cast<int64_t>(file.size())) {
        const TBytes at = From(file, offset);
        if (enc == TMapEncoding::Huffman) {
            headerBytes.assign(kLevelHeaderSize, 0);
            headerBytes.resize(HuffExpand(at, headerBytes, *dict));
        } else {
            const TBytes header = at.first(std::min(at.size(), kLevelHeaderSize));
            headerBytes.assign(header.begin(), header.end());
        }
    }
    TLevelHeader h;
    if (!ParseLevelHeader(headerBytes, h))
        return Refuse<TLevelRead>("No level header at position $" + HexString(offset, 8) + ", map not loaded!");
    LogHeader(h);
    // A header read from the wrong place (the offset of a missing level)
    // gives sizes no plane can have; refusing it keeps the caller's level.
    uint32_t cells = uint32_t{h.Width} * h.Height;
    if (cells == 0 || cells > kMaxLevelCells)
        return Refuse<TLevelRead>("Map size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                                  " is implausible, map not loaded!");

    TLevelRead read;
    read.Level.Width = h.Width;
    read.Level.Height = h.Height;
    read.Level.Name = h.Name();
    for (int p = 0; p < 3; ++p) {
        read.Level.Planes[static_cast<size_t>(p)].assign(cells, 0);
        int32_t planeOffset = h.PlaneOffsets[static_cast<size_t>(p)];
        if (planeOffset < 1) continue;
        LogWriteLine("Reading plane " + std::to_string(p) + "...");
        DecodePlane(From(file, planeOffset), h, p, enc, head.RLEW_Flag, dict, read);
    }
    LogWriteLine("Done. Map is loaded.");
    return read;
}

TOutcome<TLevelRead> ReadMapLevel(const TMapSetBytes& set, uint8_t level, std::string_view location) {
    const TMaphead head = QUILL_TRY(ParseMaphead(set.Maphead));
    return ReadLevel(set.Gamemaps, head, set.Encoding, set.Dictionary, level, location);
}

TOutcome<TMapSetRead> ReadMapSet(const TMapSetBytes& set, std::string_view location) {
    const TMaphead head = QUILL_TRY(ParseMaphead(set.Maphead));
    if (set.Encoding == TMapEncoding::Huffman && !set.Dictionary) return TOutcome<TMapSetRead>::Fail(kNoDictionary);
    TMapSetRead out;
    out.Levels.resize(kLevelSlots);
    for (int32_t l = 0; l < kLevelSlots; ++l) {
        if (!UsableLevel(head, l)) continue;
        const std::string name = "level " + std::to_string(l) + ": ";
        auto read = ReadLevel(set.Gamemaps, head, set.Encoding, set.Dictionary, static_cast<uint8_t>(l), location);
        if (!read) return TOutcome<TMapSetRead>::Fail(name + read.error());
        for (const std::string& w : read->Warnings) out.Warnings.push_back(name + w);
        out.Levels[static_cast<size_t>(l)] = std::move(read->Level);
    }
    return out;
}
