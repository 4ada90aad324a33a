#!/usr/bin/env python3
"""Draws the skin, the program icon and the hot-spot cursor into src/resources/, with their resource script.

The skin's words are written in IPA Gothic, which tools/setup installs."""
import math
import os
import struct
import sys

import truetype

RED = (153, 0, 0)
BEIGE = (245, 222, 186)
WHITE = (255, 255, 255)
BEZEL = (96, 40, 32)
SHADOW = (205, 178, 140)
PAD = (72, 62, 60)
ARROW = (235, 225, 210)
PILL = (176, 48, 40)
ROUND = (60, 92, 150)
MARK = (255, 240, 220)
INK = (110, 30, 20)
TAN = (222, 170, 100)

TWIPS_PER_PIXEL = 15


def px(*twips):
    return [t / TWIPS_PER_PIXEL for t in twips]


# Places in twips (left, top, width, height) of the main window's hot spots and its tree view.
TREE = px(430, 650, 4200, 4300)
QUIT = px(6660, 320, 495, 495)
SAVE = px(2800, 6400, 870, 255)
CHANGE = px(3915, 6400, 870, 255)
UNDO = px(5640, 6240, 615, 615)
VERSION = px(6360, 6240, 615, 615)
UP = px(1030, 5640, 495, 375)
DOWN = px(1030, 6480, 495, 375)
LEFT = px(720, 6000, 375, 495)
RIGHT = px(1560, 6000, 375, 495)
END_HIDE = px(6600, 240, 615, 615)


# --- signed distance functions (negative inside, in pixels) --------------------------------------

def sd_round_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        out = math.hypot(max(qx, 0), max(qy, 0))
        return out + min(max(qx, qy), 0) - r
    return f


def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_capsule(ax, ay, bx, by, r):
    def f(x, y):
        px_, py_ = x - ax, y - ay
        dx, dy = bx - ax, by - ay
        h = max(0.0, min(1.0, (px_ * dx + py_ * dy) / (dx * dx + dy * dy)))
        return math.hypot(px_ - dx * h, py_ - dy * h) - r
    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * h, wy - ey * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def ring(f, width):
    return lambda x, y: abs(f(x, y)) - width / 2


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0), alpha=0):
        self.w, self.h = w, h
        self.rgb = [[list(colour) for _ in range(w)] for _ in range(h)]
        self.alpha = [[alpha] * w for _ in range(h)]

    def fill(self, sdf, colour, box=None, scale=1.0):
        """Paints a shape with a one-pixel soft edge; box limits the pixels looked at."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            row, arow = self.rgb[y], self.alpha[y]
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                d = sdf((x + 0.5) * scale, (y + 0.5) * scale) / scale
                cover = max(0.0, min(1.0, 0.5 - d))
                if cover <= 0:
                    continue
                p = row[x]
                for i in range(3):
                    p[i] = round(p[i] + (colour[i] - p[i]) * cover)
                arow[x] = round(arow[x] + (255 - arow[x]) * cover)

    def text(self, font, s, x, y, colour, size):
        """Writes s in the font, size pixels to the em, with the em box's top-left corner at (x, y)."""
        w, h, rows = truetype.coverage(font, s, size)
        for j in range(h):
            for i in range(w):
                cover = min(1.0, rows[j][i])
                if cover <= 0 or not (0 <= x + i < self.w and 0 <= y + j < self.h):
                    continue
                p = self.rgb[y + j][x + i]
                for k in range(3):
                    p[k] = round(p[k] + (colour[k] - p[k]) * cover)


def centre(place):
    x, y, w, h = place
    return x + w / 2, y + h / 2


def grow(place, d):
    x, y, w, h = place
    return (x - d, y - d, x + w + d, y + h + d)


# The words on the skin: a caption over each button, the program's name and a help text beside the screen.
CAPTION_SIZE = 12
CAPTIONS = (("全て保存", SAVE), ("変更", CHANGE), ("復元", UNDO), ("バージョン", VERSION))
TITLE = "ゆらぺんと"
HELP_LEFT, HELP_SIZE, HELP_LINE = 330, 12, 18
HELP = (
    "お気に入りのアイコンを",
    "保存・変更・復元します",
    "",
    "十字キー：選択を移動",
    "全て保存：アイコンを保存",
    "変更：別のアイコンに",
    "復元：元のアイコンに",
    "Shift＋復元：全て復元",
    "バージョン：情報を表示",
    "×：終了",
    "ダブルクリック：開く",
)


def draw_skin():
    c = Canvas(500, 500, BEIGE, 255)
    # Frame: the window region is the rounded rectangle (5,5)-(493,493) with 14-pixel corners.
    c.fill(sd_round_rect(5, 5, 493, 493, 7), RED)
    c.fill(sd_round_rect(15, 15, 483, 483, 8), BEIGE, (10, 10, 488, 488))
    # Red tab at the top right that carries the close mark; the cover label there is red too.
    tab = sd_round_rect(436, 10, 488, 62, 9)
    c.fill(tab, RED, (430, 5, 490, 66))

    # Screen under the tree view, in a dark bezel with a soft shadow.
    tx, ty, tw, th = TREE
    c.fill(sd_round_rect(tx - 9, ty - 9, tx + tw + 11, ty + th + 11, 8), SHADOW, grow(TREE, 14))
    c.fill(sd_round_rect(tx - 10, ty - 10, tx + tw + 10, ty + th + 10, 8), BEZEL, grow(TREE, 14))
    c.fill(sd_round_rect(tx - 3, ty - 3, tx + tw + 3, ty + th + 3, 2), WHITE, grow(TREE, 5))

    # Close mark: an X in a thin ring, centred on the quit hot spot.
    qx, qy = centre(QUIT)
    c.fill(ring(sd_circle(qx, qy, 14), 2), MARK, grow(QUIT, 4))
    c.fill(union(sd_capsule(qx - 7, qy - 7, qx + 7, qy + 7, 2.2),
                 sd_capsule(qx - 7, qy + 7, qx + 7, qy - 7, 2.2)), MARK, grow(QUIT, 4))

    # Direction pad: a cross whose arms lie under the four arrow hot spots, an arrow on each arm.
    ux, uy, uw, uh = UP
    lx, ly, lw, lh = LEFT
    dx, dy, dw, dh = DOWN
    rx, ry, rw, rh = RIGHT
    vertical = sd_round_rect(ux, uy, ux + uw, dy + dh, 5)
    horizontal = sd_round_rect(lx, ly, rx + rw, ly + lh, 5)
    pad_box = (lx - 4, uy - 4, rx + rw + 6, dy + dh + 6)
    c.fill(union(sd_round_rect(ux + 2, uy + 2, ux + uw + 2, dy + dh + 2, 5),
                 sd_round_rect(lx + 2, ly + 2, rx + rw + 2, ly + lh + 2, 5)), SHADOW, pad_box)
    c.fill(union(vertical, horizontal), PAD, pad_box)
    pcx, pcy = ux + uw / 2, ly + lh / 2
    c.fill(sd_circle(pcx, pcy, 6), (92, 82, 80), pad_box)
    for (cx, cy), (ex, ey) in (
            (centre(UP), (0, -1)), (centre(DOWN), (0, 1)),
            (centre(LEFT), (-1, 0)), (centre(RIGHT), (1, 0))):
        tip = (cx + ex * 6, cy + ey * 6)
        base = [(cx - ex * 4 + ey * 6, cy - ey * 4 + ex * 6), (cx - ex * 4 - ey * 6, cy - ey * 4 - ex * 6)]
        c.fill(sd_polygon([tip] + base), ARROW, (cx - 10, cy - 10, cx + 10, cy + 10))

    # Two pill buttons and two round buttons, each with a highlight and a shadow.
    for place, colour in ((SAVE, PILL), (CHANGE, PILL)):
        x, y, w, h = place
        c.fill(sd_round_rect(x + 1.5, y + 1.5, x + w + 1.5, y + h + 1.5, h / 2), SHADOW, grow(place, 4))
        c.fill(sd_round_rect(x, y, x + w, y + h, h / 2), colour, grow(place, 4))
        c.fill(sd_capsule(x + h / 2 + 2, y + 4.5, x + w - h / 2 - 2, y + 4.5, 1.2),
               tuple(min(255, v + 60) for v in colour), grow(place, 2))
    for place, colour in ((UNDO, ROUND), (VERSION, ROUND)):
        x, y, w, h = place
        cx, cy = centre(place)
        c.fill(sd_circle(cx + 1.5, cy + 1.5, w / 2), SHADOW, grow(place, 4))
        c.fill(sd_circle(cx, cy, w / 2), colour, grow(place, 4))
        c.fill(ring(sd_circle(cx, cy, w / 2 - 4), 1.5), tuple(min(255, v + 70) for v in colour), grow(place, 2))

    # Captions above the buttons, and a short help text beside the screen.
    font = truetype.Font(truetype.find_ipa_gothic())
    for word, place in CAPTIONS:
        x, y, w, h = place
        left = round(x + w / 2 - truetype.text_width(font, word, CAPTION_SIZE) / 2)
        c.text(font, word, left, round(y) - CAPTION_SIZE - 4, INK, CAPTION_SIZE)
    c.text(font, TITLE, HELP_LEFT, 84, RED, 16)
    for i, line in enumerate(HELP):
        if line:
            c.text(font, line, HELP_LEFT, 112 + i * HELP_LINE, INK, HELP_SIZE)
    return c


def bmp_bytes(c):
    """A bottom-up 32-bit BMP file with every pixel opaque."""
    rows = []
    for y in range(c.h - 1, -1, -1):
        rows.append(b"".join(struct.pack("<BBBB", p[2], p[1], p[0], 255) for p in c.rgb[y]))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 32, 0, len(pixels), 3780, 3780, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def and_mask(c, opaque):
    stride = (c.w + 31) // 32 * 4
    out = bytearray()
    for y in range(c.h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(c.w):
            if not opaque(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def icon_image_32(c):
    xor = b"".join(
        struct.pack("<BBBB", c.rgb[y][x][2], c.rgb[y][x][1], c.rgb[y][x][0], c.alpha[y][x])
        for y in range(c.h - 1, -1, -1) for x in range(c.w))
    mask = and_mask(c, lambda x, y: c.alpha[y][x] > 0)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def icon_file(kind, images):
    """An ICO (kind 1) or CUR (kind 2) file; images are (width, height, f1, f2, count, data)."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for w, h, f1, f2, count, data in images:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, count, 0, f1, f2, len(data), offset)
        offset += len(data)
    return out + b"".join(img[5] for img in images)


def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def draw_emblem(size, body=TAN, badge=RED):
    """A folder with a star on it, drawn in a 48-unit square scaled to size pixels."""
    c = Canvas(size, size)
    s = 48 / size
    outline = 2.2 if size > 16 else 3.0
    tab = sd_round_rect(3, 7, 22, 18, 3)
    body_sdf = sd_round_rect(3, 12, 45, 42, 4)
    folder = union(tab, body_sdf)
    c.fill(lambda x, y: folder(x, y) - outline / 2, RED, scale=s)
    c.fill(folder, body, scale=s)
    c.fill(sd_round_rect(3 + outline / 2, 16, 45 - outline / 2, 42 - outline / 2, 3), BEIGE, scale=s)
    st = sd_polygon(star(24, 29, 12.5, 5.2))
    c.fill(lambda x, y: st(x, y) - 1.0, WHITE, scale=s)
    c.fill(st, badge, scale=s)
    return c


def draw_ico(draw, sizes=(16, 32, 48)):
    return icon_file(1, [(n, n, 1, 32, 0, icon_image_32(draw(n))) for n in sizes])


HAND = [
    "................................",
    "...........##...................",
    "..........#ww#..................",
    "..........#ww#..................",
    "..........#ww#..................",
    "..........#ww#..................",
    "..........#ww#..................",
    "..........#ww###................",
    "..........#ww#ww###.............",
    "..........#ww#ww#ww##...........",
    "..........#ww#ww#ww#w#..........",
    "......##..#ww#ww#ww#ww#.........",
    "......#w#.#wwwwwwwwwwww#........",
    "......#ww##wwwwwwwwwwww#........",
    ".......#ww#wwwwwwwwwwww#........",
    ".......#wwwwwwwwwwwwwww#........",
    "........#wwwwwwwwwwwwww#........",
    "........#wwwwwwwwwwwwww#........",
    ".........#wwwwwwwwwwww#.........",
    ".........#wwwwwwwwwwww#.........",
    "..........#wwwwwwwwww#..........",
    "..........#wwwwwwwwww#..........",
    "..........#gggggggggg#..........",
    "..........############..........",
] + ["." * 32] * 8

# The standard 16-colour palette; the hand uses black (0), grey (8) and white (15).
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
HAND_INDEX = {".": 0, "#": 0, "g": 8, "w": 15}


def cursor_file():
    w = h = 32
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        row = HAND[y]
        for x in range(0, w, 2):
            xor.append(HAND_INDEX[row[x]] << 4 | HAND_INDEX[row[x + 1]])
    canvas = Canvas(w, h)
    mask = and_mask(canvas, lambda x, y: HAND[y][x] != ".")
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE16)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = info + palette + bytes(xor) + mask
    return icon_file(2, [(w, h, 12, 1, 16, image)])


RESOURCE_H = """\
// Ids of the program's resources: its icon, the window skin and the hot-spot cursor.
#pragma once

#define IDI_PROGRAM 1
#define IDB_SKIN 101
#define IDC_HOTSPOT 102
"""

RESOURCES_RC = """\
// The program's icon, the main window's skin, the hot-spot cursor and the version record.
#pragma code_page(65001)
#include <winver.h>
#include "resource.h"

IDI_PROGRAM ICON "program.ico"
IDB_SKIN BITMAP "skin.bmp"
IDC_HOTSPOT CURSOR "hotspot.cur"

VS_VERSION_INFO VERSIONINFO
FILEVERSION 1, 0, 3, 0
PRODUCTVERSION 1, 0, 3, 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "041103A4"
        BEGIN
            VALUE "FileDescription", "ゆらぺんと"
            VALUE "FileVersion", "1.03"
            VALUE "InternalName", "yurapento"
            VALUE "OriginalFilename", "yurapento.exe"
            VALUE "ProductName", "ゆらぺんと"
            VALUE "ProductVersion", "1.03"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x0411, 932
    END
END
"""


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"newline": "\n", "encoding": "utf-8"})) as f:
        f.write(data)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "resources")
    write(os.path.join(out, "skin.bmp"), bmp_bytes(draw_skin()))
    write(os.path.join(out, "program.ico"), draw_ico(draw_emblem))
    write(os.path.join(out, "hotspot.cur"), cursor_file())
    write(os.path.join(out, "resource.h"), RESOURCE_H)
    write(os.path.join(out, "resources.rc"), RESOURCES_RC)


if __name__ == "__main__":
    main()
