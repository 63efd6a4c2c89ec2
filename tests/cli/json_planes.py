"""Parses every "Level n.json" of a directory and writes, per level, one
line "n width height name" followed by one line per plane with its values
separated by blanks, so that a test can compare them with the decoder."""
import json
import os
import sys

base, out = sys.argv[1], sys.argv[2]
files = sorted((n for n in os.listdir(base) if n.endswith(".json")), key=lambda n: int(n.split()[1].split(".")[0]))
with open(out, "w") as f:
    for name in files:
        with open(os.path.join(base, name), encoding="utf-8") as j:
            level = json.load(j)
        f.write("%d %d %d %s\n" % (level["level"], level["width"], level["height"], level["name"]))
        for plane in level["planes"]:
            f.write(" ".join(str(v) for v in plane) + "\n")
