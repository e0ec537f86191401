#!/usr/bin/env python3
"""Draws the contacts control's pictures (status icons, header and menu strip, background
picture, toolbox bitmap, call bar buttons, toolbar strips) as .ico and .bmp files beside this script. The files are kept in
the repository; run this again only to change a picture."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Status icons: resource id -> (fill, ring) colours (R, G, B).
ICONS = {
    225: ((128, 128, 128), (64, 64, 64)),     # first image, also unknown ids
    210: ((176, 176, 176), (96, 96, 96)),     # offline
    212: ((40, 184, 40), (16, 96, 16)),       # online
    205: ((240, 200, 32), (150, 110, 0)),     # away
    209: ((240, 128, 32), (150, 70, 0)),      # not available
    208: ((216, 32, 32), (120, 0, 0)),        # do not disturb
    215: ((40, 120, 232), (0, 50, 140)),      # TOLVOOUT
    214: ((150, 60, 200), (80, 20, 120)),     # TOLVOME
    213: ((60, 60, 60), (0, 0, 0)),           # no handle, blocked, not authorized
    211: ((255, 255, 255), (120, 120, 120)),  # invisible
    207: ((40, 180, 180), (0, 100, 100)),     # offline with call forwarding
    206: ((200, 160, 120), (110, 80, 50)),    # spare
}


def icon_pixels(fill, ring):
    """16 x 16 BGRA rows, bottom-up: a filled disc with a ring, transparent around it."""
    rows = []
    for y in range(15, -1, -1):
        row = b""
        for x in range(16):
            d2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d2 <= 5.5 ** 2:
                r, g, b = fill
                a = 255
            elif d2 <= 7.2 ** 2:
                r, g, b = ring
                a = 255
            else:
                r = g = b = a = 0
            row += bytes((b, g, r, a))
        rows.append(row)
    return rows


def write_icon(path, fill, ring):
    rows = icon_pixels(fill, ring)
    xor = b"".join(rows)
    # AND mask: 1 bit per pixel, rows padded to 32 bits; set where transparent.
    mask = b""
    for row in rows:
        bits = 0
        for x in range(16):
            if row[x * 4 + 3] == 0:
                bits |= 1 << (15 - x)
        mask += struct.pack(">H", bits) + b"\0\0"
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


def write_bmp(path, width, height, pixel):
    """24-bit bitmap; pixel(x, y) gives (R, G, B) with y from the top."""
    stride = (width * 3 + 3) & ~3
    data = b""
    for y in range(height - 1, -1, -1):
        row = b""
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        data += row + b"\0" * (stride - width * 3)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + data)


MAGENTA = (255, 0, 255)
STRIP_COLOURS = [(60, 120, 200), (40, 160, 60), (200, 120, 40), (160, 60, 160), (60, 160, 160),
                 (200, 60, 60), (120, 120, 40), (80, 80, 200), (40, 40, 40), (150, 150, 150)]


def strip_pixel(x, y):
    """23 images of 16 x 16 on magenta: 0..19 and 22 small glyphs (the menu's), 20 a downward
    and 21 an upward triangle (the header's sort marks)."""
    image, px = divmod(x, 16)
    if image == 20:
        return (0, 0, 0) if 5 <= y <= 9 and abs(px - 7.5) <= (9 - y) + 0.5 else MAGENTA
    if image == 21:
        return (0, 0, 0) if 6 <= y <= 10 and abs(px - 7.5) <= (y - 6) + 0.5 else MAGENTA
    if 3 <= px <= 12 and 3 <= y <= 12:
        return STRIP_COLOURS[image % len(STRIP_COLOURS)]
    return MAGENTA


def picture_pixel(x, y):
    """The list's background picture: a pale blue corner with a soft ring."""
    d = ((x - 150) ** 2 + (y - 110) ** 2) ** 0.5
    if 50 <= d <= 62:
        return (206, 224, 244)
    shade = max(0, min(30, int(d / 6)))
    return (232 + shade // 3, 240 + shade // 5, 252)


def toolbox_pixel(x, y):
    if y in (2, 12) or x in (1, 14):
        return (0, 0, 0) if 1 <= x <= 14 and 2 <= y <= 12 else (192, 192, 192)
    if 2 <= x <= 13 and 3 <= y <= 11:
        return (40, 184, 40) if y % 3 == 0 and 4 <= x <= 5 else (255, 255, 255)
    return (192, 192, 192)


# The call bar's buttons: resource id -> (fill, glyph) colours; 48 x 32, magenta around.
CALL_BUTTONS = {
    219: ((40, 170, 40), "phone"),      # call
    221: ((70, 210, 70), "phone"),      # call, hovered or pressed
    220: ((170, 170, 170), "phone"),    # call, disabled
    226: ((70, 210, 70), "group"),      # conference, hovered or pressed
    227: ((40, 170, 40), "group"),      # conference
    230: ((40, 170, 40), "ring"),       # answer the ringing call
    231: ((70, 210, 70), "ring"),       # answer, hovered or pressed
    216: ((200, 40, 40), "hangup"),     # hang up
    218: ((240, 80, 80), "hangup"),     # hang up, hovered or pressed
    217: ((170, 170, 170), "hangup"),   # hang up, disabled
}


def call_button_pixel(fill, glyph):
    def pixel(x, y):
        # A rounded bar with a white glyph in the middle.
        cx, cy = 23.5, 15.5
        dx = max(0.0, abs(x - cx) - 8)
        if dx * dx + (y - cy) ** 2 > 14.5 ** 2:
            return MAGENTA
        gx, gy = x - 24, y - 16
        white = (255, 255, 255)
        if glyph in ("phone", "hangup"):
            handset = (abs(gy) <= 2 and abs(gx) <= 9) or (abs(gx) >= 6 and abs(gx) <= 9 and 0 <= gy <= 5)
            if glyph == "hangup":
                handset = (abs(gy) <= 2 and abs(gx) <= 9) or (abs(gx) >= 6 and abs(gx) <= 9 and -5 <= gy <= 0)
            if handset:
                return white
        elif glyph == "group":
            for ox in (-6, 6):
                if (gx - ox) ** 2 + (gy + 3) ** 2 <= 9 or (abs(gx - ox) <= 4 and 2 <= gy <= 6):
                    return white
        elif glyph == "ring":
            d = (gx * gx + gy * gy) ** 0.5
            if d <= 3 or 6 <= d <= 7.5 or 10 <= d <= 11.5:
                return white
        return fill
    return pixel


TOOL_COLOURS = [(40, 160, 60), (60, 120, 200), (40, 170, 40), (240, 170, 30), (120, 80, 200),
                (200, 120, 40), (200, 60, 60), (60, 160, 160), (220, 80, 160), (110, 110, 110)]


def toolbar_pixel(shade):
    """Ten 24 x 24 images on magenta: normal, hot (brighter) or disabled (grey)."""
    def pixel(x, y):
        image, px = divmod(x, 24)
        r, g, b = TOOL_COLOURS[image]
        if shade == "hot":
            r, g, b = (min(255, c + 50) for c in (r, g, b))
        elif shade == "disabled":
            r = g = b = 150
        d = ((px - 11.5) ** 2 + (y - 11.5) ** 2) ** 0.5
        if d <= 9.5:
            # A white mark whose height tells the images apart.
            if abs(px - 11.5) <= 1.5 and 11.5 - image <= y <= 12.5 + image // 2:
                return (255, 255, 255)
            return (r, g, b)
        return MAGENTA
    return pixel


def main():
    for ident, (fill, ring) in ICONS.items():
        write_icon(os.path.join(HERE, "status_%d.ico" % ident), fill, ring)
    # The about box's icon: the online disc.
    write_icon(os.path.join(HERE, "about_244.ico"), (40, 184, 40), (16, 96, 16))
    write_bmp(os.path.join(HERE, "strip_232.bmp"), 16 * 23, 16, strip_pixel)
    write_bmp(os.path.join(HERE, "picture_235.bmp"), 160, 120, picture_pixel)
    write_bmp(os.path.join(HERE, "toolbox_1.bmp"), 16, 15, toolbox_pixel)
    for ident, (fill, glyph) in CALL_BUTTONS.items():
        write_bmp(os.path.join(HERE, "button_%d.bmp" % ident), 48, 32, call_button_pixel(fill, glyph))
    for ident, shade in ((222, "normal"), (224, "hot"), (223, "disabled")):
        write_bmp(os.path.join(HERE, "toolbar_%d.bmp" % ident), 24 * 10, 24, toolbar_pixel(shade))


if __name__ == "__main__":
    main()
