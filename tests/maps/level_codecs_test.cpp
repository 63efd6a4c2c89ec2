#include <gtest/gtest.h>

#include <random>

#include "reference_decoders.h"
#include "maps/level_codecs.h"
#include "maps/level_encoders.h"

namespace {
constexpr uint16_t T = 0xABCD;  // RLEW tag

std::vector<uint16_t> Rlew(const std::vector<uint16_t>& code, size_t planeSize) {
    std::vector<uint16_t> plane(planeSize, 0);
    RlewExpand(code, T, plane);
    return plane;
}

// Carmack code from words and single bytes written in order.
struct TCode {
    std::vector<uint8_t> Bytes;
    TCode& w(uint16_t v) {
        Bytes.push_back(static_cast<uint8_t>(v));
        Bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    TCode& b(uint8_t v) {
        Bytes.push_back(v);
        return *this;
    }
};
}  // namespace

TEST(Rlew, Expands) {
    struct TCase {
        const char* What;
        std::vector<uint16_t> Code;  // without the length word
        size_t PlaneSize;
        std::vector<uint16_t> Plane;
    };
    const TCase cases[] = {
        {"a run between words", {7, T, 3, 9, 8}, 6, {7, 9, 9, 9, 8, 0}},
        {"ends right after the tag", {7, T}, 3, {7, 0, 0}},
        {"ends after tag and count", {7, T, 5}, 3, {7, 0, 0}},
        {"output beyond the plane is dropped", {1, T, 9, 2, 3}, 4, {1, 2, 2, 2}},
        {"a run of 0 writes nothing", {T, 0, 5, 6}, 2, {6, 0}},
        {"the tag as a value", {T, 2, T}, 2, {T, T}},
    };
    for (const TCase& c : cases) EXPECT_EQ(Rlew(c.Code, c.PlaneSize), c.Plane) << c.What;
}

TEST(Carmack, Expands) {
    struct TCase {
        const char* What;
        std::vector<uint8_t> Code;
        size_t Words;
        std::vector<uint16_t> Out;
        TCarmackStatus Status;
    };
    const TCase cases[] = {
        {"near escape", TCode().w(0xA700).b(0x12).Bytes, 1, {0xA712}, TCarmackStatus::Complete},
        {"far escape", TCode().w(0xA800).b(0x34).Bytes, 1, {0xA834}, TCarmackStatus::Complete},
        {"near copy repeats when distance < count",
         TCode().w(5).w(6).w(0xA703).b(2).Bytes,
         5,
         {5, 6, 5, 6, 5},
         TCarmackStatus::Complete},
        {"far copy of words 1 and 2",
         TCode().w(8).w(5).w(6).w(0xA802).w(1).Bytes,
         5,
         {8, 5, 6, 5, 6},
         TCarmackStatus::Complete},
        {"count overruns the buffer: nothing of the copy",
         TCode().w(5).w(6).w(0xA703).b(2).Bytes,
         4,
         {5, 6, 0, 0},
         TCarmackStatus::Overrun},
        {"near copy from before the start",
         TCode().w(5).w(0xA702).b(3).w(9).Bytes,
         4,
         {5, 0, 0, 0},
         TCarmackStatus::BadCopy},
        {"far copy from beyond the end", TCode().w(5).w(0xA802).w(3).Bytes, 4, {5, 0, 0, 0}, TCarmackStatus::BadCopy},
        {"code ends inside a copy", TCode().w(5).w(0xA802).b(1).Bytes, 4, {5, 0, 0, 0}, TCarmackStatus::CodeEnded},
        {"code ends inside a word", TCode().w(5).b(1).Bytes, 2, {5, 0}, TCarmackStatus::CodeEnded},
        {"reads no more than it needs", TCode().w(1).w(2).w(3).Bytes, 2, {1, 2}, TCarmackStatus::Complete},
    };
    for (const TCase& c : cases) {
        std::vector<uint16_t> out(c.Words, 0);
        TCarmackResult r = CarmackExpand(c.Code, out);
        EXPECT_EQ(out, c.Out) << c.What;
        EXPECT_EQ(r.Status, c.Status) << c.What;
    }
}

// Encode with the test encoders and decode: planes with long runs, repeated
// rows (far and near copies), words that look like Carmack or RLEW tags.
TEST(LevelCodecs, RoundTrip) {
    std::mt19937 rng(3);
    for (int round = 0; round < 30; ++round) {
        size_t w = 1 + rng() % 80, h = 1 + rng() % 60;
        std::vector<uint16_t> plane(w * h);
        for (size_t i = 0; i < plane.size(); ++i) {
            switch (rng() % 6) {
                case 0: plane[i] = static_cast<uint16_t>(rng()); break;
                case 1: plane[i] = static_cast<uint16_t>(0xA700 + rng() % 0x200); break;  // looks like a tag
                case 2: plane[i] = T; break;
                case 3: plane[i] = i >= w ? plane[i - w] : 1; break;  // the row above
                default: plane[i] = i ? plane[i - 1] : 0; break;      // a run
            }
        }
        auto rlew = RlewCompress(plane, T).value();
        ASSERT_EQ(rlew[0], 2 * plane.size());
        const TCarmackOptions options[] = {{true, true}, {true, false}, {false, true}};
        for (const TCarmackOptions& opt : options) {
            auto code = CarmackCompress(rlew, opt).value();
            ASSERT_EQ(code[0] | (code[1] << 8), 2 * rlew.size());
            std::vector<uint16_t> buffer(rlew.size());
            TCarmackResult r = CarmackExpand(std::span(code).subspan(2), buffer);
            ASSERT_EQ(r.Status, TCarmackStatus::Complete);
            ASSERT_EQ(r.BytesRead, code.size() - 2);
            ASSERT_EQ(buffer, rlew);
        }
        std::vector<uint16_t> out(plane.size(), 0);
        EXPECT_EQ(RlewExpand(std::span(rlew).subspan(1), T, out), plane.size());
        ASSERT_EQ(out, plane) << "round " << round;
    }
}

// Counts the near and far copies of Carmack code (after its length word).
std::pair<int, int> CountCopies(const std::vector<uint8_t>& code) {
    int nearCopies = 0, farCopies = 0;
    for (size_t i = 2; i + 1 < code.size();) {
        uint8_t count = code[i], tag = code[i + 1];
        i += 2;
        if (tag == 0xA7) i += 1, nearCopies += count > 0;
        if (tag == 0xA8) i += count > 0 ? 2 : 1, farCopies += count > 0;
    }
    return {nearCopies, farCopies};
}

TEST(LevelCodecs, EncoderMakesBothCopyKinds) {
    // A 40-word row, then the row 300 words back repeated: near copies for
    // the first, only far copies reach the second.
    std::vector<uint16_t> words;
    for (int rep = 0; rep < 20; ++rep)
        for (uint16_t k = 0; k < 40; ++k) words.push_back(static_cast<uint16_t>(k * 7 + rep * 1000));
    for (int rep = 0; rep < 3; ++rep) words.insert(words.end(), words.begin(), words.begin() + 40);
    auto [nearCopies, farCopies] = CountCopies(CarmackCompress(words).value());
    EXPECT_GT(nearCopies, 0);
    EXPECT_GT(farCopies, 0);
    EXPECT_EQ(CountCopies(CarmackCompress(words, {false, true}).value()).first, 0);
    EXPECT_EQ(CountCopies(CarmackCompress(words, {true, false}).value()).second, 0);
}

// The fast expansions against the plain ones on random code rich in copy
// words, short distances and runs, including code that breaks off anywhere.
TEST(LevelCodecs, MatchThePlainExpansions) {
    std::mt19937 rng(5);
    for (int round = 0; round < 3000; ++round) {
        size_t n = rng() % 300;
        std::vector<uint8_t> code;
        while (code.size() < rng() % 400) {
            auto put = [&](unsigned v) { code.push_back(static_cast<uint8_t>(v)); };
            switch (rng() % 5) {
                case 0:  // near copy: count, tag, distance
                    put(rng() % 12), put(0xA7), put(rng() % 12);
                    break;
                case 1:  // far copy: count, tag, word index (mostly below 256)
                    put(rng() % 12), put(0xA8), put(rng() % 40), put(rng() % 8 ? 0 : 1);
                    break;
                default:  // a literal word
                    put(rng()), put(rng() % 4 ? rng() % 3 : rng());
                    break;
            }
        }
        std::vector<uint16_t> fast(n, 0);
        CarmackExpand(code, fast);
        ASSERT_EQ(fast, CarmackExpandReference(code, n)) << "round " << round;

        // The same bytes as RLEW code with a tag among small values.
        auto words = BytesToWords(code);
        for (auto& w : words) w = rng() % 5 == 0 ? T : static_cast<uint16_t>(w % 23);
        std::vector<uint16_t> plane(n, 0);
        RlewExpand(words, T, plane);
        ASSERT_EQ(plane, RlewExpandReference(words, T, n)) << "round " << round;
    }
}

namespace {
uint64_t CostOf(const std::vector<uint16_t>& rlew, const TByteCosts& costs) {
    uint64_t sum = 0;
    for (uint8_t b : WordsToBytes(rlew)) sum += costs[b];
    return sum;
}

TByteCosts Uniform(uint32_t bits) {
    TByteCosts c;
    c.fill(bits);
    return c;
}
}  // namespace

// The cheapest RLEW data by byte costs: runs of 3 become runs when the tag
// and the count cost less than the words, runs of 4 stay literal when the
// tag costs more, a run whose count codes badly is split, and a tag word is
// always a run whatever it costs.
TEST(LevelCodecs, CheapestRlewFollowsTheByteCosts) {
    const uint16_t v = 0x0505;
    TByteCosts cheapTag = Uniform(20);
    cheapTag[0xAB] = cheapTag[0xCD] = cheapTag[0x03] = cheapTag[0x00] = 1;
    TByteCosts dearTag = Uniform(1);
    dearTag[0xAB] = dearTag[0xCD] = 30;
    TByteCosts dearSeven = Uniform(8);
    dearSeven[0x07] = 200;
    struct TCase {
        const char* What;
        std::vector<uint16_t> Plane;
        TByteCosts Costs;
        std::vector<uint16_t> Expected;  // empty: only checked for its cost
    };
    const TCase cases[] = {
        {"run of 3 as a run", {1, v, v, v}, cheapTag, {8, 1, T, 3, v}},
        {"run of 4 as literals", {v, v, v, v}, dearTag, {8, v, v, v, v}},
        {"tag word", {T, 2}, dearTag, {4, T, 1, T, 2}},
        // 2000 = 0x07D0: its high byte costs 200, a split into two counts
        // without it costs far less.
        {"long run split", std::vector<uint16_t>(2000, 0x0101), dearSeven, {}},
        {"uniform costs: the usual encoding",
         {1, 1, 1, 2, 2, 2, 2, T, 3},
         Uniform(8),
         {18, 1, 1, 1, T, 4, 2, T, 1, T, 3}},
    };
    for (const TCase& c : cases) {
        auto rlew = RlewCompressCheapest(c.Plane, T, c.Costs).value();
        ASSERT_EQ(rlew[0], 2 * c.Plane.size()) << c.What;
        EXPECT_EQ(Rlew(std::vector<uint16_t>(rlew.begin() + 1, rlew.end()), c.Plane.size()), c.Plane) << c.What;
        if (!c.Expected.empty()) {
            EXPECT_EQ(rlew, c.Expected) << c.What;
        }
        EXPECT_LE(CostOf(rlew, c.Costs), CostOf(RlewCompress(c.Plane, T).value(), c.Costs)) << c.What;
    }
    auto split = RlewCompressCheapest(cases[3].Plane, T, dearSeven).value();
    EXPECT_EQ(split.size(), 7u);
    EXPECT_LT(CostOf(split, dearSeven), CostOf(RlewCompress(cases[3].Plane, T).value(), dearSeven) - 100);
}

// Random planes and random byte costs: the cheapest data expands to the
// plane and never costs more than the usual encoding.
TEST(LevelCodecs, CheapestRlewRoundTrips) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint16_t> plane(1 + rng() % 3000);
        for (size_t i = 0; i < plane.size(); ++i) {
            switch (rng() % 4) {
                case 0: plane[i] = static_cast<uint16_t>(rng() % 4); break;
                case 1: plane[i] = T; break;
                default: plane[i] = i ? plane[i - 1] : 0; break;
            }
        }
        TByteCosts costs;
        for (auto& c : costs) c = 1 + rng() % 16;
        auto rlew = RlewCompressCheapest(plane, T, costs).value();
        ASSERT_EQ(Rlew(std::vector<uint16_t>(rlew.begin() + 1, rlew.end()), plane.size()), plane) << round;
        EXPECT_LE(CostOf(rlew, costs), CostOf(RlewCompress(plane, T).value(), costs)) << round;
    }
    EXPECT_FALSE(RlewCompressCheapest(std::vector<uint16_t>(kMaxCodedWords + 1), T, Uniform(8)));
}
