"""Draws the add-in's 16 x 16 button pictures: each face (24-bit, RGB(255, 0, 255) where it
is transparent) and its monochrome mask (white where transparent). Run from this folder;
the .bmp files it writes are the ones the resource script names. Its bitmap writers serve
the e-mail component's pictures too (emailcomponent/graphics/make_graphics.py)."""
import struct

SIZE = 16
MAGENTA = (255, 0, 255)


def bmp24(pixels):
    row = SIZE * 3
    pad = (4 - row % 4) % 4
    data = b""
    for y in range(SIZE - 1, -1, -1):
        for x in range(SIZE):
            r, g, b = pixels[y][x]
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54) + header + data


def bmp1(transparent):
    data = b""
    for y in range(SIZE - 1, -1, -1):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if transparent[y][x] else 0)
        data += struct.pack(">H", bits) + b"\0\0"
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 1, 0, len(data), 2835, 2835, 2, 2)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    return b"BM" + struct.pack("<IHHI", 14 + 40 + 8 + len(data), 0, 0, 62) + header + palette + data


def disc(colour, inner=None, glyph=None):
    pixels = [[MAGENTA] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d <= 56:
                pixels[y][x] = (40, 40, 40) if d > 42 else colour
            if inner and d <= 9:
                pixels[y][x] = inner
    for (x, y) in glyph or []:
        pixels[y][x] = (255, 255, 255)
    return pixels


def cross():
    return [(i, i) for i in range(4, 12)] + [(i, 15 - i) for i in range(4, 12)]


def bar():
    return [(x, y) for x in range(4, 12) for y in (7, 8)]


def check():
    return [(4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]


PICTURES = {
    "tolvologo": disc((0, 120, 215), inner=(255, 255, 255)),
    "tolvosettings": disc((110, 110, 110), inner=(230, 230, 230)),
    "uninstall": disc((200, 30, 30), glyph=cross()),
    "weblink": disc((20, 150, 60), glyph=check()),
    "tolvoerror": disc((230, 40, 20), glyph=[(7, y) for y in range(4, 10)] + [(8, y) for y in range(4, 10)]
                       + [(7, 11), (8, 11)]),
    "tolvoonline": disc((30, 190, 40), glyph=check()),
    "tolvoaway": disc((250, 200, 0)),
    "tolvodontdisturb": disc((220, 20, 20), glyph=bar()),
    "tolvooffline": disc((160, 160, 160)),
    "tolvonotavailable": disc((240, 130, 0)),
    "tolvome": disc((60, 140, 230), inner=(255, 255, 255)),
    "tolvounknown": disc((200, 200, 200), glyph=[(7, 11), (8, 11), (6, 5), (7, 4), (8, 4), (9, 5), (9, 6), (8, 7),
                                                 (7, 8), (7, 9)]),
    "tolvoofflineforward": disc((160, 160, 160), glyph=[(x, 8) for x in range(4, 12)] + [(10, 6), (11, 7), (10, 9),
                                                                                          (11, 9)]),
    "tolvoofflinevoicemail": disc((160, 160, 160), glyph=[(5, 8), (5, 9), (10, 8), (10, 9)]
                                  + [(x, 10) for x in range(5, 11)]),
}

if __name__ == "__main__":
    for name, pixels in PICTURES.items():
        with open(name + ".bmp", "wb") as f:
            f.write(bmp24(pixels))
        with open("m" + name + ".bmp", "wb") as f:
            f.write(bmp1([[p == MAGENTA for p in row] for row in pixels]))
