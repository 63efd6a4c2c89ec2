// The files of a game's sound: the audio archive, its header and, for a
// Huffman-coded archive, its dictionary, all beside the map file and named
// after its suffix in any case on disk (names/audio_names.h), or by the
// game's own names of them. Catacomb 3-D ships none of them.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_archive.h"
#include "base/outcome.h"

// The largest archive read (the games' are a few hundred kilobytes).
constexpr int64_t kMaxAudioArchiveBytes = int64_t{64} << 20;

struct TAudioFiles {
    bool Huffman = false;
    // The game's names of the three files (Dict "" for stored chunks).
    std::string ArchiveName, HeadName, DictName;
    // The paths found beside the map file; "" for a missing file.
    std::string ArchivePath, HeadPath, DictPath;

    bool HasArchive() const { return !ArchivePath.empty(); }
};

// dir ends in "/"; suffix is the one the game's files take ("." and upper
// case). own maps the stem of a usual name ("AUDIO") to the game's own name
// of that file ("KDREAMS.AUD"), which is looked for when the usual name is
// not there. HasArchive() is false when the game has no audio archive.
TAudioFiles FindAudioFiles(const std::string& dir, const std::string& suffix,
                           const std::map<std::string, std::string>& own = {});

// The file's bytes, failing with its path for a missing, unreadable or
// oversized file.
TOutcome<std::vector<uint8_t>> ReadAudioFile(const std::string& path, int64_t limit);

// The archive of the files found, the header and dictionary taken from the
// given bytes where a file is missing (a game that keeps them in its
// executable). Fails naming the file that is missing or damaged.
TOutcome<TAudioArchive> LoadAudioArchive(const TAudioFiles& files, std::span<const uint8_t> headInstead = {},
                                         std::span<const uint8_t> dictInstead = {});
