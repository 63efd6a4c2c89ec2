/*
 * Finds the files of a game's audio archive in a directory, reads them within size limits and
 * builds the archive from them. FindAudioFiles decides the form: the names for stored chunks come
 * first, and the Huffman names are tried only when no such archive is found. LoadAudioArchive
 * takes that result, and uses a header or dictionary given by the caller only where the file's
 * path is empty.
 */
#include "audio/audio_files.h"

#include "names/audio_names.h"
#include "platform/fs.h"
#include "platform/stream.h"

namespace {

// The file under its usual name (stem + suffix), else under the game's own
// name of it; the name is set to the one found (the usual one when neither is).
std::string FindAudioFile(const std::string& dir, const std::string& suffix, std::string (*usual)(const std::string&),
                          const std::map<std::string, std::string>& own, std::string& name) {
    name = usual(suffix);
    std::string path = FindFileNoCase(dir, name);
    if (!path.empty()) return path;
    // The game's own names are keyed by the usual name without its suffix, so one entry serves
    // whatever the suffix is.
    const auto other = own.find(usual(""));
    if (other == own.end()) return "";
    path = FindFileNoCase(dir, other->second);
    if (!path.empty()) name = other->second;
    return path;
}

}  // namespace

TAudioFiles FindAudioFiles(const std::string& dir, const std::string& suffix,
                           const std::map<std::string, std::string>& own) {
    TAudioFiles files;
    files.ArchivePath = FindAudioFile(dir, suffix, StoredAudioArchiveName, own, files.ArchiveName);
    if (files.HasArchive()) {
        files.HeadPath = FindAudioFile(dir, suffix, StoredAudioHeadName, own, files.HeadName);
        return files;
    }
    // Set even when no Huffman archive turns up either; HasArchive tells the caller whether there
    // is one.
    files.Huffman = true;
    files.ArchivePath = FindAudioFile(dir, suffix, HuffmanAudioArchiveName, own, files.ArchiveName);
    files.HeadPath = FindAudioFile(dir, suffix, HuffmanAudioHeadName, own, files.HeadName);
    files.DictPath = FindAudioFile(dir, suffix, HuffmanAudioDictName, own, files.DictName);
    return files;
}

TOutcome<std::vector<uint8_t>> ReadAudioFile(const std::string& path, int64_t limit) {
    using TResult = TOutcome<std::vector<uint8_t>>;
    const int64_t size = FileSize(path);
    if (size < 0) return TResult::Fail(path + ": not found");
    // Tested before anything is read, so the limit also bounds the memory taken: with a limit of
    // 4096, a file of 4097 bytes is refused unread.
    if (size > limit) return TResult::Fail(path + ": " + std::to_string(size) + " bytes, more than any game's");
    TStreamPtr in = OpenStream(path, TOpenMode::Read);
    if (!in) return TResult::Fail(path + ": cannot be read");
    std::vector<uint8_t> bytes = ReadUpTo(*in, size);
    // A read that stops early is an error, so a shortened file never reaches the parsers.
    if (static_cast<int64_t>(bytes.size()) != size) return TResult::Fail(path + ": cannot be read whole");
    return bytes;
}

TOutcome<TAudioArchive> LoadAudioArchive(const TAudioFiles& files, std::span<const uint8_t> headInstead,
                                         std::span<const uint8_t> dictInstead) {
    using TResult = TOutcome<TAudioArchive>;
    if (!files.HasArchive()) return TResult::Fail("the game has no audio archive");
    std::vector<uint8_t> data = QUILL_TRY(ReadAudioFile(files.ArchivePath, kMaxAudioArchiveBytes));
    std::vector<uint8_t> head(headInstead.begin(), headInstead.end());
    std::string headName = "the audio header";
    if (!files.HeadPath.empty()) {
        head = QUILL_TRY(ReadAudioFile(files.HeadPath, kMaxAudioHeaderBytes));
        headName = files.HeadPath;
    } else if (head.empty()) {
        return TResult::Fail(files.HeadName + ": not found beside " + files.ArchivePath);
    }
    std::vector<uint8_t> dict;
    std::string dictName = "the audio dictionary";
    if (files.Huffman) {
        dict.assign(dictInstead.begin(), dictInstead.end());
        if (!files.DictPath.empty()) {
            dict = QUILL_TRY(ReadAudioFile(files.DictPath, 4096));
            dictName = files.DictPath;
        } else if (dict.empty()) {
            return TResult::Fail(files.DictName + ": not found beside " + files.ArchivePath);
        }
        // 1020 bytes are 255 nodes of two 16-bit values. Testing here lets the message name the
        // dictionary, because a failure of MakeAudioArchive is reported under the header's name.
        if (dict.size() < 1020)
            return TResult::Fail(dictName + ": " + std::to_string(dict.size()) + " bytes, not a 1020-byte dictionary");
    }
    // For stored chunks the dictionary is still empty here, which tells MakeAudioArchive to leave
    // them as they are.
    auto archive = MakeAudioArchive(std::move(data), head, dict);
    if (!archive) return TResult::Fail(headName + ": " + archive.error());
    return archive;
}
