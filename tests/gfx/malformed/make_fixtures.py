#!/usr/bin/env python3
"""Writes the malformed image fixtures of this folder and the image fuzzer's seed corpus.

Run from anywhere: python3 tests/gfx/malformed/make_fixtures.py. The files are small and
committed; this script says exactly how each was made.
"""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "..", "..", "..", "fuzz", "gfx", "corpus", "gfx_image_fuzzer")


def bmp(width, height, bits, palette=None, compression=0, pixel_offset=None, rows=None, header=40):
    palette = palette if palette is not None else ([(i * 40 % 256, i * 90 % 256, i * 20 % 256) for i in range(1 << bits)] if bits <= 8 else [])
    row_size = ((width * bits + 31) // 32) * 4
    if rows is None:
        rows = b"".join(bytes((x * 37 + y * 11) % 256 for x in range(row_size)) for y in range(abs(height)))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(rows), 2835, 2835, len(palette), 0)
    info += b"\0" * (header - 40)
    offset = 14 + len(info) + len(pal) if pixel_offset is None else pixel_offset
    data = info + pal + rows
    return b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, offset) + data


def icon_entry_dib(size, bits=4):
    palette = [(i * 16, 255 - i * 16, (i * 64) % 256) for i in range(1 << bits)]
    row_size = ((size * bits + 31) // 32) * 4
    rows = b"".join(bytes((x + y) % 256 for x in range(row_size)) for y in range(size))
    mask_row = ((size + 31) // 32) * 4
    mask = b"".join(bytes(0xF0 if y % 2 else 0x0F for _ in range(mask_row)) for y in range(size))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, len(palette), 0)
    return info + pal + rows + mask


def ico(images, count=None, offsets=None):
    count = len(images) if count is None else count
    out = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * len(images)
    body = b""
    for i, (size, data) in enumerate(images):
        at = offset + len(body) if offsets is None else offsets[i]
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 4, len(data), at)
        body += data
    return out + body


def png(width, height, alpha=False):
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    channels = 4 if alpha else 3
    raw = b"".join(b"\0" + bytes((x * 50 + y * 30 + c * 70) % 256 for x in range(width) for c in range(channels)) for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


good_png = png(4, 3)
malformed = {
    "truncated-header.bmp": bmp(4, 4, 24)[:20],
    "pixel-offset-outside.bmp": bmp(4, 4, 24, pixel_offset=99999),
    "truncated-pixels.bmp": bmp(4, 4, 24)[:-10],
    "huge-dimensions.bmp": bmp(100000, 100000, 24, rows=b""),
    "bad-bit-count.bmp": bmp(4, 4, 7, palette=[], rows=b"\0" * 64),
    "run-length.bmp": bmp(4, 4, 8, compression=1),
    "truncated-palette.bmp": bmp(4, 4, 8)[:14 + 40 + 100],
    "header-size.bmp": bmp(4, 4, 24, header=40)[:14] + struct.pack("<I", 7) + bmp(4, 4, 24)[18:],
    "no-images.ico": ico([]),
    "entry-outside.ico": ico([(16, icon_entry_dib(16))], offsets=[1 << 30]),
    "truncated-directory.ico": ico([(16, icon_entry_dib(16))], count=40)[:60],
    "truncated-mask.ico": ico([(16, icon_entry_dib(16)[:-20])]),
    "truncated.png": good_png[:40],
    "bad-checksum.png": good_png[:29] + bytes([good_png[29] ^ 0xFF]) + good_png[30:],
    "not-an-image.txt": b"just some text, not a picture\n",
}
# A header for 8192 x 8192 RGBA pixels (within the size limit) over 100 bytes of image data.
huge = b"\x89PNG\r\n\x1a\n"
for kind, payload in ((b"IHDR", struct.pack(">IIBBBBB", 8192, 8192, 8, 6, 0, 0, 0)), (b"IDAT", zlib.compress(b"\0" * 100)), (b"IEND", b"")):
    huge += struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
malformed["huge-claim.png"] = huge
# bitfields-short-header.bmp was found by the image fuzzer and is kept as it was found.

for name, data in malformed.items():
    write(here, name, data)

os.makedirs(corpus, exist_ok=True)
seeds = {
    "1bit.bmp": bmp(9, 3, 1),
    "4bit.bmp": bmp(5, 3, 4),
    "8bit.bmp": bmp(3, 2, 8),
    "24bit-top-down.bmp": bmp(3, -2, 24),
    "32bit.bmp": bmp(2, 2, 32),
    "16bit.bmp": bmp(3, 2, 16),
    "two-sizes.ico": ico([(16, icon_entry_dib(16)), (32, icon_entry_dib(32))]),
    "png-entry.ico": ico([(4, png(4, 4, alpha=True))]),
    "rgb.png": good_png,
    "rgba.png": png(3, 3, alpha=True),
}
for name, data in seeds.items():
    write(corpus, name, data)
