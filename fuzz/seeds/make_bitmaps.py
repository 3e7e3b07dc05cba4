#!/usr/bin/env python3
"""Writes tiny bitmap and icon seeds, one per header, depth and coding, so the
fuzzer starts from every branch of the decoders with inputs of a few dozen
bytes. Usage: make_bitmaps.py BITMAP_DIR ICON_DIR"""
import struct
import sys
from pathlib import Path

W, H = 5, 3


def palette(count, entry=4):
    out = b""
    for i in range(count):
        c = bytes(((i * 37) & 255, (i * 91) & 255, (i * 53) & 255))
        out += c + (b"\0" if entry == 4 else b"")
    return out


def rows(bits, width=W, height=H):
    stride = ((width * bits + 31) // 32) * 4
    data = b""
    for y in range(height):
        row = bytes(((x + y) * 29 + 7) & 255 for x in range(stride))
        data += row
    return data


def info(bits, compression=0, height=H, colours=0, size=40, image=0):
    head = struct.pack("<IiiHHIIiiII", 40, W, height, 1, bits, compression, image, 2835, 2835, colours, 0)
    return (struct.pack("<I", size) + head[4:])[:size] + b"\0" * max(0, size - 40)


def bmp(header, table, data):
    offset = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + table + data


def bitmaps():
    files = {}
    for bits in (1, 4, 8):
        files[f"info{bits}.bmp"] = bmp(info(bits), palette(2 ** bits if bits < 8 else 16), rows(bits))
        core = struct.pack("<IHHHH", 12, W, H, 1, bits)
        files[f"core{bits}.bmp"] = bmp(core, palette(2 ** bits, 3), rows(bits))
    files["info8-topdown.bmp"] = bmp(info(8, height=-H, colours=16), palette(16), rows(8))
    files["info24.bmp"] = bmp(info(24), b"", rows(24))
    files["core24.bmp"] = bmp(struct.pack("<IHHHH", 12, W, H, 1, 24), b"", rows(24))
    files["info16.bmp"] = bmp(info(16), b"", rows(16))
    files["info32.bmp"] = bmp(info(32), b"", rows(32))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    files["bitfields16.bmp"] = bmp(info(16, 3), masks565, rows(16))
    files["bitfields32.bmp"] = bmp(info(32, 3), struct.pack("<III", 0x3FF00000, 0xFFC00, 0x3FF), rows(32))
    v4masks = struct.pack("<IIII", 0xF00, 0xF0, 0xF, 0xF000)
    v4 = info(16, 3, size=108)
    files["v4-16.bmp"] = bmp(v4[:40] + v4masks + v4[56:], b"", rows(16))
    v5 = info(32, 3, size=124)
    files["v5-32.bmp"] = bmp(v5[:40] + struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000) + v5[56:], b"", rows(32))
    files["os2-64.bmp"] = bmp(info(8, size=64, colours=8), palette(8), rows(8))
    files["os2-16.bmp"] = bmp(info(8, size=16), palette(256, 4)[:64], rows(8))
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 1, 2, 5, 0, 0, 0, 1])
    files["rle8.bmp"] = bmp(info(8, 1, colours=8, image=len(rle8)), palette(8), rle8)
    rle4 = bytes([5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 2, 1, 3, 0x77, 0, 1])
    files["rle4.bmp"] = bmp(info(4, 2, colours=8, image=len(rle4)), palette(8), rle4)
    files["empty.bmp"] = b""
    return files


def icon_entry(bits, size, alpha=False):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    table = palette(2 ** bits) if bits <= 8 else b""
    colour = rows(bits, size, size)
    if alpha and bits == 32:
        colour = bytes(b if i % 4 != 3 else (i * 13) & 255 for i, b in enumerate(colour))
    mask = rows(1, size, size)
    return header + table + colour + mask


def ico(entries, kind=1):
    out = struct.pack("<HHH", 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    blobs = b""
    for size, bits, blob in entries:
        out += struct.pack("<BBBBHHII", size & 255, size & 255, 0, 0, 1, bits, len(blob), offset + len(blobs))
        blobs += blob
    return out + blobs


def icons(png):
    files = {
        "one4.ico": ico([(4, 4, icon_entry(4, 4))]),
        "one1-32.ico": ico([(32, 1, icon_entry(1, 32))]),
        "one8.ico": ico([(3, 8, icon_entry(8, 3))]),
        "one24.ico": ico([(2, 24, icon_entry(24, 2))]),
        "alpha32.ico": ico([(3, 32, icon_entry(32, 3, alpha=True))]),
        "noalpha32.ico": ico([(3, 32, icon_entry(32, 3))]),
        "several.ico": ico([(2, 4, icon_entry(4, 2)), (5, 8, icon_entry(8, 5)), (3, 24, icon_entry(24, 3))]),
        "type0.ico": ico([], kind=0),
        "cursor.ico": ico([(2, 4, icon_entry(4, 2))], kind=2),
        "short.ico": b"\0\0\1\0",
    }
    if png:
        files["png.ico"] = ico([(4, 32, png)])
    return files


def main():
    bitmap_dir, icon_dir = Path(sys.argv[1]), Path(sys.argv[2])
    png = Path(sys.argv[3]).read_bytes() if len(sys.argv) > 3 else b""
    for folder, files in ((bitmap_dir, bitmaps()), (icon_dir, icons(png))):
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (folder / name).write_bytes(data)


main()
