"""Draws the action pictures of the e-mail component's graphics folder: for each picture ID
N a 16 x 16 face N_256.bmp (24-bit, RGB(255, 0, 255) where it is transparent), its
monochrome mask N_256_mask.bmp (white where transparent) and the greyed face of a disabled
action, N_256_inactive.bmp. Run from this folder; the build copies the .bmp files into the
"Graphics" folder beside the component."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "addin", "toolbars", "pictures"))
from make_pictures import MAGENTA, SIZE, bmp1, bmp24  # noqa: E402

# Picture ID: colour of the tile and its white glyph (10 x 10, '#' drawn).
GLYPHS = {
    "phone": ["..........", ".##.......", ".###......", ".##.......", "..##......",
              "...##.....", "....##.##.", ".....####.", "......###.", ".........."],
    "hangup": ["..........", "..........", "..######..", ".########.", ".##....##.",
               ".##....##.", "..........", "..........", "..........", ".........."],
    "chat": ["..........", ".########.", ".#......#.", ".#.####.#.", ".#......#.",
             ".#.##...#.", ".########.", "..#.......", ".#........", ".........."],
    "text": ["..........", ".########.", ".########.", "..........", ".######...",
             ".######...", "..........", ".########.", ".########.", ".........."],
    "voice": ["..........", "..........", ".##....##.", "#..#..#..#", "#..#..#..#",
              ".########.", "..........", "..........", "..........", ".........."],
    "file": ["..........", "..#####...", "..#...##..", "..#....#..", "..#.##.#..",
             "..#....#..", "..#.##.#..", "..#....#..", "..######..", ".........."],
    "person": ["..........", "....##....", "...####...", "...####...", "....##....",
               "..........", "..######..", ".########.", ".########.", ".........."],
    "plus": ["..........", "....##....", "....##....", "....##....", ".########.",
             ".########.", "....##....", "....##....", "....##....", ".........."],
    "group": ["..........", ".##....##.", "####..####", ".##....##.", "..........",
              "...####...", "..##..##..", ".########.", "##########", ".........."],
    "arrow": ["..........", "......#...", "......##..", ".########.", ".#########",
              ".########.", "......##..", "......#...", "..........", ".........."],
}
PICTURES = {
    1: ((60, 130, 200), "arrow"),      # send invitation
    2: ((60, 130, 200), "person"),     # find a user
    3: ((40, 160, 60), "phone"),       # start a call
    4: ((40, 120, 210), "chat"),       # start a chat
    5: ((200, 120, 30), "voice"),      # voicemail
    6: ((40, 160, 60), "group"),       # conference call
    7: ((40, 120, 210), "group"),      # multi-chat
    8: ((40, 120, 210), "text"),       # message to a selection
    9: ((190, 160, 20), "plus"),       # send money
    10: ((90, 90, 160), "person"),     # view profile
    11: ((120, 90, 60), "file"),       # send file
    12: ((20, 150, 150), "phone"),     # call out
    13: ((150, 60, 170), "text"),      # SMS
    14: ((90, 140, 60), "plus"),       # new contact
    15: ((90, 140, 60), "arrow"),      # e-mail to a contact
    16: ((90, 90, 160), "file"),       # open the contact
    17: ((110, 110, 110), "text"),     # fax
    31: ((200, 40, 40), "hangup"),     # hang up
}


def tile(colour, glyph):
    pixels = [[MAGENTA] * SIZE for _ in range(SIZE)]
    for y in range(1, 15):
        for x in range(1, 15):
            corner = (x in (1, 14)) and (y in (1, 14))
            if not corner:
                pixels[y][x] = colour
    for gy, line in enumerate(GLYPHS[glyph]):
        for gx, c in enumerate(line):
            if c == "#":
                pixels[3 + gy][3 + gx] = (255, 255, 255)
    return pixels


def grey(pixels):
    out = []
    for row in pixels:
        line = []
        for p in row:
            if p == MAGENTA:
                line.append(p)
            else:
                v = (p[0] * 3 + p[1] * 6 + p[2]) // 10
                v = 120 + v // 3
                line.append((v, v, v))
        out.append(line)
    return out


for number, (colour, glyph) in PICTURES.items():
    face = tile(colour, glyph)
    with open(f"{number}_256.bmp", "wb") as f:
        f.write(bmp24(face))
    with open(f"{number}_256_mask.bmp", "wb") as f:
        f.write(bmp1([[p == MAGENTA for p in row] for row in face]))
    with open(f"{number}_256_inactive.bmp", "wb") as f:
        f.write(bmp24(grey(face)))
