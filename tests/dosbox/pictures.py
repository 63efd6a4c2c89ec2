"""Pictures for the game runs: PNG files read and written with the standard
library only (8-bit palette, grey and true-colour images, no interlace),
screenshots of an X display in XWD form, and comparisons of regions."""

import struct
import zlib


class Picture:
    """An RGB picture: width, height and one (r, g, b) tuple per pixel."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def crop(self, x, y, w, h):
        w, h = min(w, self.width - x), min(h, self.height - y)
        rows = [self.pixels[(y + j) * self.width + x:(y + j) * self.width + x + w] for j in range(h)]
        return Picture(w, h, [p for row in rows for p in row])


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    i = 0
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
        out += line
        prev = line
    return out


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, palette = 8, b"", []
    width = height = depth = colour = 0
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace:
                raise ValueError(path + ": only 8-bit pictures without interlace are read here")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = _unfilter(zlib.decompress(idat), width, height, bpp)
    if colour == 3:
        pixels = [palette[v] for v in raw]
    elif colour in (0, 4):
        pixels = [(v, v, v) for v in raw[::bpp]]
    else:
        pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), bpp)]
    pic = Picture(width, height, pixels)
    pic.indices = bytes(raw) if colour == 3 else None
    pic.palette = palette
    return pic


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, pic):
    """Writes an RGB picture as a true-colour PNG."""
    rows = b"".join(b"\0" + bytes(c for p in pic.pixels[y * pic.width:(y + 1) * pic.width] for c in p)
                    for y in range(pic.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", pic.width, pic.height, 8, 2, 0, 0, 0))
                + _chunk(b"IDAT", zlib.compress(rows)) + _chunk(b"IEND", b""))


def write_indexed_png(path, width, height, indices, palette):
    """Writes an 8-bit palette PNG (the game's colours as the export wrote them)."""
    rows = b"".join(b"\0" + bytes(indices[y * width:(y + 1) * width]) for y in range(height))
    plte = b"".join(bytes(c) for c in palette)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
                + _chunk(b"PLTE", plte) + _chunk(b"IDAT", zlib.compress(rows)) + _chunk(b"IEND", b""))


def parse_xwd(data, region=None):
    """An X window dump (ZPixmap, 24 or 32 bits a pixel) as a Picture, or
    only its region (x, y, w, h)."""
    header = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    ncolors = header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unexpected XWD form: format %d, %d bits a pixel" % (pixmap_format, bits_per_pixel))
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    x0, y0, w, h = region or (0, 0, width, height)
    w, h = max(0, min(w, width - x0)), max(0, min(h, height - y0))
    pixels = []
    for y in range(y0, y0 + h):
        row = data[start + y * bytes_per_line + x0 * step:start + y * bytes_per_line + (x0 + w) * step]
        for x in range(0, w * step, step):
            v = int.from_bytes(row[x:x + step], order)
            pixels.append(((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs))
    return Picture(w, h, pixels)


def near(a, b, tolerance=24):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def match_fraction(screen, picture, scale, region=None, step=2):
    """How much of `picture` (or its region x, y, w, h), drawn at `scale`
    from the top left of `screen`, the screen shows: the fraction of sampled
    pixels whose colour is near the picture's."""
    x0, y0, w, h = region or (0, 0, picture.width, picture.height)
    hits = total = 0
    for y in range(y0, y0 + h, step):
        for x in range(x0, x0 + w, step):
            sx, sy = x * scale + scale // 2, y * scale + scale // 2
            if sx >= screen.width or sy >= screen.height:
                continue
            total += 1
            hits += near(screen.at(sx, sy), picture.at(x, y))
    return hits / total if total else 0.0


def share(screen, test, region=None, step=2):
    """The fraction of sampled pixels of the screen (or its region) whose
    colour (r, g, b) passes `test`."""
    x0, y0, w, h = region or (0, 0, screen.width, screen.height)
    hits = total = 0
    for y in range(y0, min(y0 + h, screen.height), step):
        for x in range(x0, min(x0 + w, screen.width), step):
            total += 1
            hits += bool(test(screen.at(x, y)))
    return hits / total if total else 0.0


def colour_fraction(screen, colour, region=None, step=2):
    """The fraction of sampled pixels of the screen (or its region) near `colour`."""
    return share(screen, lambda c: near(c, colour), region, step)


def screens_match(a, b, region, step=2):
    """The fraction of sampled pixels of a region (x, y, w, h) that two screens share."""
    x0, y0, w, h = region
    hits = total = 0
    for y in range(y0, y0 + h, step):
        for x in range(x0, x0 + w, step):
            if x < min(a.width, b.width) and y < min(a.height, b.height):
                total += 1
                hits += near(a.at(x, y), b.at(x, y))
    return hits / total if total else 0.0
