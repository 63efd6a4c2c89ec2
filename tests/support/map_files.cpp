/*
 * Decodes one level from map bytes in memory or from a file read whole; the file's path serves as
 * the location.
 */
#include "map_files.h"

#include <fstream>
#include <iterator>

TLevelLoad DecodeMapBytes(const std::vector<uint8_t>& bytes, const TMapheadPtr& head, uint8_t level,
                          TMapEncoding encoding, const THuffTreePtr& dict, const std::string& location) {
    return DecodeLevel({location, &bytes, head.get(), encoding, dict.get()}, level);
}

TLevelLoad DecodeMapFile(const std::string& path, const TMapheadPtr& head, uint8_t level, TMapEncoding encoding,
                         const THuffTreePtr& dict) {
    std::ifstream in(path, std::ios::binary);
    // A null byte pointer marks a file that did not open, while an empty file passes a pointer to
    // an empty vector.
    if (!in) return DecodeLevel({path, nullptr, head.get(), encoding, dict.get()}, level);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodeMapBytes(bytes, head, level, encoding, dict, path);
}
