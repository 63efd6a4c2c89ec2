/*
 * Reads the layouts from the configuration, picks the one that fits an archive, and answers what a
 * chunk is and what it is called. ReadAudioLayout checks numbers, runs and names before it hands a
 * layout out, and the lookups afterwards rely on those checks. ReadAudioLayouts gathers the usable
 * layouts, and ChooseAudioLayout matches by chunk count alone. ChunkKind is the base of the
 * lookups: any result but Unknown proves that there is a layout, so SourceChunkName dereferences
 * it without a test of its own.
 */
#include "audio/audio_layouts.h"

#include <sstream>

#include "names/audio_names.h"

namespace {

// A whole number in the configuration's integer rule; the reason when the
// key is missing or empty.
TOutcome<int32_t> LayoutNumber(const TIniParser& config, const std::string& section, const std::string& key) {
    const std::string* text = config.FindValue(section, key);
    if (!text || text->empty()) return TOutcome<int32_t>::Fail("[" + section + "] " + key + ": missing");
    return IniTextToInt(*text);
}

// The names a key lists, separated by white space: none when the key is
// missing; fails when there are not `count` of them or one cannot be part
// of a file name.
TOutcome<std::vector<std::string>> LayoutNames(const TIniParser& config, const std::string& section,
                                               const std::string& key, int32_t count) {
    using TResult = TOutcome<std::vector<std::string>>;
    std::vector<std::string> names;
    const std::string* text = config.FindValue(section, key);
    // A missing list is fine, but a list that is there must be complete. A value of nothing but
    // white space is not the missing case: it counts as 0 names and fails unless count is 0.
    if (!text || text->empty()) return names;
    std::istringstream in(*text);
    for (std::string name; in >> name;) {
        // The message quotes at most 40 characters, so that an overlong name does not fill it.
        if (!IsAudioChunkName(name))
            return TResult::Fail("[" + section + "] " + key + ": \"" + name.substr(0, 40) +
                                 "\" is no name of A-Z, 0-9 and _ (at most 32)");
        names.push_back(std::move(name));
    }
    if (names.size() != static_cast<size_t>(count))
        return TResult::Fail("[" + section + "] " + key + ": " + std::to_string(names.size()) + " names for " +
                             std::to_string(count));
    return names;
}

}  // namespace

TOutcome<std::optional<TAudioLayout>> ReadAudioLayout(const TIniParser& config, const std::string& section) {
    using TResult = TOutcome<std::optional<TAudioLayout>>;
    // The presence of this key alone decides whether the section states a layout. A key that is
    // there but empty goes on to LayoutNumber and fails as missing.
    if (!config.FindValue(section, "audio_chunks")) return std::optional<TAudioLayout>();
    TAudioLayout layout;
    // Pairs each key with the member it fills. The integers of TAudioLayout have no initial
    // values, so a new one needs a row here or it stays indeterminate.
    const struct {
        const char* key;
        int32_t TAudioLayout::*Field;
    } numbers[] = {
        {"audio_chunks", &TAudioLayout::ChunkCount},      {"audio_sounds", &TAudioLayout::SoundCount},
        {"audio_songs", &TAudioLayout::MusicCount},       {"audio_pc_start", &TAudioLayout::PcStart},
        {"audio_adlib_start", &TAudioLayout::AdLibStart}, {"audio_digi_start", &TAudioLayout::DigiStart},
        {"audio_music_start", &TAudioLayout::MusicStart}, {"audio_music_hz", &TAudioLayout::MusicHz},
    };
    for (const auto& n : numbers) {
        layout.*n.Field = QUILL_TRY(LayoutNumber(config, section, n.key));
        if (layout.*n.Field < 0) return TResult::Fail("[" + section + "] " + n.key + ": below zero");
    }
    // Zero passes the test for negative numbers above, but a song's seconds are its ticks divided
    // by this rate.
    if (layout.MusicHz == 0) return TResult::Fail("[" + section + "] audio_music_hz: zero");
    // Built only after the loop above, as it copies the numbers read there. The three sound runs
    // share one count.
    const struct {
        const char* key;
        int32_t Start, count;
    } runs[] = {
        {"audio_pc_start", layout.PcStart, layout.SoundCount},
        {"audio_adlib_start", layout.AdLibStart, layout.SoundCount},
        {"audio_digi_start", layout.DigiStart, layout.SoundCount},
        {"audio_music_start", layout.MusicStart, layout.MusicCount},
    };
    // The sum is made in 64 bits because two large int32_t values would overflow. A run may end
    // exactly at the last chunk: with 300 chunks, start 240 and count 60 pass, while count 61
    // fails.
    for (const auto& r : runs)
        if (int64_t{r.Start} + r.count > layout.ChunkCount)
            return TResult::Fail("[" + section + "] " + r.key + ": the run ends past the " +
                                 std::to_string(layout.ChunkCount) + " chunks");
    const std::string* game = config.FindValue(section, "audio_game");
    if (!game || game->empty()) return TResult::Fail("[" + section + "] audio_game: missing");
    layout.Game = *game;
    if (const std::string* source = config.FindValue(section, "audio_source")) layout.Source = *source;
    // The names come last because their number is checked against the counts read above.
    layout.SoundNames = QUILL_TRY(LayoutNames(config, section, "audio_sound_names", layout.SoundCount));
    layout.SongNames = QUILL_TRY(LayoutNames(config, section, "audio_song_names", layout.MusicCount));
    return std::optional<TAudioLayout>(std::move(layout));
}

std::vector<TAudioLayout> ReadAudioLayouts(const TIniParser& config) {
    std::vector<TAudioLayout> layouts;
    if (!config.SectionMap) return layouts;
    // Both tests are needed: the first drops a section whose layout is wrong, the second a section
    // that states none, which is a success holding nullopt.
    for (const auto& entry : *config.SectionMap)
        if (auto layout = ReadAudioLayout(config, entry.first); layout && *layout)
            layouts.push_back(std::move(**layout));
    return layouts;
}

std::optional<TAudioLayout> ChooseAudioLayout(const std::optional<TAudioLayout>& own,
                                              std::span<const TAudioLayout> known, int32_t chunkCount) {
    // The game's own layout is passed over when its count differs, since its runs would then label
    // the wrong chunks. Among the known layouts the first with the right count wins, so their
    // order matters when two games have equally many chunks.
    if (own && own->ChunkCount == chunkCount) return own;
    for (const TAudioLayout& layout : known)
        if (layout.ChunkCount == chunkCount) return layout;
    return std::nullopt;
}

TAudioKind ChunkKind(const std::optional<TAudioLayout>& layout, int32_t chunk) {
    if (!layout || chunk < 0) return TAudioKind::Unknown;
    // The end is exclusive: a run with start 87 and count 87 covers chunks 87 to 173. The sum
    // cannot overflow for a layout from ReadAudioLayout, which keeps the runs within ChunkCount.
    const auto in = [chunk](int32_t start, int32_t count) { return chunk >= start && chunk < start + count; };
    // The runs are tried in this order, so a chunk that lies in two of them gets the kind tested
    // first.
    if (in(layout->PcStart, layout->SoundCount)) return TAudioKind::PcSpeaker;
    if (in(layout->AdLibStart, layout->SoundCount)) return TAudioKind::AdLib;
    if (in(layout->DigiStart, layout->SoundCount)) return TAudioKind::Digitised;
    if (in(layout->MusicStart, layout->MusicCount)) return TAudioKind::Music;
    return TAudioKind::Unknown;
}

const char* AudioKindName(TAudioKind kind) {
    switch (kind) {
        case TAudioKind::PcSpeaker: return "pc";
        case TAudioKind::AdLib: return "adlib";
        case TAudioKind::Digitised: return "digitised";
        case TAudioKind::Music: return "music";
        case TAudioKind::Unknown: break;
    }
    return "unknown";
}

std::string SourceChunkName(const std::optional<TAudioLayout>& layout, int32_t chunk) {
    // Gives "" for an index outside the list, which also covers a layout that lists no names.
    const auto at = [](const std::vector<std::string>& names, int64_t i) {
        return i >= 0 && i < static_cast<int64_t>(names.size()) ? names[static_cast<size_t>(i)] : std::string();
    };
    // The position within the run is the index of the name, so one sound name serves three chunks.
    // With runs starting at 0, 50 and 100, chunks 3, 53 and 103 all take SoundNames[3].
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker: return at(layout->SoundNames, chunk - layout->PcStart);
        case TAudioKind::AdLib: return at(layout->SoundNames, chunk - layout->AdLibStart);
        case TAudioKind::Digitised: return at(layout->SoundNames, chunk - layout->DigiStart);
        case TAudioKind::Music: return at(layout->SongNames, chunk - layout->MusicStart);
        case TAudioKind::Unknown: break;
    }
    return "";
}
