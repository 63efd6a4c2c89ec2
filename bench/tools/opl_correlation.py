#!/usr/bin/env python3
"""Renders every song of every game in the data twice, by quillmap's export
(AdPlug's Nuked OPL3 in its OPL2 mode) and by AdPlug's player with Nuked
OPL3 (adplay -e nuked), and prints per song the correlation of the envelopes of the two
(the RMS level of each 10 ms; their samples do not line up, as two
emulators start their operators' phases differently), and the loudest peak
of each game's WAV files in dBFS. AdPlug's player runs a song slightly
faster than its rate (about 0.4 % at 560 Hz: it renders whole samples per
tick, and the rounding differs from event to event), so its envelope is
stretched onto the song's length and each 5 s of it is then aligned by the
shift within 100 ms that fits best: what is compared is the emulators, not
the players' clocks.

    bench/tools/opl_correlation.py build/dev/src/cli/quillmap-export ../shared/data

Needs adplay (Debian's package adplay). Nuked OPL3's rendering is passed
through the same 10 Hz high-pass as quillmap's, so that the two compare
what a listener hears; the song up to its last event is compared (quillmap's
rendering has the notes' release after it, AdPlug's ends there).
"""
import array
import math
import operator
import os
import struct
import subprocess
import sys
import tempfile
import wave

GAMES = [("keen4", "GAMEMAPS.CK4"), ("wolf3d", "GAMEMAPS.WL1"), ("kdreams", "KDREAMS.MAP")]
RATE = 44100
COUPLING_HZ = 10.0


def samples(path, channel=0):
    with wave.open(path, "rb") as w:
        frames = w.readframes(w.getnframes())
        channels = w.getnchannels()
    data = array.array("h")
    data.frombytes(frames)
    return data[channel::channels] if channels > 1 else data


def high_pass(x):
    rc = 1.0 / (2.0 * math.pi * COUPLING_HZ)
    keep = rc / (rc + 1.0 / RATE)
    out = array.array("d", bytes(8 * len(x)))
    last_in = last_out = 0.0
    for i, v in enumerate(x):
        last_out = keep * (last_out + v - last_in)
        last_in = v
        out[i] = last_out
    return out


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    sab = sum(map(operator.mul, a, b)) - n * ma * mb
    saa = sum(map(operator.mul, a, a)) - n * ma * ma
    sbb = sum(map(operator.mul, b, b)) - n * mb * mb
    return sab / math.sqrt(saa * sbb) if saa > 0 and sbb > 0 else float("nan")


def envelope(x):
    block = RATE // 100
    return [math.sqrt(sum(map(operator.mul, x[i:i + block], x[i:i + block])) / block)
            for i in range(0, len(x) - block + 1, block)]


def aligned(ours, theirs, window=500, reach=10):
    """The two envelopes window by window, each window of theirs shifted by
    the lag within reach blocks that correlates best."""
    a, b = [], []
    for start in range(0, len(ours), window):
        mine = ours[start:start + window]
        best, best_part = -2.0, None
        for lag in range(-reach, reach + 1):
            lo = start + lag
            if lo < 0 or lo + len(mine) > len(theirs):
                continue
            part = theirs[lo:lo + len(mine)]
            c = correlation(mine, part) if len(mine) > 1 else 0.0
            if c == c and c > best:
                best, best_part = c, part
        if best_part is not None:
            a += mine
            b += best_part
    return a, b


def main():
    exporter, data = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        for game, map_file in GAMES:
            out = os.path.join(tmp, game)
            subprocess.run([exporter, "audio", os.path.join(data, game, map_file), out], check=True,
                           stdout=subprocess.DEVNULL)
            peak, loudest = 0, ""
            for name in sorted(os.listdir(out)):
                if name.endswith(".WAV"):
                    p = max(map(abs, samples(os.path.join(out, name))), default=0)
                    if p > peak:
                        peak, loudest = p, name
            print(f"{game}: loudest peak {20 * math.log10(peak / 32768):.1f} dBFS ({loudest})")
            for name in sorted(os.listdir(out), key=lambda n: int(n.split()[1].split(".")[0])):
                if not (name.endswith(".IMF") or name.endswith(".WLF")):
                    continue
                nuked = os.path.join(tmp, "nuked.wav")
                subprocess.run(["adplay", "-e", "nuked", "-O", "disk", "-d", nuked, "-f", str(RATE), "--stereo",
                                "--16bit", "-o", "-q", os.path.join(out, name)], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                with open(os.path.join(out, name), "rb") as f:
                    imf = f.read()
                count = struct.unpack_from("<H", imf)[0]
                ticks = sum(struct.unpack_from("<H", imf, 2 + i + 2)[0] for i in range(0, count - 3, 4))
                hz = 700 if name.endswith(".WLF") else 560
                length = ticks * RATE // hz
                ours = envelope(array.array("d", samples(os.path.join(out, name[:-4] + ".WAV"))[:length]))
                theirs = envelope(high_pass(samples(nuked)))
                ratio = len(theirs) / len(ours)
                stretched = [theirs[min(len(theirs) - 1, int(k * ratio))] for k in range(len(ours))]
                a, b = aligned(ours, stretched)
                print(f"  {name}: {length / RATE:.1f} s (AdPlug's {ratio * length / RATE:.1f} s), "
                      f"correlation of the envelopes {correlation(a, b):.3f}")


if __name__ == "__main__":
    main()
