#!/usr/bin/env python3
"""Writes the example Favorites tree (code page 932, CRLF) and the two icons the run command serves."""
import os
import shutil
import struct

import make_resources as res

# The run command serves examples/site on this port, and copies examples/icons/sample.ico here.
DEMO_PORT = 18765
SAMPLE_ICON = r"C:\yurapento-demo\アイコン\見本.ico"
SHELL32 = r"C:\windows\system32\shell32.dll"

# tools/run adds the empty folder "リンク" when it seeds a prefix: git keeps no empty folder.
# (path below Favorites, address, icon file or None, icon index or None, with the browser's extra keys)
SHORTCUTS = [
    ("検索エンジン.url", "https://www.example.jp/", SHELL32, 22, True),
    ("Wine の情報.url", "https://www.example.com/wine/", SHELL32, 4, False),
    ("サンプル アイコン.url", "https://www.example.jp/sample/", SAMPLE_ICON, 0, False),
    ("アイコンなし.url", "https://www.example.jp/plain/", None, None, True),
    ("ニュース\\天気予報.url", "https://www.example.jp/weather/", SHELL32, 13, True),
    ("ニュース\\Web のアイコン.url", "https://www.example.com/favicon/",
     f"http://127.0.0.1:{DEMO_PORT}/favicon.ico", 1, False),
    ("ニュース\\地域\\市役所.url", "https://www.example.jp/city/", SHELL32, 17, False),
    ("ニュース\\地域\\図書館.url", "https://www.example.jp/library/", None, None, False),
]


def shortcut_text(url, icon_file, icon_index, browser_keys):
    lines = []
    if browser_keys:
        lines += ["[DEFAULT]", f"BASEURL={url}"]
    lines += ["[InternetShortcut]", f"URL={url}"]
    if browser_keys:
        lines += ["IDList=", "HotKey=0"]
    if icon_file is not None:
        lines += [f"IconFile={icon_file}", f"IconIndex={icon_index}"]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def image_8bit(c):
    """A 256-colour icon image: the colours rounded to a 6 x 6 x 6 cube, the mask from the alpha."""
    levels = [0, 51, 102, 153, 204, 255]
    palette = [(r, g, b) for r in levels for g in levels for b in levels] + [(0, 0, 0)] * 40

    def index(p):
        return sum(round(v / 51) * m for v, m in zip(p, (36, 6, 1)))
    xor = bytearray()
    for y in range(c.h - 1, -1, -1):
        for x in range(c.w):
            xor.append(index(c.rgb[y][x]) if c.alpha[y][x] >= 128 else 0)
    mask = res.and_mask(c, lambda x, y: c.alpha[y][x] >= 128)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    return info + pal + bytes(xor) + mask


def draw_globe(size):
    c = res.Canvas(size, size)
    s = 48 / size
    c.fill(res.sd_circle(24, 24, 21), (40, 90, 160), scale=s)
    c.fill(res.sd_circle(24, 24, 18), (120, 180, 230), scale=s)
    for f in (res.ring(res.sd_circle(24, 24, 18), 2.5),
              res.sd_capsule(6, 24, 42, 24, 1.3),
              lambda x, y: abs(((x - 24) / 8) ** 2 + ((y - 24) / 18) ** 2 - 1) * 6 - 1.3):
        c.fill(f, (40, 90, 160), scale=s)
    return c


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    fav = os.path.join(root, "Favorites")
    if os.path.isdir(fav):
        shutil.rmtree(fav)
    for path, url, icon_file, icon_index, browser_keys in SHORTCUTS:
        full = os.path.join(fav, *path.split("\\"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(shortcut_text(url, icon_file, icon_index, browser_keys))

    sample = res.draw_emblem(32, body=(150, 200, 120), badge=(40, 90, 160))
    res.write(os.path.join(root, "icons", "sample.ico"), res.icon_file(1, [
        (32, 32, 1, 8, 0, image_8bit(sample)),
        (32, 32, 1, 32, 0, res.icon_image_32(sample)),
    ]))
    res.write(os.path.join(root, "site", "favicon.ico"), res.icon_file(1, [
        (n, n, 1, 32, 0, res.icon_image_32(draw_globe(n))) for n in (16, 32)]))


if __name__ == "__main__":
    main()
