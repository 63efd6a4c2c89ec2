"""Renders every "Level n.tmx" of a directory with Tiled's tmxrasterizer
and compares it pixel for pixel with "Level n.png" of a second directory
(the composed level images). Pixels transparent in both count as equal.
Prints one line per level that differs; exit status 0 when none does."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit PNG: palette (with
    tRNS), RGB or RGBA, not interlaced."""
    data = open(path, "rb").read()
    pos, idat, palette, trns = 8, b"", None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or color not in (2, 3, 6):
        raise ValueError(path + ": unsupported PNG form")
    bpp = {2: 3, 3: 1, 6: 4}[color]
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if color == 3:
            rows.append([palette[v] + (trns[v] if v < len(trns) else 255,) for v in line])
        elif color == 2:
            rows.append([tuple(line[k:k + 3]) + (255,) for k in range(0, stride, 3)])
        else:
            rows.append([tuple(line[k:k + 4]) for k in range(0, stride, 4)])
    return width, height, rows


def differences(a, b):
    if a[:2] != b[:2]:
        return "size %dx%d against %dx%d" % (a[0], a[1], b[0], b[1])
    count, first = 0, None
    for y in range(a[1]):
        for x in range(a[0]):
            p, q = a[2][y][x], b[2][y][x]
            if p == q or (p[3] == 0 and q[3] == 0):
                continue
            count += 1
            first = first or (x, y, p, q)
    return "%d pixels differ, first at %s" % (count, first) if count else ""


maps_dir, images_dir = sys.argv[1], sys.argv[2]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
problems = []
maps = sorted(n for n in os.listdir(maps_dir) if n.endswith(".tmx"))
if not maps:
    problems.append(maps_dir + ": no maps")
with tempfile.TemporaryDirectory() as scratch:
    for name in maps:
        rendered = os.path.join(scratch, name + ".png")
        subprocess.run(["tmxrasterizer", "--no-smoothing", os.path.join(maps_dir, name), rendered], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if not os.path.isfile(rendered):
            problems.append(name + ": tmxrasterizer wrote nothing")
            continue
        image = os.path.join(images_dir, name[:-4] + ".png")
        diff = differences(read_png(image), read_png(rendered))
        if diff:
            problems.append(name + ": " + diff)
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
