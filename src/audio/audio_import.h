// Reading an edited audio export back: the "CHUNK n.BIN" files of any chunk
// and, for music, "CHUNK n.IMF" or "CHUNK n.WLF" (an IMF file of type 0 or
// 1). A file that still holds what the export wrote changes nothing; a
// chunk without a file keeps its bytes. The WAV files are not read back.
#pragma once

#include <string>
#include <vector>

#include "audio/audio_archive.h"
#include "audio/audio_layouts.h"
#include "base/outcome.h"

struct TAudioEdits {
    TAudioReplacements Chunks;          // the changed chunks' new content
    std::vector<std::string> Changed;   // the files that changed them, in chunk order
};

// Whether the import makes chunks of the kind from their "CHUNK n.WAV"
// (else a WAV is only the rendering to listen to, and one that changed is
// refused by the way back).
bool AudioImportReadsWav(TAudioKind kind);

// Fails naming the file: a name "CHUNK n" of a chunk the archive does not
// have, an unreadable file, a sound or song whose content cannot be played
// (its length beyond its bytes, too long, a song's length not whole 4-byte
// events, an AdLib instrument without any sustain), an IMF file shorter than its
// count or too long for the game's 16-bit length, or a BIN and an IMF file
// of one song that were both changed.
Outcome<TAudioEdits> ReadAudioEdits(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                    const std::string& dir);
