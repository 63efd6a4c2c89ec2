#include "names/audio_names.h"

std::string StoredAudioArchiveName(const std::string& suffix) { return "AUDIOT" + suffix; }
std::string StoredAudioHeadName(const std::string& suffix) { return "AUDIOHED" + suffix; }
std::string HuffmanAudioArchiveName(const std::string& suffix) { return "AUDIO" + suffix; }
std::string HuffmanAudioHeadName(const std::string& suffix) { return "AUDIOHHD" + suffix; }
std::string HuffmanAudioDictName(const std::string& suffix) { return "AUDIODCT" + suffix; }

std::string AudioChunkFileName(int64_t chunk, const std::string& ext) { return "CHUNK " + std::to_string(chunk) + ext; }
