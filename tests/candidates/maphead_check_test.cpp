// Map header candidates against a map file built by the map writer: a
// header whose levels decode is taken; one whose plane runs past the end of
// the map file is refused, however well the other levels decode.
#include <gtest/gtest.h>

#include "candidates/maphead_check.h"
#include "maps/map_writer.h"
#include "streams/byte_reader.h"

namespace {

TMapSetFiles TwoLevels(TMapEncoding encoding) {
    std::vector<std::optional<TLevel>> levels(kLevelSlots);
    for (int n : {0, 1}) {
        TLevel level;
        level.Width = 6;
        level.Height = 5;
        level.Name = "Level";
        for (auto& plane : level.Planes) plane.assign(30, static_cast<uint16_t>(n + 1));
        levels[static_cast<size_t>(n)] = level;
    }
    return BuildMapSet(levels, 0xABCD, encoding).value();
}

TEST(MapheadCheck, APlaneRunningPastTheMapFilesEndIsRefused) {
    for (TMapEncoding encoding : {TMapEncoding::Carmack, TMapEncoding::RlewOnly}) {
        const bool carmackized = encoding == TMapEncoding::Carmack;
        TMapSetFiles files = TwoLevels(encoding);
        const TCandidateVerdict whole = CheckMapheadBytes(files.Maphead, files.Gamemaps, carmackized);
        EXPECT_TRUE(whole.Valid) << whole.Reason;
        EXPECT_EQ(whole.Score, 2);

        // Level 1's header (offsets of planes 0..2, then their u16 sizes):
        // plane 2 made one byte longer than what is left of the file.
        const int32_t header = TByteReader(files.Maphead, 2 + 4).s32le();
        const int32_t plane2 = TByteReader(files.Gamemaps, static_cast<size_t>(header) + 8).s32le();
        const auto size = static_cast<uint16_t>(files.Gamemaps.size() - static_cast<size_t>(plane2) + 1);
        files.Gamemaps[static_cast<size_t>(header) + 16] = static_cast<uint8_t>(size);
        files.Gamemaps[static_cast<size_t>(header) + 17] = static_cast<uint8_t>(size >> 8);
        const TCandidateVerdict past = CheckMapheadBytes(files.Maphead, files.Gamemaps, carmackized);
        EXPECT_FALSE(past.Valid);
        EXPECT_EQ(past.Reason, "level 1: plane 2 lies outside the map file");
    }
}

}  // namespace
