// Writes a page file again with some of its pages replaced: walls and
// sprites by page, digitised sounds by their number in the sound table.
//
// Every page keeps its number and its bytes unless it is replaced; the page
// table, and the sound table (the last page: each sound's first page,
// counted from the first sound page, and its length) follow the new pages.
// A sound of a new length takes as many pages of 4096 bytes as it needs
// (the last one the rest), so the sound pages after it, and their entries in
// the sound table, move up or down; the first sprite and sound pages stay.
//
// In the file, every page stays at its offset unless the pages before it
// grew past it; a page that has to move goes right after the one before it,
// on the file's own alignment (the shipped files put each page on a 512-byte
// boundary), so a page that grew pushes the ones after it on only until a
// gap (the space a shrunk page left) takes them back to their places. The
// bytes between pages kept in place, and after the last one, stay as they
// were.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "pagefile/vswap.h"
#include "base/outcome.h"

struct TPageFileChanges {
    std::map<int, std::vector<uint8_t>> Pages;   // wall or sprite page -> its new bytes
    std::map<int, std::vector<uint8_t>> Sounds;  // sound number -> its new 8-bit samples

    bool empty() const { return Pages.empty() && Sounds.empty(); }
};

// `file` is the whole page file and `vswap` what LoadVSwap read of it.
// Without changes the file comes back as it was. Refused: a page or sound
// number outside its range, a page above 4096 bytes, a sound without
// samples or above 65535 bytes (the sound table's width), a changed sound
// whose pages run past the sound pages or are shared with another sound,
// and a file that would grow past 64 MiB (a damaged page table whose pages
// all point at the same bytes).
TOutcome<std::vector<uint8_t>> RebuildVSwap(std::span<const uint8_t> file, const TVSwap& vswap,
                                            const TPageFileChanges& changes);
