/*
 * Tries a song's own name first; a chunk that is no song, cannot be parsed or carries no name gets
 * the layout's.
 */
#include "audio/chunk_name.h"

#include "audio/music.h"

std::string AudioChunkName(const std::optional<TAudioLayout>& layout, int32_t chunk, std::span<const uint8_t> bytes) {
    if (ChunkKind(layout, chunk) == TAudioKind::Music)
        if (auto music = ParseMusic(bytes, layout->MusicHz))
            if (std::string own = SongOwnName(*music); !own.empty()) return own;
    return SourceChunkName(layout, chunk);
}
