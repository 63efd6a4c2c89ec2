/*
 * Decides for a chunk which files it is exported as, how long it plays and what is wrong with it,
 * and writes those answers for the whole archive as JSON. PlanAudioChunk does the deciding by
 * expanding and parsing the chunk. AudioManifestJson calls it for each chunk in order and only
 * formats the result, and WriteAudioManifest stores the finished text. A chunk that cannot be read
 * or parsed does not stop the manifest; its entry carries the problem instead.
 */
#include "audio/audio_manifest.h"

#include <cstdio>

#include "audio/chunk_name.h"
#include "audio/music.h"
#include "audio/sounds.h"
#include "platform/atomic_file.h"

namespace {

const char* ManifestKind(TAudioKind kind) {
    switch (kind) {
        case TAudioKind::PcSpeaker: return "pc speaker sound";
        case TAudioKind::AdLib: return "adlib sound";
        case TAudioKind::Digitised: return "digitised stand-in";
        case TAudioKind::Music: return "song";
        case TAudioKind::Unknown: break;
    }
    return "unknown";
}

// A JSON string: quotes, backslashes and control characters escaped; the
// texts are the game's name from the configuration and our own messages.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: a byte of 0x80 or more would be negative
            // there and be taken for a control character. Such bytes are copied unchanged.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string TAudioChunkPlan::FileName(TAudioFileKind kind) const {
    return AudioChunkFileName(Chunk, Name, AudioFileExtension(kind));
}

TAudioChunkPlan PlanAudioChunk(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk) {
    TAudioChunkPlan plan;
    plan.Chunk = chunk;
    plan.Kind = ChunkKind(layout, chunk);
    auto bytes = archive.Expand(chunk);
    if (!bytes) {
        // The usual name is worked out with the chunk's bytes, which are not available here, so
        // the layout's name is used instead.
        plan.Name = SourceChunkName(layout, chunk);
        plan.Problem = bytes.error();
        plan.Expanded = false;
        return plan;
    }
    plan.Name = AudioChunkName(layout, chunk, *bytes);
    // An empty chunk gets no files and no problem.
    if (bytes->empty()) return plan;
    // Added before any parsing, so a chunk whose content does not parse can still be exported as
    // its raw bytes.
    plan.Files.push_back(TAudioFileKind::Bin);
    const std::string prefix = "chunk " + std::to_string(chunk) + ": ";
    switch (plan.Kind) {
        case TAudioKind::PcSpeaker:
        case TAudioKind::AdLib: {
            size_t steps = 0;
            // An empty error stands for success; a failed parse sets Problem and leaves the BIN
            // file as the only one.
            std::string error;
            if (plan.Kind == TAudioKind::PcSpeaker) {
                if (auto s = ParsePcSound(*bytes)) steps = s->Steps.size();
                else error = s.error();
            } else {
                if (auto s = ParseAdLibSound(*bytes)) steps = s->Steps.size();
                else error = s.error();
            }
            if (!error.empty()) {
                plan.Problem = prefix + error;
                break;
            }
            plan.Length = static_cast<int64_t>(steps);
            // The game stops a sound in the tick of its last step.
            plan.Seconds = static_cast<double>(steps > 0 ? steps - 1 : 0) * kSoundTimerDivisor / kTimerChipHz;
            // The game stops a sound in the tick of its last step: a PC
            // speaker sound of one step gives nothing to hear.
            const size_t heard = plan.Kind == TAudioKind::PcSpeaker ? 2 : 1;
            if (steps >= heard) plan.Files.push_back(TAudioFileKind::Wav);
            break;
        }
        case TAudioKind::Music: {
            auto music = ParseMusic(*bytes, layout->MusicHz);
            if (!music) {
                plan.Problem = prefix + music.error();
                break;
            }
            plan.Length = static_cast<int64_t>(music->Events.size());
            plan.Seconds = static_cast<double>(music->Ticks()) / layout->MusicHz;
            // The shareware's placeholders of the full game's songs hold no event.
            if (music->Events.empty()) break;
            // A rate of 700 selects the WLF form and any other rate the IMF form.
            plan.Files.push_back(layout->MusicHz == 700 ? TAudioFileKind::Wlf : TAudioFileKind::Imf);
            plan.Files.push_back(TAudioFileKind::Wav);
            break;
        }
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    return plan;
}

std::string AudioManifestJson(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout) {
    std::string out = "{\"game\": " + JsonString(layout ? layout->Game : "") + ",\n \"chunks\": [\n";
    for (int32_t chunk = 0; chunk < archive.ChunkCount(); ++chunk) {
        const TAudioChunkPlan plan = PlanAudioChunk(archive, layout, chunk);
        out += "  {\"chunk\": " + std::to_string(chunk) + ", \"kind\": " + JsonString(ManifestKind(plan.Kind)) +
               ", \"name\": " + JsonString(plan.Name);
        // The key depends on the kind alone, so a sound or song that failed to parse still has it.
        // Digitised and unknown chunks have neither key.
        if (plan.Kind == TAudioKind::PcSpeaker || plan.Kind == TAudioKind::AdLib)
            out += ", \"steps\": " + std::to_string(plan.Length);
        else if (plan.Kind == TAudioKind::Music) out += ", \"events\": " + std::to_string(plan.Length);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", plan.Seconds);
        out += ", \"seconds\": " + std::string(seconds) + ", \"files\": [";
        for (size_t i = 0; i < plan.Files.size(); ++i)
            out += (i ? ", " : "") + JsonString(plan.FileName(plan.Files[i]));
        out += "]";
        if (!plan.Problem.empty()) out += ", \"problem\": " + JsonString(plan.Problem);
        // JSON allows no comma after the last element, so the last chunk closes without one.
        out += chunk + 1 < archive.ChunkCount() ? "},\n" : "}\n";
    }
    return out + " ]}\n";
}

TStatus WriteAudioManifest(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                           const std::string& dir) {
    // The directory must end in a separator, as the file name is appended directly. The text is
    // complete before the write begins, and the temporary string behind the view lives until the
    // call returns.
    return WriteFileAtomic(dir + AudioManifestFileName(), std::string_view(AudioManifestJson(archive, layout)));
}
