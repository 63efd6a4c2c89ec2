"""What the game played on the OPL chip: DOSBox's raw OPL captures (.dro,
version 2.0) as register writes, and the writes of the games' music chunks
(a 16-bit byte count, then events of register, value and a 16-bit delay)."""

import os
import struct

from dosbox_run import HarnessError

FREQUENCY_LOW = range(0xA0, 0xA9)  # the low eight bits of a channel's note
# The music's channels: the games play their AdLib sound effects on channel
# 0 alone, so the writes to the others are the song's, one after another.
MUSIC_NOTES = range(0xA1, 0xA9)


def dro_writes(data):
    """The (register, value) writes of a DRO 2.0 capture, registers of the
    second bank with 0x100 added; delays left out."""
    if data[:8] != b"DBRAWOPL":
        raise HarnessError("the OPL capture is no DRO file")
    major, minor = struct.unpack_from("<HH", data, 8)
    if (major, minor) != (2, 0):
        raise HarnessError("the OPL capture is DRO version %d.%d, not 2.0" % (major, minor))
    delay256, delay_shift8, table_size = data[0x17], data[0x18], data[0x19]
    table = data[0x1A:0x1A + table_size]
    writes = []
    pos = 0x1A + table_size
    while pos + 1 < len(data):
        index, value = data[pos], data[pos + 1]
        pos += 2
        if index in (delay256, delay_shift8):
            continue
        if (index & 0x7F) >= len(table):
            raise HarnessError("the OPL capture names register index %d of %d" % (index & 0x7F, len(table)))
        writes.append((table[index & 0x7F] | (0x100 if index & 0x80 else 0), value))
    return writes


def song_notes(chunk, count):
    """The first `count` note writes of a music chunk's events on the
    music's channels."""
    (size,) = struct.unpack_from("<H", chunk, 0)
    events = chunk[2:2 + size]
    notes = [(events[i], events[i + 1]) for i in range(0, len(events) - 3, 4) if events[i] in MUSIC_NOTES]
    return notes[:count]


def detune(chunk):
    """The music chunk with the lowest bit of every note's frequency
    flipped: the same song, a little off key, and writes no other song has."""
    out = bytearray(chunk)
    (count,) = struct.unpack_from("<H", chunk, 0)
    for i in range(2, 2 + count - 3, 4):
        if out[i] in FREQUENCY_LOW:
            out[i + 1] ^= 1
    return bytes(out)


def plays(writes, notes):
    """Whether the capture's writes hold `notes` one after another on the
    music's channels (sound effects on channel 0 in between)."""
    music = [w for w in writes if w[0] in MUSIC_NOTES]
    n = len(notes)
    return n > 0 and any(music[i:i + n] == notes for i in range(len(music) - n + 1))


def detune_songs(audio_dir, song_ext, start_notes):
    """Every song of an audio export (the chunks with a `song_ext` IMF file)
    detuned in its BIN file: ({chunk: (shipped start, detuned start)} for
    the songs with notes, how many BIN files changed)."""
    songs, changed = {}, 0
    for name in sorted(os.listdir(audio_dir)):
        if not name.endswith(song_ext):
            continue
        chunk = name[:-len(song_ext)]
        bin_path = os.path.join(audio_dir, chunk + ".BIN")
        shipped = open(bin_path, "rb").read()
        edited = detune(shipped)
        changed += edited != shipped
        with open(bin_path, "wb") as f:
            f.write(edited)
        if song_notes(shipped, start_notes):
            songs[chunk] = (song_notes(shipped, start_notes), song_notes(edited, start_notes))
    if not songs:
        raise HarnessError("the audio export wrote no song")
    return songs, changed


def check_songs(capture, songs):
    """The songs whose detuned start the capture (DRO bytes) holds;
    HarnessError when it holds none, or a shipped song's start."""
    writes = dro_writes(capture)
    played = [name for name, (_, edited) in songs.items() if plays(writes, edited)]
    shipped = [name for name, (original, _) in songs.items() if plays(writes, original)]
    if shipped or not played:
        raise HarnessError("the OPL capture (%d writes) holds the start of %s" % (
            len(writes), "the shipped " + ", ".join(shipped) if shipped else "no detuned song"))
    return played
