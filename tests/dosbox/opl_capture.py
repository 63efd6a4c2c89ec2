"""What the game played on the OPL chip: DOSBox's raw OPL captures (.dro,
version 2.0) as register writes, and the writes of the games' music chunks
(a 16-bit byte count, then events of register, value and a 16-bit delay)."""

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
