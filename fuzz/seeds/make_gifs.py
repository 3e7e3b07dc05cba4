#!/usr/bin/env python3
"""Writes tiny GIF seeds: every block kind, interlacing, local and global
tables, a lower-case header, an image cut short. Usage: make_gifs.py DIR"""
import struct
import sys
from pathlib import Path


def lzw(indices, min_size):
    """Plain GIF LZW: a clear code, then one code per index, clearing before
    the code width would grow, so the coder needs no string table."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    width = min_size + 1
    codes, next_code = [clear], end + 1
    for index in indices:
        if next_code >= (1 << width) - 1:
            codes.append(clear)
            next_code = end + 1
        codes.append(index)
        next_code += 1
    codes.append(end)
    bits = "".join(format(c, f"0{width}b")[::-1] for c in codes)
    bits += "0" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8][::-1], 2) for i in range(0, len(bits), 8))
    return bytes([min_size]) + b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"


def table(bits):
    return b"".join(bytes(((i * 67) & 255, (i * 31) & 255, (i * 101) & 255)) for i in range(2 << bits))


def image(w, h, bits=1, local=False, interlaced=False, min_size=2):
    flags = (0x80 | bits if local else 0) | (0x40 if interlaced else 0)
    pixels = [(x * 3 + y) % (2 << bits) for y in range(h) for x in range(w)]
    return b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, flags) + (table(bits) if local else b"") + lzw(pixels, max(min_size, bits + 1))


def gif(blocks, version=b"GIF89a", w=4, h=3, global_bits=1, has_global=True):
    screen = struct.pack("<HHBBB", w, h, (0x80 | global_bits) if has_global else 0, 0, 0)
    return version + screen + (table(global_bits) if has_global else b"") + b"".join(blocks) + b"\x3b"


graphic_control = b"\x21\xf9\x04\x05\x0a\x00\x01\x00"
comment = b"\x21\xfe\x05hello\x00"
netscape = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
plain_text = b"\x21\x01\x0c" + bytes(12) + b"\x02hi\x00"

files = {
    "plain.gif": gif([image(4, 3)]),
    "gif87a.gif": gif([image(3, 2)], version=b"GIF87a"),
    "lower.gif": gif([image(3, 2)], version=b"gif89a"),
    "local.gif": gif([image(4, 3, bits=2, local=True)], has_global=False),
    "interlaced.gif": gif([image(3, 9, interlaced=True)]),
    "extensions.gif": gif([netscape, comment, plain_text, graphic_control, image(4, 3), b"\0\0"]),
    "animated.gif": gif([graphic_control, image(4, 3), graphic_control, image(2, 2, bits=2, local=True)]),
    "eight-bit.gif": gif([image(6, 2, bits=7, local=True)], has_global=False),
    "zero-size.gif": gif([image(0, 0)]),
    "no-table.gif": gif([image(2, 2)], has_global=False),
    "no-image.gif": gif([comment]),
    "empty.gif": b"",
}
files["cut.gif"] = files["plain.gif"][:-6]
out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for name, data in files.items():
    (out / name).write_bytes(data)
