#include <gtest/gtest.h>

#include <vector>

#include "exe/lzexe.h"
#include "graphics/palette_search.h"
#include "platform/stream.h"
#include "test_support.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The 16 EGA colours as 6-bit DAC levels (0x55 = 21, 0xAA = 42, 0xFF = 63).
const TBytes kEgaDac = {0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
                        21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

// A palette run: the EGA colours, then 240 further colours of level `fill`.
TBytes PaletteRun(uint8_t fill = 7) {
    TBytes run = kEgaDac;
    run.resize(kVgaPaletteBytes, fill);
    return run;
}

TBytes Concat(const TBytes& a, const TBytes& b) {
    TBytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(FindVgaPalette, Fixtures) {
    TBytes tooHigh = PaletteRun();
    tooHigh[767] = 64;  // a level the DAC cannot take: not a palette
    TBytes cut = PaletteRun();
    cut.pop_back();  // one byte short of a whole palette
    const TBytes junk(100, 0x90);

    struct TCase {
        const char* What;
        TBytes Bytes;
        std::optional<size_t> Found;
    } cases[] = {
        {"empty", {}, std::nullopt},
        {"no EGA colours", TBytes(2000, 5), std::nullopt},
        {"palette alone", PaletteRun(), 0},
        {"palette at the very end", Concat(junk, PaletteRun()), 100},
        {"run cut short by the end", Concat(junk, cut), std::nullopt},
        {"a value of 64 refuses the run", Concat(junk, tooHigh), std::nullopt},
        {"a refused run, then a good one", Concat(Concat(tooHigh, junk), PaletteRun()), 868},
        {"the EGA colours inside a refused run start no second match",
         Concat(Concat(kEgaDac, TBytes(10, 99)), PaletteRun()), 58},
    };
    for (const TCase& c : cases) EXPECT_EQ(FindVgaPalette(c.Bytes), c.Found) << c.What;
}

TEST(PaletteFromVgaDac, ScalesLevelsToEightBits) {
    TBytes dac = PaletteRun();
    dac[765] = 63, dac[766] = 0, dac[767] = 32;  // entry 255
    const TPalette p = PaletteFromVgaDac(dac);
    ASSERT_EQ(p.size(), 256u);
    const TPalette ega = EGAPalette();
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(p[i], ega[i]) << i;
    EXPECT_EQ(static_cast<uint32_t>(p[16]), 0xFF1C1C1Cu);   // level 7 -> 28
    EXPECT_EQ(static_cast<uint32_t>(p[255]), 0xFFFF0082u);  // 63, 0, 32 -> 255, 0, 130
    // A short run leaves the rest black.
    EXPECT_EQ(static_cast<uint32_t>(PaletteFromVgaDac(kEgaDac)[16]), 0xFF000000u);
}

// WOLF3D.EXE of Wolfenstein 3-D v1.4 shareware is LZEXE-packed; its palette
// lies in the unpacked image only.
TEST(FindVgaPalette, Wolf3dExecutable) {
    QUILL_NEEDS_DATA("wolf3d");
    const std::string exe = DataPath("wolf3d/WOLF3D.EXE");
    EXPECT_FALSE(FindVgaPalette(ReadFileBytes(exe))) << "the packed file hides it";
    TStreamPtr unpacked = OpenExecutable(exe);
    ASSERT_TRUE(unpacked);
    const TBytes image = ReadUpTo(*unpacked, unpacked->Size());
    const auto at = FindVgaPalette(image);
    ASSERT_TRUE(at);
    // In the data segment, 9216 header bytes + 239242 into the load image.
    EXPECT_EQ(*at, 248458u);
    const TPalette p = PaletteFromVgaDac(std::span(image).subspan(*at, kVgaPaletteBytes));
    EXPECT_EQ(static_cast<uint32_t>(p[25]), 0xFF717171u);   // the floor's grey, level 28
    EXPECT_EQ(static_cast<uint32_t>(p[255]), 0xFF9A008Au);  // levels 38, 0, 34
}

}  // namespace
