#!/usr/bin/env python3
"""Writes a picture one pixel high: a PNG of stripes of `run` pixels in
changing colours (run 0: one flat colour), or a run-length (RLE8) bitmap of
such stripes, which stays small however long the row. For bench/fit-memory.sh.
Usage: long-picture.py png|bmp WIDTH RUN OUT"""
import struct
import sys
import zlib


def colour(stripe):
    return ((stripe * 37) & 255, (stripe * 91) & 255, (stripe * 13) & 255)


def png(width, run, out):
    compressor = zlib.compressobj(9)
    data = [compressor.compress(b"\0")]
    x = 0
    while x < width:
        n = width - x if run == 0 else min(run, width - x)
        piece = bytes(colour(0 if run == 0 else x // run)) * min(n, 1 << 20)
        while n > 0:
            take = min(n, 1 << 20)
            data.append(compressor.compress(piece[:3 * take]))
            n -= take
            x += take
    data.append(compressor.flush())

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, 1, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", b"".join(data)) + chunk(b"IEND", b""))


def bmp(width, run, out):
    stripes = 1 if run == 0 else (width + run - 1) // run
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in (colour(i) for i in range(256)))
    pixels = bytearray()
    for s in range(stripes):
        n = width if run == 0 else min(run, width - s * run)
        while n > 0:
            take = min(n, 255)
            pixels += bytes((take, s % 256))
            n -= take
    pixels += b"\0\1"  # end of bitmap
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, 1, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    with open(out, "wb") as f:
        f.write(header + info + palette + pixels)


if __name__ == "__main__":
    kind, width, run, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    (png if kind == "png" else bmp)(width, run, out)
