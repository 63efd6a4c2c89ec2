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
#include <string>

std::string StoredAudioArchiveName(const std::string& suffix);
std::string StoredAudioHeadName(const std::string& suffix);
std::string HuffmanAudioArchiveName(const std::string& suffix);
std::string HuffmanAudioHeadName(const std::string& suffix);
std::string HuffmanAudioDictName(const std::string& suffix);

// The export's file of chunk 17 with the given extension: "CHUNK 17.BIN",
// "CHUNK 17.WAV", "CHUNK 17.IMF"; "CHUNK 17" for ext "".
std::string AudioChunkFileName(int64_t chunk, const std::string& ext);
