// What the executable scan reports, as data, and the verdict of trying one
// reported candidate by decoding with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A graphics header the scan found by the archive's size: its first entry,
// its length in bytes and its entry width (3 or 4).
struct TGraphHeadCandidate {
    int64_t Start = 0;
    int64_t Size = 0;
    int Width = 3;
};

// A byte range of the executable; Size 0 means none.
struct TExeRange {
    int64_t Pos = -1;
    int64_t Size = 0;
};

// Positions within one executable as read (unpacked when it was packed).
struct TScanCandidates {
    std::vector<TGraphHeadCandidate> GraphHeads;
    std::vector<int64_t> Mapheads;      // the RLEW tag's first byte
    std::vector<int64_t> Dictionaries;  // the first of the 1020 bytes
    // Audio headers the scan found by the audio archive's size.
    std::vector<TExeRange> AudioHeads;
};

// The outcome of decoding with one candidate. Score orders valid candidates
// of one kind (for a map header, the levels that decode cleanly).
struct TCandidateVerdict {
    bool Valid = false;
    int Score = 0;
    std::string Reason;  // why it was refused, or what it decoded
};
