// The two word-level compressions of TED5 map planes, as pure functions over
// word and byte views.
//
// Carmack: a stream of 16-bit little-endian words. A word whose high byte is
// 0xA7 is a near copy: its low byte is a count c; with c > 0 a distance byte d
// follows and the c words from d words back are copied, word by word (so a
// distance below the count repeats). A word with high byte 0xA8 is a far copy:
// with c > 0 a word o follows and the c words from index o of the output are
// copied. With c = 0 one byte b follows and the word 0xA700 + b (or 0xA800 +
// b) stands for itself. Any other word is itself.
//
// RLEW: the first word is the expanded length in bytes; then a word equal to
// the map header's tag starts a run (tag, count, value); any other word is
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class TCarmackStatus {
    Complete,   // the output is full
    CodeEnded,  // the code ran out first
    Overrun,    // a copy's count exceeded what is left of the output
    BadCopy,    // a copy from before the start of the output or from beyond its end
};

struct TCarmackResult {
    size_t Words = 0;  // output words written
    size_t BytesRead = 0;
    TCarmackStatus Status = TCarmackStatus::Complete;
};

// Expands into `out` (which the caller zeroes); stops at the first copy that
// does not fit, keeping the words written before it.
TCarmackResult CarmackExpand(std::span<const uint8_t> code, std::span<uint16_t> out);

// The most code bytes an expansion into n words can read: 4 bytes per word
// (a far copy of one word).
constexpr size_t CarmackMaxCodeBytes(size_t words) { return 4 * words; }

// Expands RLEW code (without its leading length word) into `plane`, which
// the caller zeroes: output beyond the plane is dropped, a run cut off by the
// end of the code writes nothing, output that falls short leaves the rest 0.
// Returns the number of values the code stood for (written or not).
uint64_t RlewExpand(std::span<const uint16_t> code, uint16_t tag, std::span<uint16_t> plane);
