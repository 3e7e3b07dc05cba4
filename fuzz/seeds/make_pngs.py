#!/usr/bin/env python3
"""Writes tiny PNG seeds: grey at every depth, palettes with and without
tRNS, RGB, RGBA, grey with alpha, 16-bit kinds, Adam7 interlacing, gamma and
colour-profile chunks, and a file cut short. Usage: make_pngs.py DIR"""
import struct
import sys
import zlib
from pathlib import Path

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
# Adam7: (first column, first row, column step, row step) of each pass.
PASSES = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data=b""):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def sample(x, y, c, depth):
    return (x * 5 + y * 3 + c * 7) % (1 << depth)


def row_bytes(samples, depth):
    """Packs samples big-endian at depth bits each; a filter byte of 0 first."""
    if depth == 16:
        return b"\0" + b"".join(struct.pack(">H", s * 257 % 65536) for s in samples)
    if depth == 8:
        return b"\0" + bytes(samples)
    bits = "".join(format(s, f"0{depth}b") for s in samples)
    bits += "0" * (-len(bits) % 8)
    return b"\0" + bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def pixels(xs, y, colour, depth):
    limit = min(depth, 8) if colour != 3 else depth
    return [sample(x, y, c, limit) * (257 if depth == 16 else 1) % (1 << depth)
            for x in xs for c in range(CHANNELS[colour])]


def image_data(w, h, colour, depth, interlaced):
    if not interlaced:
        return b"".join(row_bytes(pixels(range(w), y, colour, depth), depth) for y in range(h))
    out = b""
    for x0, y0, dx, dy in PASSES:
        xs = range(x0, w, dx)
        if len(xs) == 0:
            continue
        out += b"".join(row_bytes(pixels(xs, y, colour, depth), depth) for y in range(y0, h, dy))
    return out


def png(w, h, colour, depth, interlaced=False, extra=b"", trns=None, palette_size=None):
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, int(interlaced)))
    out += extra
    if colour == 3:
        size = palette_size or (1 << depth)
        out += chunk(b"PLTE", b"".join(bytes(((i * 67) & 255, (i * 31) & 255, (i * 101) & 255)) for i in range(size)))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(image_data(w, h, colour, depth, interlaced), 9)) + chunk(b"IEND")


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    seeds = {f"grey{d}.png": png(7, 5, 0, d) for d in (1, 2, 4, 8, 16)}
    seeds.update({f"palette{d}.png": png(7, 5, 3, d) for d in (1, 2, 4, 8)})
    seeds.update({
        "palette4-trns.png": png(7, 5, 3, 4, trns=bytes(range(0, 256, 40))),
        "palette8-short.png": png(7, 5, 3, 8, palette_size=20),
        "grey8-trns.png": png(7, 5, 0, 8, trns=struct.pack(">H", 3)),
        "rgb8.png": png(7, 5, 2, 8),
        "rgb16.png": png(7, 5, 2, 16),
        "rgb8-trns.png": png(7, 5, 2, 8, trns=struct.pack(">HHH", 0, 3, 6)),
        "rgba8.png": png(7, 5, 6, 8),
        "rgba16.png": png(7, 5, 6, 16),
        "grey-alpha8.png": png(7, 5, 4, 8),
        "grey-alpha16.png": png(7, 5, 4, 16),
        "interlaced-grey1.png": png(9, 9, 0, 1, interlaced=True),
        "interlaced-palette4-trns.png": png(9, 9, 3, 4, interlaced=True, trns=b"\x00\x80"),
        "interlaced-rgb8.png": png(9, 9, 2, 8, interlaced=True),
        "interlaced-rgba16.png": png(9, 9, 6, 16, interlaced=True),
        "interlaced-1x1.png": png(1, 1, 6, 8, interlaced=True),
        "gamma-srgb-chrm.png": png(7, 5, 2, 8, extra=chunk(b"gAMA", struct.pack(">I", 100000))
                                   + chunk(b"cHRM", bytes(32)) + chunk(b"sRGB", b"\0")),
        "iccp.png": png(7, 5, 2, 8, extra=chunk(b"iCCP", b"profile\0\0" + zlib.compress(bytes(128)))),
    })
    whole = png(16, 16, 2, 8)
    seeds["cut-short.png"] = whole[:len(whole) * 2 // 3]
    for name, data in seeds.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
