// Reading an edited audio export back: the "CHUNK n NAME.BIN" files of any
// chunk, for music "CHUNK n NAME.IMF" or ".WLF" (an IMF file of type 0 or
// 1), and for a PC speaker sound "CHUNK n NAME.WAV", a recording made into
// the sound's steps (audio/pc_sound_from_wav.h). Each name is read with or
// without the chunk's name (names/audio_names.h), as the same chunk. A file
// that still holds what the export wrote changes nothing; a chunk without a
// file keeps its bytes.
#pragma once

#include <string>
#include <vector>

#include "audio/audio_archive.h"
#include "audio/audio_layouts.h"
#include "base/outcome.h"

struct TAudioEdits {
    TAudioReplacements Chunks;         // the changed chunks' new content
    std::vector<std::string> Changed;  // the files that changed them, in chunk order
};

// Whether the import makes chunks of the kind from their "CHUNK n.WAV"
// (PC speaker sounds; else a WAV is only the rendering to listen to, and
// one that changed is refused by the way back).
bool AudioImportReadsWav(TAudioKind kind);

// Fails naming the file: a name "CHUNK n" of a chunk the archive does not
// have or with a name that is not the chunk's, an unreadable file, a
// changed WAV file of an AdLib sound or a song (their BIN and IMF files are
// edited instead) or one that cannot become a PC speaker sound, a sound or
// song whose content cannot be played (its length beyond its bytes, too
// long, a song's length not whole 4-byte events, an AdLib instrument
// without any sustain), an IMF file shorter than its count or too long for
// the game's 16-bit length, or two files of one chunk that were both
// changed, differently.
TOutcome<TAudioEdits> ReadAudioEdits(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                     const std::string& dir);
