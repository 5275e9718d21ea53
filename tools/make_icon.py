#!/usr/bin/env python3
"""Draws the desktop program's icon (resource 120) and writes it as a .ico.

The picture: a rounded dark-blue square with a waveform of seven bars; the
three middle bars, the cut slice, are orange between two orange brackets.
Every size is drawn from the same shapes (4 x 4 samples per pixel), so the
small sizes stay sharp instead of being scaled down from the large one.

Made with (the committed src/ui/trimlet.ico):
    python3 tools/make_icon.py src/ui/trimlet.ico
Optionally `--preview FILE.png` also writes the 256-pixel picture as a PNG.
Python's standard library only.
"""
import argparse
import struct
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # per pixel and axis

BACKGROUND_TOP = (0x2F, 0x55, 0x8C)
BACKGROUND_BOTTOM = (0x17, 0x2A, 0x4A)
WAVE = (0xB4, 0xCA, 0xEC)
SLICE = (0xF7, 0xA8, 0x1B)

# Bar centres (x) and half heights, in units of the icon's side.
BAR_CENTRES = [0.15, 0.25, 0.41, 0.5, 0.59, 0.75, 0.85]
BAR_HALF_HEIGHTS = [0.12, 0.24, 0.19, 0.32, 0.23, 0.28, 0.11]
BAR_HALF_WIDTH = 0.032
SLICE_BARS = range(2, 5)
BRACKET_XS = (0.305, 0.695)  # the outer edges of the brackets' strokes
BRACKET_TOP, BRACKET_BOTTOM = 0.13, 0.87
BRACKET_THICKNESS = 0.04
BRACKET_TICK = 0.09


def in_rounded_square(x, y, margin=0.03, radius=0.19):
    lo, hi = margin, 1.0 - margin
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_bracket(x, y, outer_x, opens_right):
    """A "[" (opens_right) or "]" whose stroke's outer edge is at outer_x."""
    if not (BRACKET_TOP <= y <= BRACKET_BOTTOM):
        return False
    if opens_right:
        stroke = outer_x <= x <= outer_x + BRACKET_THICKNESS
        tick = outer_x <= x <= outer_x + BRACKET_TICK
    else:
        stroke = outer_x - BRACKET_THICKNESS <= x <= outer_x
        tick = outer_x - BRACKET_TICK <= x <= outer_x
    at_end = y <= BRACKET_TOP + BRACKET_THICKNESS or y >= BRACKET_BOTTOM - BRACKET_THICKNESS
    return stroke or (tick and at_end)


def colour_at(x, y):
    """The colour (r, g, b) at a point of the unit square, or None outside."""
    if not in_rounded_square(x, y):
        return None
    if in_bracket(x, y, BRACKET_XS[0], True) or in_bracket(x, y, BRACKET_XS[1], False):
        return SLICE
    for i, (centre, half) in enumerate(zip(BAR_CENTRES, BAR_HALF_HEIGHTS)):
        if abs(x - centre) <= BAR_HALF_WIDTH and abs(y - 0.5) <= half:
            return SLICE if i in SLICE_BARS else WAVE
    t = y
    return tuple(round(a + (b - a) * t) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))


def draw(size):
    """Rows of (r, g, b, a) pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size,
                                  (py + (sy + 0.5) / SAMPLES) / size)
                    if c is not None:
                        covered += 1
                        for k in range(3):
                            total[k] += c[k]
            if covered:
                row.append(tuple(round(v / covered) for v in total) +
                           (round(255 * covered / SAMPLES ** 2),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png_bytes(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_bytes(rows):
    """A 32-bit icon image: BITMAPINFOHEADER (double height), BGRA rows from
    the bottom up, then the 1-bit AND mask (rows padded to 32 bits)."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def ico_bytes(images):
    """ICONDIR, one ICONDIRENTRY per image, then the images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    return out + entries + data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .ico file to write")
    parser.add_argument("--preview", help="also write the 256-pixel picture as this PNG")
    args = parser.parse_args()
    images = []
    for size in SIZES:
        rows = draw(size)
        # The large image as PNG keeps the file small; the others as bitmaps.
        images.append((size, png_bytes(rows) if size >= 256 else bmp_bytes(rows)))
        if size == 256 and args.preview:
            with open(args.preview, "wb") as f:
                f.write(png_bytes(rows))
    with open(args.output, "wb") as f:
        f.write(ico_bytes(images))


if __name__ == "__main__":
    main()
