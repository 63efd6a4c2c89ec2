/*
 * Sorts the chunks of an audio archive by whether they hold something to play. AudioChunkContent
 * judges one chunk by expanding it and reading it as the kind its layout gives; CountAudioKinds
 * runs that over the whole archive and tallies the answers by kind. EmptyAudioChunkText words the
 * Empty tally, so its cases must follow what AudioChunkContent calls Empty.
 */
#include "audio/audio_summary.h"

#include <algorithm>

#include "audio/music.h"
#include "audio/sounds.h"

namespace {

// Wolfenstein 3-D's archive ends its digitised run with this signature
// where a sound would be.
constexpr uint8_t kIdMarker[] = {'!', 'I', 'D', '!'};

}  // namespace

TAudioContent AudioChunkContent(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                int32_t chunk) {
    // Asked before expanding, so a chunk without bytes is Empty and not Damaged.
    if (!archive.Head.HasData(chunk)) return TAudioContent::Empty;
    const TAudioKind kind = ChunkKind(layout, chunk);
    auto bytes = archive.Expand(chunk);
    if (!bytes) return TAudioContent::Damaged;
    switch (kind) {
        case TAudioKind::PcSpeaker: {
            auto sound = ParsePcSound(*bytes);
            if (!sound) return TAudioContent::Damaged;
            return sound->Steps.empty() ? TAudioContent::Empty : TAudioContent::Data;
        }
        case TAudioKind::AdLib: {
            auto sound = ParseAdLibSound(*bytes);
            if (!sound) return TAudioContent::Damaged;
            return sound->Steps.empty() ? TAudioContent::Empty : TAudioContent::Data;
        }
        case TAudioKind::Music: {
            // The rate must be set in the layout by now: ParseMusic fails for a rate of 0, and the
            // song would count as Damaged.
            auto music = ParseMusic(*bytes, layout->MusicHz);
            if (!music) return TAudioContent::Damaged;
            return music->Events.empty() ? TAudioContent::Empty : TAudioContent::Data;
        }
        case TAudioKind::Digitised:
            // The whole chunk must be the four bytes; one that merely starts with them is Data.
            return std::ranges::equal(*bytes, kIdMarker) ? TAudioContent::Empty : TAudioContent::Data;
        case TAudioKind::Unknown: break;
    }
    return TAudioContent::Data;
}

std::array<TAudioKindCount, 5> CountAudioKinds(const TAudioArchive& archive,
                                               const std::optional<TAudioLayout>& layout) {
    std::array<TAudioKindCount, 5> counts{};
    for (int32_t chunk = 0; chunk < archive.ChunkCount(); ++chunk) {
        const TAudioKind kind = ChunkKind(layout, chunk);
        // The kind's value is the index, so a new kind needs a larger array.
        TAudioKindCount& c = counts[static_cast<size_t>(kind)];
        ++c.Chunks;
        // Such a chunk counts in Chunks alone: of 10 chunks with 3 lacking bytes, the other three
        // counts add up to 7.
        if (!archive.Head.HasData(chunk)) continue;
        switch (AudioChunkContent(archive, layout, chunk)) {
            case TAudioContent::Data: ++c.WithData; break;
            case TAudioContent::Empty: ++c.Empty; break;
            case TAudioContent::Damaged: ++c.Damaged; break;
        }
    }
    return counts;
}

const char* EmptyAudioChunkText(TAudioKind kind) {
    switch (kind) {
        case TAudioKind::Music: return "stand-ins without events";
        case TAudioKind::Digitised: return "holding only the \"!ID!\" marker";
        case TAudioKind::PcSpeaker:
        case TAudioKind::AdLib:
        case TAudioKind::Unknown: break;
    }
    return "of no length";
}
