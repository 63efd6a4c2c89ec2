#include "audio/audio_summary.h"

std::array<TAudioKindCount, 5> CountAudioKinds(const TAudioArchive& archive,
                                               const std::optional<TAudioLayout>& layout) {
    std::array<TAudioKindCount, 5> counts{};
    for (int32_t chunk = 0; chunk < archive.ChunkCount(); ++chunk) {
        TAudioKindCount& c = counts[static_cast<size_t>(ChunkKind(layout, chunk))];
        ++c.Chunks;
        if (archive.Head.HasData(chunk)) ++c.WithData;
    }
    return counts;
}
