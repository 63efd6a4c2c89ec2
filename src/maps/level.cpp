/*
 * Loads one level by undoing its compressions in the reverse order of encoding. The public entry
 * points check their arguments and choose an encoding, then Load finds the header through the map
 * head's offset table and takes the size and plane offsets from it. For each stored plane,
 * DecodePlane removes the Carmack or Huffman layer, if there is one, and RlewPlane expands the
 * words into the map. Warnings gather in one TLevelLoad along the way, and a rejected header ends
 * the load before any plane is read.
 */
#include "maps/level.h"

#include <algorithm>

#include "config/log.h"
#include "maps/level_codecs.h"
#include "maps/level_header.h"
#include "platform/process.h"
#include "streams/byte_reader.h"
#include "streams/hex.h"
#include "streams/memory_stream.h"

namespace {

// The layer outside RLEW. Huffman covers the level header as well; with the other two the header
// is stored plain.
enum class Encoding { Carmack, RlewOnly, Huffman };

std::vector<uint16_t> Words(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> words(bytes.size() / 2);  // an odd last byte is no word
    ByteReader r(bytes);
    for (uint16_t& w : words) w = r.u16le();
    return words;
}

void LogHeader(const TLevelHeader& h) {
    for (int p = 0; p < 3; ++p)
        LogWriteLine("Plane " + std::to_string(p) + " Offset: $" + HexString(h.PlaneOffsets[static_cast<size_t>(p)], 8));
    for (int p = 0; p < 3; ++p)
        LogWriteLine("Plane " + std::to_string(p) + " Size: " + std::to_string(h.PlaneSizes[static_cast<size_t>(p)]));
    LogWriteLine("Map Width: " + std::to_string(h.Width));
    LogWriteLine("Map Height: " + std::to_string(h.Height));
    LogWriteLine("Map Name: " + h.Name());
}

// RLEW data (its length word first) into plane p; a source without even the
// length word counts as length 0.
void RlewPlane(std::span<const uint16_t> rlew, uint16_t tag, int p, TGalaxyMap& map, TLevelLoad& load) {
    // Load admits at most 32767 cells, so this is at most 65534 and can match a 16-bit length; a
    // 64 x 64 level expects 8192.
    uint32_t expected = 2u * map.Width * map.Height;
    uint16_t r = rlew.empty() ? 0 : rlew[0];
    LogWriteLine("un-RLEW'd size: " + std::to_string(r) + " bytes");
    // A mismatch only warns. Expansion goes on, since RlewExpand drops what exceeds the plane and
    // leaves a shortfall at 0.
    if (r != expected) {
        LogWriteLine("Hey, this can't be good: plane size should have been " + std::to_string(expected) + " bytes!");
        load.Messages.push_back(
            {"Warning: Length of un-RLEW'd data for plane " + std::to_string(p) + " doesn't match map size!", false});
    }
    if (!rlew.empty()) RlewExpand(rlew.subspan(1), tag, map.Planes[static_cast<size_t>(p)]);
}

// Reads the unsigned 16-bit length that starts a Carmack or Huffman plane;
// a plane whose offset lies at or past the end of the file has length 0.
uint16_t ReadLength(Stream& in) {
    auto b = ReadUpTo(in, 2);
    return ByteReader(b).u16le();  // 0 when fewer than 2 bytes
}

// Wording for the log line about an expansion that stopped early; Complete gives an empty text.
const char* CarmackStop(CarmackStatus status) {
    switch (status) {
        case CarmackStatus::CodeEnded: return "the data ends";
        case CarmackStatus::Overrun: return "a copy runs past the plane's end";
        case CarmackStatus::BadCopy: return "a copy reaches outside the plane";
        case CarmackStatus::Complete: break;
    }
    return "";
}

// The stream must already stand at the plane's start. Only the RLEW-only path uses the header's
// plane size; the others take their length from the stream. `dict` may be null unless the encoding
// is Huffman.
void DecodePlane(Stream& in, const TLevelHeader& h, int p, Encoding enc, uint16_t tag, const THuffTree* dict,
                 TGalaxyMap& map, TLevelLoad& load) {
    if (enc == Encoding::RlewOnly) {
        // Rounds an odd size down to whole words, so 101 reads 100 bytes.
        auto bytes = ReadUpTo(in, h.PlaneSizes[static_cast<size_t>(p)] / 2 * 2);
        RlewPlane(Words(bytes), tag, p, map, load);
        return;
    }
    uint32_t start = Millisecs();
    uint16_t length = ReadLength(in);
    if (enc == Encoding::Carmack) {
        LogWriteLine("un-carmackized size: " + std::to_string(length) + " bytes");
        // The length counts the RLEW data with its own length word, not the finished plane. A
        // length of 10 gives 5 words and reads at most 20 code bytes. The zero fill is what
        // CarmackExpand requires.
        std::vector<uint16_t> buffer(length / 2, 0);
        // The code is read as far as it needs, not bounded by the stored size.
        auto code = ReadUpTo(in, static_cast<int64_t>(CarmackMaxCodeBytes(buffer.size())));
        const CarmackResult carmack = CarmackExpand(code, buffer);
        LogWriteLine("un-carmackizing took " + std::to_string(Millisecs() - start) + " ms.");
        if (carmack.status != CarmackStatus::Complete) {
            // The words after the stop stay 0: the plane is cut short there.
            LogWriteLine("Hey, this can't be good: un-carmackizing stopped after " + std::to_string(carmack.words) +
                         " of " + std::to_string(buffer.size()) + " words (" + CarmackStop(carmack.status) + ")!");
            load.Messages.push_back(
                {"Warning: Carmack data for plane " + std::to_string(p) + " is damaged, the plane is cut short!",
                 false});
        }
        // The whole buffer goes on even after an early stop. If not even the first word was
        // decoded, the RLEW length reads as 0 and a second warning follows.
        RlewPlane(buffer, tag, p, map, load);
        return;
    }
    LogWriteLine("un-huffmanized size: " + std::to_string(length) + " bytes");
    std::vector<uint16_t> words;
    if (auto out = CreateMemoryStream(length)) {  // none for length 0
        // The length is passed explicitly because the 16-bit one has already been read; -1 would
        // make HuffDecompress take a 32-bit length from the code itself.
        HuffDecompress(Source(in), Source(*out), *dict, length);
        words = Words(out->Bytes());
    }
    LogWriteLine("un-huffmanizing took " + std::to_string(Millisecs() - start) + " ms.");
    RlewPlane(words, tag, p, map, load);
}

TLevelLoad Error(const std::string& text) { return {nullptr, {{text, true}}}; }

TLevelLoad Load(const Source& source, const TMapheadPtr& maphead, const THuffTree* dict, uint8_t level,
                Encoding enc) {
    OpenedSource in(source, OpenMode::Read);
    if (!in) return UnreadableMapFile(source.Location());
    LogWriteLine("");
    LogWriteLine("Reading map entry " + std::to_string(level) + " from \"" + source.Location() + "\"...");

    // A level beyond the table gets -1 and so fails the range test below just like a bad offset,
    // leaving the header bytes empty.
    int64_t offset = level < maphead->LevelOffsets.size() ? maphead->LevelOffsets[level] : -1;
    std::vector<uint8_t> headerBytes;
    if (offset >= 0 && offset < in->Size()) {
        in->Seek(offset);
        if (enc == Encoding::Huffman) {
            auto header = CreateMemoryStream(kLevelHeaderSize);
            // The coded header has no length in front, so its fixed size is given.
            HuffDecompress(Source(*in), Source(*header), *dict, kLevelHeaderSize);
            headerBytes.assign(header->Bytes().begin(), header->Bytes().end());
        } else {
            headerBytes = ReadUpTo(*in, kLevelHeaderSize);
        }
    }
    TLevelHeader h;
    if (!ParseLevelHeader(headerBytes, h)) {
        LogWriteLine("ERROR: No level header at position $" + HexString(offset, 8) + ", map not loaded!");
        return {};
    }
    LogHeader(h);
    // A header read from the wrong place (the offset of a missing level)
    // gives sizes no plane can have; refusing it keeps the caller's level.
    uint32_t cells = uint32_t{h.Width} * h.Height;
    // The product of two 16-bit sizes cannot overflow 32 bits. 256 x 128 is refused: its 32768
    // cells need 65536 bytes, one more than a 16-bit length can hold.
    if (cells == 0 || cells > kMaxLevelCells) {
        LogWriteLine("ERROR: Map size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                     " is implausible, map not loaded!");
        return {};
    }

    TLevelLoad load;
    auto map = std::make_shared<TGalaxyMap>();
    map->Width = h.Width;
    map->Height = h.Height;
    map->Name = h.Name();
    for (int p = 0; p < 3; ++p) {
        // Sized before the offset is checked, so a plane that is not stored still has a zero for
        // every cell. RlewExpand also relies on the zeros.
        map->Planes[static_cast<size_t>(p)].assign(cells, 0);
        int32_t planeOffset = h.PlaneOffsets[static_cast<size_t>(p)];
        if (planeOffset < 1) continue;
        LogWriteLine("Reading plane " + std::to_string(p) + "...");
        // Each plane is sought by its own offset, so it does not matter how far decoding the
        // previous one read ahead.
        in->Seek(planeOffset);
        DecodePlane(*in, h, p, enc, maphead->RLEW_Flag, dict, *map, load);
    }
    LogWriteLine("Done. Map is loaded.");
    // Set last; the earlier returns leave the map null.
    load.Map = map;
    return load;
}

}  // namespace

TLevelLoad UnreadableMapFile(const std::string& location) {
    return Error("ERROR: Gamemaps not readable.\n" + location);
}

TLevelLoad LoadMap(const Source& source, const TMapheadPtr& maphead, uint8_t level, bool carmackized) {
    if (!maphead) return Error("ERROR: MapHead not loaded!");
    // The null dictionary is never touched, as neither encoding chosen here is Huffman.
    return Load(source, maphead, nullptr, level, carmackized ? Encoding::Carmack : Encoding::RlewOnly);
}

TLevelLoad LoadMapHuffman(const Source& source, const TMapheadPtr& maphead, const THuffTreePtr& dict,
                          uint8_t level) {
    if (!maphead) return Error("ERROR: MapHead not loaded!");
    if (!dict) return Error("ERROR: MapDict not loaded!");
    return Load(source, maphead, dict.get(), level, Encoding::Huffman);
}
