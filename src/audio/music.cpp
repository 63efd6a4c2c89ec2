/*
 * Reads the games' music chunks, turns them into IMF files and back, and plays them through the
 * OPL chip. ParseMusic splits a chunk into event bytes, decoded events and trailer; the writers
 * use the raw bytes, so what the decoding leaves out survives, while rendering uses the decoded
 * events. SongOwnName looks for a name in the trailer alone. ReadImfEvents returns bare event
 * bytes, which MusicChunk can wrap into a chunk again.
 */
#include "audio/music.h"

#include "audio/audio_layouts.h"
#include "audio/opl_rendering.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace {

// Every event of a byte view of events; a trailing part of an event is left out.
std::vector<TOplEvent> EventsOf(std::span<const uint8_t> bytes) {
    std::vector<TOplEvent> events;
    events.reserve(bytes.size() / 4);
    TByteReader in(bytes);
    // Ten bytes give two events; the last two bytes stay in EventBytes only.
    while (in.remaining() >= 4) {
        TOplEvent e;
        e.Reg = in.u8();
        e.Value = in.u8();
        e.Delay = in.u16le();
        events.push_back(e);
    }
    return events;
}

}  // namespace

uint64_t TMusic::Ticks() const {
    uint64_t ticks = 0;
    for (const TOplEvent& e : Events) ticks += e.Delay;
    return ticks;
}

TOutcome<TMusic> ParseMusic(std::span<const uint8_t> chunk, int32_t hz) {
    using TResult = TOutcome<TMusic>;
    TByteReader in(chunk);
    const uint16_t count = in.u16le();
    if (!in.ok()) return TResult::Fail("the music is shorter than its 2-byte length");
    // Checked before anything is taken, so a short chunk fails whole and never yields a shortened
    // song.
    if (count > in.remaining())
        return TResult::Fail("the music has " + std::to_string(in.remaining()) + " of its " + std::to_string(count) +
                             " bytes");
    TMusic music;
    const auto events = in.bytes(count);
    music.EventBytes.assign(events.begin(), events.end());
    const auto rest = in.bytes(in.remaining());
    music.Trailer.assign(rest.begin(), rest.end());
    music.Events = EventsOf(music.EventBytes);
    // A rate of 0 or below is refused first, as a negative one would turn into a huge limit in the
    // unsigned product. At 700 Hz the limit is 1800 * 700 = 1,260,000 ticks.
    if (hz <= 0 || music.Ticks() > static_cast<uint64_t>(kMaxMusicSeconds) * static_cast<uint64_t>(hz))
        return TResult::Fail("the music lasts longer than " + std::to_string(kMaxMusicSeconds / 60) + " minutes");
    return music;
}

TOutcome<std::vector<uint8_t>> MusicChunk(std::span<const uint8_t> eventBytes, std::span<const uint8_t> trailer) {
    // The count is written as 16 bits; a larger size would wrap and the rest of the events would
    // be read as trailer.
    if (eventBytes.size() > 0xFFFF)
        return TOutcome<std::vector<uint8_t>>::Fail("the music has " + std::to_string(eventBytes.size()) +
                                                    " bytes of events, more than its 16-bit length can hold");
    TByteWriter out;
    out.u16le(static_cast<uint16_t>(eventBytes.size())).bytes(eventBytes).bytes(trailer);
    return out.take();
}

std::vector<uint8_t> ImfFileBytes(const TMusic& music, const std::string& title, const std::string& remarks) {
    TByteWriter out;
    // The cast loses nothing for music from ParseMusic, whose event bytes were measured by a
    // 16-bit count. Music built another way must keep to 65535 bytes.
    out.u16le(static_cast<uint16_t>(music.EventBytes.size())).bytes(music.EventBytes).u8(0x1A);
    const std::string none;
    for (const std::string* text : {&title, &none, &remarks}) {
        for (char c : *text)
            if (c != 0) out.u8(static_cast<uint8_t>(c));
        out.u8(0);
    }
    return out.take();
}

TOutcome<std::vector<uint8_t>> ReadImfEvents(std::span<const uint8_t> file) {
    using TResult = TOutcome<std::vector<uint8_t>>;
    TByteReader in(file);
    const uint16_t count = in.u16le();
    if (!in.ok()) return TResult::Fail("the IMF file is shorter than its 2-byte length");
    // Must come before the type 0 case, which would return these two bytes as part of an event.
    if (count == 0 && file.size() == 2) return std::vector<uint8_t>{};  // type 1 without events
    if (count == 0) {
        // Type 0: events from the first byte to the end of the file.
        if (file.size() > 0xFFFF)
            return TResult::Fail("the IMF file has " + std::to_string(file.size()) +
                                 " bytes of events, more than the game's 16-bit length can hold");
        // The leading zero word is kept, being the register and value of the first event.
        return std::vector<uint8_t>(file.begin(), file.end());
    }
    // Bytes beyond the count are accepted and dropped: they are the footer.
    if (count > in.remaining())
        return TResult::Fail("the IMF file has " + std::to_string(in.remaining()) + " of the " + std::to_string(count) +
                             " bytes of events its length gives");
    const auto events = in.bytes(count);
    return std::vector<uint8_t>(events.begin(), events.end());
}

std::string SongOwnName(const TMusic& music) {
    // The music editor's record after the events: a name field of up to 16
    // characters, zero-terminated, either at once (the placeholders, whose
    // count is 0) or after a 16-bit word (the songs with events).
    const std::span<const uint8_t> trailer(music.Trailer);
    for (size_t start : {size_t{0}, size_t{2}}) {
        std::string name;
        size_t i = start;
        // Reads up to 17 characters, one more than a name may have, so that an overlong name shows
        // itself by its size. A 16-character name stops at the zero right after it.
        for (; i < trailer.size() && i < start + 17 && trailer[i] != 0; ++i) name += static_cast<char>(trailer[i]);
        // No terminator, nothing before it, or too long: the other start is tried.
        if (i >= trailer.size() || trailer[i] != 0 || name.empty() || name.size() > 16) continue;
        if (!(name[0] >= 'A' && name[0] <= 'Z')) continue;
        bool plain = true;
        // Capitals, digits and underscores only, which keeps stray bytes from passing as a name.
        for (char c : name) plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        if (plain) return name;
    }
    return "";
}

std::string ImfExtension(int32_t hz) { return hz == 700 ? ".WLF" : ".IMF"; }

std::vector<int16_t> RenderMusic(const TMusic& music, int32_t hz) {
    TSampleVector out;
    RenderMusic(music, hz, out);
    // A member of a local is not moved on return by itself; without the move all samples would be
    // copied.
    return std::move(out.Samples);
}

void RenderMusic(const TMusic& music, int32_t hz, TSampleSink& sink) {
    // Guards the division below; the sink is left untouched.
    if (hz <= 0) return;
    RenderOpl(
        [&](TOplRendering& chip) {
            // Without this bit an OPL2 plays every operator as a plain sine, whatever waveform the
            // events choose.
            chip.Write(0x01, 0x20);  // waveform select on, as the games set it
            // Local to the score, since RenderOpl may play it twice and each pass must start from
            // tick 0.
            uint64_t ticks = 0;
            for (const TOplEvent& e : music.Events) {
                chip.Write(e.Reg, e.Value);
                ticks += e.Delay;
                // Converted from the total, not delay by delay, so rounding never adds up over a
                // song. A delay of 0 renders nothing, and the next write lands on the same sample.
                chip.RenderUntil(ticks * kAudioRenderHz / static_cast<uint64_t>(hz));
            }
        },
        sink);
}
