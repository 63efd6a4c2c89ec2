/*
 * Turns a directory of exported sound files back into the chunks that were changed. A first pass
 * sorts the file names, matches them to chunks and stops at a chunk number or name that does not
 * fit the archive. A second pass expands each chunk that has files and reads them against it: a
 * file yields new bytes, nullopt when it changes nothing, or a failure that ends the whole import.
 * The layout is dereferenced only for music chunks, a kind that ChunkKind gives only when there is
 * a layout.
 */
#include "audio/audio_import.h"

#include <algorithm>
#include <optional>

#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/audio_manifest.h"
#include "audio/chunk_name.h"
#include "audio/music.h"
#include "audio/pc_sound_from_wav.h"
#include "audio/sounds.h"
#include "names/audio_names.h"
#include "platform/fs.h"
#include "wav/wav_reader.h"

namespace {

// A WAV file of ten minutes of 16-bit stereo at 48000 Hz, the longest
// recording a sound is made from, with room for its other blocks.
constexpr int64_t kMaxWavBytes = int64_t{128} << 20;

// Whether new content can stand in the chunk: sounds and songs must play.
TStatus CheckContent(const std::optional<TAudioLayout>& layout, int32_t chunk, const std::vector<uint8_t>& bytes) {
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker: QUILL_TRY(ParsePcSound(bytes)); break;
        case TAudioKind::AdLib: {
            const TAdLibSound s = QUILL_TRY(ParseAdLibSound(bytes));
            // The instrument's sustain bytes, modulator's and carrier's.
            if (s.Instrument[6] == 0 && s.Instrument[7] == 0)
                return TStatus::Fail(
                    "the sound's instrument has both sustain bytes 0, and the game quits with "
                    "\"Bad instrument\" when it plays such a sound (SDL_ALPlaySound in ID_SD.C of the "
                    "Catacomb 3-D and Wolfenstein 3-D sources); give the modulator or the carrier a "
                    "sustain");
            break;
        }
        case TAudioKind::Music: {
            const TMusic m = QUILL_TRY(ParseMusic(bytes, layout->MusicHz));
            // A length of 10, for example, would count 10, 6, 2, -2 and step over 0.
            if (m.EventBytes.size() % 4 != 0)
                return TStatus::Fail("the song's length of " + std::to_string(m.EventBytes.size()) +
                                     " bytes is no multiple of 4, and the game's sequencer counts a song's length down "
                                     "by 4 bytes an event until it is exactly 0 (sqHackLen -= 4 in ID_SD.C of the "
                                     "Catacomb 3-D and Wolfenstein 3-D sources), so it would play on past the song's "
                                     "end; a song is whole 4-byte events");
            break;
        }
        case TAudioKind::Digitised:
        // Chunks of these kinds take any bytes, as no format is known here to test them by.
        case TAudioKind::Unknown: break;
    }
    return TStatus::Ok();
}

// Whether the recording holds exactly our rendering of the content.
bool IsOurRendering(const TWavSound& wav, int32_t chunk, std::span<const uint8_t> content,
                    const std::optional<TAudioLayout>& layout) {
    // Format code 1 is plain PCM. A recording saved again with another rate, width or channel
    // count therefore counts as changed, even if it sounds the same.
    if (wav.FormatCode != 1 || wav.Channels != 1 || wav.Bits != 16 || wav.Rate != kAudioRenderHz) return false;
    const auto rendering = ChunkRendering(layout, chunk, content);
    if (!rendering || !*rendering) return false;
    const std::vector<int16_t>& samples = **rendering;
    // Must come before the loop, which reads two bytes of Data for each sample without a bounds
    // check.
    if (wav.Data.size() != samples.size() * 2) return false;
    // Samples are stored low byte first: bytes 0x34 0x12 make 0x1234, and 0xFF 0xFF make 65535,
    // which the cast turns into -1.
    for (size_t i = 0; i < samples.size(); ++i)
        if (static_cast<int16_t>(wav.Data[2 * i] | wav.Data[2 * i + 1] << 8) != samples[i]) return false;
    return true;
}

// The new content a changed WAV file gives the chunk: a PC speaker sound
// made from it, keeping the priority and the bytes after the steps;
// nullopt when it holds our rendering of the chunk as it is.
TOutcome<std::optional<std::vector<uint8_t>>> ContentFromWav(const std::string& path, const TAudioChunkPlan& plan,
                                                             const std::optional<std::vector<uint8_t>>& original,
                                                             const std::optional<TAudioLayout>& layout) {
    using TResult = TOutcome<std::optional<std::vector<uint8_t>>>;
    if (plan.Kind != TAudioKind::PcSpeaker && plan.Kind != TAudioKind::AdLib && plan.Kind != TAudioKind::Music)
        return std::optional<std::vector<uint8_t>>();  // no WAV of the chunk is written, none is read
    auto file = ReadAudioFile(path, kMaxWavBytes);
    if (!file) return TResult::Fail(file.error());
    auto wav = ReadWav(*file);
    if (!wav) return TResult::Fail(path + ": " + wav.error());
    // Comes before the refusals below, so that the exported WAV files of AdLib sounds and songs
    // pass as long as they are untouched. Without an original there is nothing to compare with,
    // and a WAV of those two kinds is refused.
    if (original && IsOurRendering(*wav, plan.Chunk, *original, layout)) return std::optional<std::vector<uint8_t>>();
    if (plan.Kind == TAudioKind::AdLib)
        return TResult::Fail(path + ": an AdLib sound cannot be imported from a WAV; edit " +
                             plan.FileName(TAudioFileKind::Bin));
    if (plan.Kind == TAudioKind::Music)
        return TResult::Fail(path + ": a song cannot be imported from a WAV; edit " +
                             plan.FileName(layout->MusicHz == 700 ? TAudioFileKind::Wlf : TAudioFileKind::Imf) +
                             " or " + plan.FileName(TAudioFileKind::Bin));
    auto steps = PcSoundStepsFromWav(*wav);
    if (!steps) return TResult::Fail(path + ": " + steps.error());
    // Both keep these defaults when the chunk has no original or one that does not parse; the
    // sound is then built from the recording alone.
    uint16_t priority = 0;
    std::vector<uint8_t> tail;
    if (original)
        if (auto was = ParsePcSound(*original)) {
            priority = was->Priority;
            // The steps begin at byte 6, so the tail is whatever follows them: an original of 20
            // bytes with 10 steps keeps its last 4.
            tail.assign(original->begin() + static_cast<std::ptrdiff_t>(6 + was->Steps.size()), original->end());
        }
    std::vector<uint8_t> chunk = PcSoundChunk(priority, *steps, tail);
    // A recording can differ from our rendering and still give the same steps, which is no change
    // either.
    if (original && chunk == *original) return std::optional<std::vector<uint8_t>>();
    return std::optional<std::vector<uint8_t>>(std::move(chunk));
}

// The new content an IMF file gives a song, keeping the bytes after the
// events; nullopt when it holds the song's events as they are.
TOutcome<std::optional<std::vector<uint8_t>>> ContentFromImf(const std::string& path,
                                                             const std::optional<std::vector<uint8_t>>& original,
                                                             const std::optional<TAudioLayout>& layout, int32_t chunk) {
    using TResult = TOutcome<std::optional<std::vector<uint8_t>>>;
    auto file = ReadAudioFile(path, kMaxAudioChunkBytes);
    if (!file) return TResult::Fail(file.error());
    auto events = ReadImfEvents(*file);
    if (!events) return TResult::Fail(path + ": " + events.error());
    std::optional<TMusic> was;
    // An original that does not parse as a song leaves was empty: the file then counts as changed
    // and the new chunk gets no trailer.
    if (original)
        if (auto m = ParseMusic(*original, layout->MusicHz)) was = std::move(*m);
    if (was && *events == was->EventBytes) return std::optional<std::vector<uint8_t>>();
    auto bytes = MusicChunk(*events, was ? std::span<const uint8_t>(was->Trailer) : std::span<const uint8_t>());
    if (!bytes) return TResult::Fail(path + ": " + bytes.error());
    // The finished chunk is tested, so an IMF file has to meet the same conditions as a changed
    // BIN file of the song.
    if (auto s = CheckContent(layout, chunk, *bytes); !s) return TResult::Fail(path + ": " + s.error());
    return std::optional<std::vector<uint8_t>>(std::move(*bytes));
}

// A file matched to a chunk: Path includes the directory, and Kind decides how the second pass
// reads it.
struct TChunkFile {
    std::string Path;
    TAudioFileKind Kind;
};

}  // namespace

// Has to agree with ContentFromWav, where PC speaker sounds are the one kind that gets past the
// refusals and is built from a recording.
bool AudioImportReadsWav(TAudioKind kind) { return kind == TAudioKind::PcSpeaker; }

// The directory is joined to the file names as it stands, so it must end in a separator. The first
// failure drops the edits collected so far; a caller gets all of them or none.
TOutcome<TAudioEdits> ReadAudioEdits(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                     const std::string& dir) {
    using TResult = TOutcome<TAudioEdits>;
    auto names = ListDirectory(dir);
    if (!names) return TResult::Fail(dir + ": cannot be listed");
    // Sorting makes the result independent of the listing's order: it fixes which bad file is
    // reported first and which of two equal edits is named in Changed.
    std::sort(names->begin(), names->end());
    std::vector<std::vector<TChunkFile>> files(static_cast<size_t>(archive.ChunkCount()));
    std::vector<std::optional<TAudioChunkPlan>> plans(files.size());
    for (const std::string& name : *names) {
        const auto parsed = ParseAudioFileName(name);
        if (!parsed) continue;
        // The number is held against the chunk count before it is narrowed and used as an index
        // into plans and files.
        if (parsed->Chunk >= archive.ChunkCount())
            return TResult::Fail(dir + name + ": the audio archive has no chunk " + std::to_string(parsed->Chunk) +
                                 " (it has " + std::to_string(archive.ChunkCount()) + ")");
        const auto chunk = static_cast<int32_t>(parsed->Chunk);
        auto& plan = plans[static_cast<size_t>(chunk)];
        // Planned at a chunk's first file and kept for its others, since planning expands the
        // chunk. The second pass relies on the plan being there for every chunk that has files.
        if (!plan) plan = PlanAudioChunk(archive, layout, chunk);
        if (!NamesAudioChunk(*parsed, plan->Name))
            return TResult::Fail(
                dir + name + ": chunk " + std::to_string(chunk) +
                (plan->Name.empty() ? " has no name" : " is " + plan->Name) + ", not " + parsed->Name +
                " (the name may be left out: " + AudioChunkFileName(chunk, AudioFileExtension(parsed->Kind)) + ")");
        // A song's IMF file of the game's music rate; no other chunk has one.
        const bool imf = parsed->Kind == TAudioFileKind::Imf || parsed->Kind == TAudioFileKind::Wlf;
        // The order of the tests matters: the layout is read only once the kind is known to be
        // Music. A file that fails them is skipped without an error.
        if (imf &&
            (plan->Kind != TAudioKind::Music || AudioFileExtension(parsed->Kind) != ImfExtension(layout->MusicHz)))
            continue;
        files[static_cast<size_t>(chunk)].push_back({dir + name, parsed->Kind});
    }

    TAudioEdits edits;
    for (int32_t chunk = 0; chunk < archive.ChunkCount(); ++chunk) {
        const auto& these = files[static_cast<size_t>(chunk)];
        if (these.empty()) continue;
        std::optional<std::vector<uint8_t>> original;
        // A chunk that cannot be expanded leaves original empty; a BIN file for it then always
        // counts as changed and can still supply its content.
        if (auto bytes = archive.Expand(chunk)) original = std::move(*bytes);
        std::optional<std::vector<uint8_t>> edit;
        std::string from;
        for (const TChunkFile& file : these) {
            std::optional<std::vector<uint8_t>> content;
            if (file.Kind == TAudioFileKind::Bin) {
                auto bytes = ReadAudioFile(file.Path, kMaxAudioChunkBytes);
                if (!bytes) return TResult::Fail(bytes.error());
                if (!original || *bytes != *original) {
                    // Only changed bytes are tested, so a chunk whose own content would fail does
                    // not stop the import while its BIN file is as exported.
                    if (auto s = CheckContent(layout, chunk, *bytes); !s)
                        return TResult::Fail(file.Path + ": " + s.error());
                    content = std::move(*bytes);
                }
            } else if (file.Kind == TAudioFileKind::Wav) {
                content = QUILL_TRY(ContentFromWav(file.Path, *plans[static_cast<size_t>(chunk)], original, layout));
            } else {
                content = QUILL_TRY(ContentFromImf(file.Path, original, layout, chunk));
            }
            if (!content) continue;
            // Two changed files of a chunk may agree: a BIN and a WAV that give the same bytes
            // count as one edit, recorded under the first file's name.
            if (edit && *edit != *content)
                return TResult::Fail(from + " and " + file.Path +
                                     " were both changed, differently: keep one of the two edits");
            if (!edit) {
                edit = std::move(content);
                from = file.Path;
            }
        }
        if (edit) {
            edits.Chunks[chunk] = std::move(*edit);
            edits.Changed.push_back(from);
        }
    }
    return edits;
}
