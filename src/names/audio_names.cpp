/*
 * Composes the names of audio archives and exported chunk files, and takes an exported name apart
 * again. The composing functions join fixed words with a suffix, or with a number, an optional
 * name and an extension. ParseAudioFileName goes the other way, trying the kinds through
 * AudioFileExtension, so both directions share one spelling of the extensions. NamesAudioChunk
 * then holds the parsed name against the chunk's own.
 */
#include "names/audio_names.h"

#include <cctype>

std::string StoredAudioArchiveName(const std::string& suffix) { return "AUDIOT" + suffix; }
std::string StoredAudioHeadName(const std::string& suffix) { return "AUDIOHED" + suffix; }
std::string HuffmanAudioArchiveName(const std::string& suffix) { return "AUDIO" + suffix; }
std::string HuffmanAudioHeadName(const std::string& suffix) { return "AUDIOHHD" + suffix; }
std::string HuffmanAudioDictName(const std::string& suffix) { return "AUDIODCT" + suffix; }

std::string AudioChunkFileName(int64_t chunk, const std::string& ext) { return "CHUNK " + std::to_string(chunk) + ext; }

std::string AudioChunkFileName(int64_t chunk, const std::string& name, const std::string& ext) {
    return name.empty() ? AudioChunkFileName(chunk, ext) : "CHUNK " + std::to_string(chunk) + " " + name + ext;
}

const char* AudioFileExtension(TAudioFileKind kind) {
    switch (kind) {
        case TAudioFileKind::Bin: return ".BIN";
        case TAudioFileKind::Wav: return ".WAV";
        case TAudioFileKind::Imf: return ".IMF";
        case TAudioFileKind::Wlf: return ".WLF";
    }
    return "";
}

bool IsAudioChunkName(const std::string& text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::optional<TAudioFileName> ParseAudioFileName(const std::string& file) {
    const auto upper = [](std::string s) {
        // The cast keeps bytes past ASCII from reaching toupper as negative values, for which it
        // is undefined.
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    if (file.size() < 6 || upper(file.substr(0, 6)) != "CHUNK ") return std::nullopt;
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot < 6) return std::nullopt;
    TAudioFileName parsed;
    const std::string ext = upper(file.substr(dot));
    bool known = false;
    for (TAudioFileKind kind : {TAudioFileKind::Bin, TAudioFileKind::Wav, TAudioFileKind::Imf, TAudioFileKind::Wlf})
        if (ext == AudioFileExtension(kind)) {
            parsed.Kind = kind;
            known = true;
        }
    if (!known) return std::nullopt;
    const std::string rest = file.substr(6, dot - 6);
    const size_t space = rest.find(' ');
    // Without a space, npos as the length takes the whole rest. "CHUNK 2 JUMPSND.WAV" has the rest
    // "2 JUMPSND", so space is 1 and digits is "2".
    const std::string digits = rest.substr(0, space);
    // Nine digits at most keep stoll from overflowing. "0" passes but "02" does not, so a number
    // has one spelling.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    parsed.Chunk = std::stoll(digits);
    if (space != std::string::npos) {
        parsed.Name = rest.substr(space + 1);
        // The name is tested as written, so "jumpsnd" is refused, as is the empty name of "CHUNK 2
        // .WAV".
        if (!IsAudioChunkName(parsed.Name)) return std::nullopt;
    }
    return parsed;
}

bool NamesAudioChunk(const TAudioFileName& file, const std::string& chunkName) {
    return file.Name.empty() || file.Name == chunkName;
}

std::string AudioManifestFileName() { return "audio.json"; }
