// The names of a game's audio files, composed in upper case after the map
// file's suffix ("." and upper case; the files are found in any case), and
// of the files the audio export writes for each chunk.
//
// Stored chunks: the archive "AUDIOT" with its header "AUDIOHED"
// (Wolfenstein 3-D). Huffman-coded: the archive "AUDIO" with its header
// "AUDIOHHD" and dictionary "AUDIODCT" (the Keen games). A game that names
// one of them otherwise says so in its game section (game/file_naming.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

std::string StoredAudioArchiveName(const std::string& suffix);
std::string StoredAudioHeadName(const std::string& suffix);
std::string HuffmanAudioArchiveName(const std::string& suffix);
std::string HuffmanAudioHeadName(const std::string& suffix);
std::string HuffmanAudioDictName(const std::string& suffix);

// The export's file of chunk 17 with the given extension: "CHUNK 17.BIN",
// "CHUNK 17.WAV", "CHUNK 17.IMF"; "CHUNK 17" for ext "". With the chunk's
// name (a sound's name in the game's source, a song's own name): the number
// first, "CHUNK 2 JUMPSND.WAV", "CHUNK 261 CORNER.WLF".
std::string AudioChunkFileName(int64_t chunk, const std::string& ext);
std::string AudioChunkFileName(int64_t chunk, const std::string& name, const std::string& ext);

// The files of a chunk the export writes and the import reads back.
enum class TAudioFileKind { Bin, Wav, Imf, Wlf };
// ".BIN", ".WAV", ".IMF", ".WLF".
const char* AudioFileExtension(TAudioFileKind kind);

struct TAudioFileName {
    int64_t Chunk = 0;
    std::string Name;  // "" for "CHUNK 2.WAV"
    TAudioFileKind Kind = TAudioFileKind::Bin;
};

// The chunk, name and kind of "CHUNK n.EXT" or "CHUNK n NAME.EXT" ("CHUNK"
// and the extension in any case, n at most nine digits without a leading
// zero, NAME one or more of A-Z, 0-9 and "_" as the export writes it);
// nullopt for every other name.
std::optional<TAudioFileName> ParseAudioFileName(const std::string& file);

// Whether a parsed name is one of the chunk's files under its name
// chunkName: without a name, or with exactly that name. A file named after
// another sound stands for none (a copy renamed by hand, not our export's).
bool NamesAudioChunk(const TAudioFileName& file, const std::string& chunkName);

// Whether text can stand as a chunk's name in a file name (what
// ParseAudioFileName reads back): 1 to 32 of A-Z, 0-9 and "_".
bool IsAudioChunkName(const std::string& text);

// The export's list of every chunk written, "audio.json".
std::string AudioManifestFileName();
