#include "audio/audio_archive.h"

#include <string>

#include "maps/huffman_encoder.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

std::span<const uint8_t> TAudioArchive::Stored(int32_t chunk) const {
    if (chunk < 0 || chunk >= ChunkCount()) return {};
    const size_t begin = Head.Begin[static_cast<size_t>(chunk)];
    return std::span(Data).subspan(begin, Head.End[static_cast<size_t>(chunk)] - begin);
}

TOutcome<std::vector<uint8_t>> TAudioArchive::Expand(int32_t chunk) const {
    using TResult = TOutcome<std::vector<uint8_t>>;
    if (chunk < 0 || chunk >= ChunkCount()) return TResult::Fail("there is no audio chunk " + std::to_string(chunk));
    const std::span<const uint8_t> stored = Stored(chunk);
    if (!Dict || stored.empty()) return std::vector<uint8_t>(stored.begin(), stored.end());
    TByteReader in(stored);
    const int32_t length = in.s32le();
    // The games expand as many bytes as the length says, reading on past the
    // chunk's stored bytes when its code falls short: a few of Keen Dreams'
    // AdLib sounds take the bits of their last (unused) byte from the next
    // chunk. So the code runs on to the archive's end.
    const std::span<const uint8_t> code =
        std::span(Data).subspan(Head.Begin[static_cast<size_t>(chunk)] + (in.ok() ? 4 : stored.size()));
    // Every code is at least one bit long, so the code bounds the length.
    if (!in.ok() || length < 0 || length > kMaxAudioChunkBytes ||
        static_cast<uint64_t>(length) > uint64_t{code.size()} * 8)
        return TResult::Fail("audio chunk " + std::to_string(chunk) + " gives an expanded length of " +
                             std::to_string(length) + " for " + std::to_string(stored.size()) + " stored bytes");
    std::vector<uint8_t> out(static_cast<size_t>(length));
    if (HuffExpand(code, out, *Dict) != out.size())
        return TResult::Fail("audio chunk " + std::to_string(chunk) + " ends before its " + std::to_string(length) +
                             " bytes");
    return out;
}

TOutcome<TAudioArchive> MakeAudioArchive(std::vector<uint8_t> data, std::span<const uint8_t> head,
                                         std::span<const uint8_t> dict) {
    using TResult = TOutcome<TAudioArchive>;
    TAudioArchive archive;
    archive.Head = QUILL_TRY(ParseAudioHeader(head, data.size()));
    archive.Data = std::move(data);
    if (!dict.empty()) {
        if (dict.size() < 1020)
            return TResult::Fail("the audio dictionary has " + std::to_string(dict.size()) + " bytes, not 1020");
        TByteReader in(dict);
        THuffTree tree;
        for (THuffNode& node : tree.Nodes) {
            node.Bit0 = in.u16le();
            node.Bit1 = in.u16le();
        }
        archive.Dict = tree;
    }
    return archive;
}

TOutcome<TRebuiltAudio> RebuildAudioArchive(const TAudioArchive& archive, const TAudioReplacements& replaced) {
    using TResult = TOutcome<TRebuiltAudio>;
    const int32_t count = archive.ChunkCount();
    for (const auto& [chunk, bytes] : replaced)
        if (chunk < 0 || chunk >= count) return TResult::Fail("there is no audio chunk " + std::to_string(chunk));
    if (replaced.empty()) return TRebuiltAudio{archive.Data, AudioHeaderBytes(archive.Head)};
    std::optional<THuffEncoder> encoder;
    if (archive.Dict) encoder.emplace(*archive.Dict);

    // A new archive in header order: every chunk's stored bytes (replaced
    // ones coded anew), an entry for each, chunks without data empty.
    TByteWriter data;
    data.reserve(archive.Data.size());
    TAudioHeader head;
    head.Offsets.reserve(archive.Head.Offsets.size());
    for (int32_t chunk = 0; chunk < count; ++chunk) {
        if (data.size() > UINT32_MAX) return TResult::Fail("the rebuilt audio archive is larger than 4 GiB");
        head.Offsets.push_back(static_cast<uint32_t>(data.size()));
        const auto r = replaced.find(chunk);
        if (r == replaced.end()) {
            data.bytes(archive.Stored(chunk));
        } else if (!encoder || r->second.empty()) {
            // An empty chunk is empty in either form.
            data.bytes(r->second);
        } else {
            auto code = encoder->Compress(r->second);
            if (!code) return TResult::Fail("audio chunk " + std::to_string(chunk) + ": " + code.error());
            data.u32le(static_cast<uint32_t>(r->second.size())).bytes(*code);
        }
    }
    if (data.size() > UINT32_MAX) return TResult::Fail("the rebuilt audio archive is larger than 4 GiB");
    head.Offsets.push_back(static_cast<uint32_t>(data.size()));
    return TRebuiltAudio{data.take(), AudioHeaderBytes(head)};
}
