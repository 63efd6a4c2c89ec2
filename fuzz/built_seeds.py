#!/usr/bin/env python3
"""Builds the fuzz seeds that are made of the real game files, so that no
game byte is kept in the repository: fuzz/built_seeds.json describes each
seed as pieces, in order, of

  {"file": "keen4-files/EGADICT.CK4", "at": 0, "bytes": 1024}  bytes of a
      file of the data directory,
  {"hex": "ffffffff"}                                              bytes as given,
  {"repeat": "85f207", "times": 100000}                            a pattern repeated,

and they are written to OUT/<target>/<seed>. A seed that names a file the
data directory lacks (or one too short) is left out and said so.

Usage: built_seeds.py DATA_DIR OUT_DIR"""
import json
import os
import sys


def build(pieces, data):
    out = bytearray()
    for p in pieces:
        if "hex" in p:
            out += bytes.fromhex(p["hex"])
        elif "repeat" in p:
            out += bytes.fromhex(p["repeat"]) * p["times"]
        else:
            path = os.path.join(data, p["file"])
            if not os.path.isfile(path):
                raise LookupError("%s is missing" % path)
            with open(path, "rb") as f:
                f.seek(p["at"])
                chunk = f.read(p["bytes"])
            if len(chunk) != p["bytes"]:
                raise LookupError("%s holds no %d bytes at %d" % (path, p["bytes"], p["at"]))
            out += chunk
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    data, out = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "built_seeds.json")) as f:
        seeds = json.load(f)
    made = 0
    for target, named in seeds.items():
        os.makedirs(os.path.join(out, target), exist_ok=True)
        for name, pieces in named.items():
            try:
                body = build(pieces, data)
            except LookupError as e:
                print("seed %s/%s left out: %s" % (target, name, e))
                continue
            with open(os.path.join(out, target, name), "wb") as f:
                f.write(body)
            made += 1
    print("%d seeds built from %s" % (made, data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
