#!/usr/bin/env python3
"""Writes the icons and the resource script of a small icon library: make_icon_library.py COUNT FOLDER [GAP ...].

Icon k is a 32 x 32 square of one colour, red 10 + 10 k and green 250 - 10 k, so that a test can tell from a
pixel which icon a box shows. Each number given as a GAP still has its icon group, but the group names an image
that the library does not hold, so that the library counts it and gives no icon for it."""
import os
import struct
import sys

MISSING_IMAGE = 30000  # no image of the library has this id


def icon_bytes(k):
    size = 32
    pixels = bytes([77, 250 - 10 * k, 10 + 10 * k, 255]) * (size * size)  # BGRA
    mask = bytes(size * 4)  # 32 rows of 32 bits, all opaque
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    body = header + pixels + mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(body), 22)
    return directory + body


def broken_group():
    """An icon group (RT_GROUP_ICON) of one 32 x 32 entry whose image id names nothing."""
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHIH', 32, 32, 0, 0, 1, 32, 4136, MISSING_IMAGE)


def main():
    count, folder = int(sys.argv[1]), sys.argv[2]
    gaps = {int(g) for g in sys.argv[3:]}
    os.makedirs(folder, exist_ok=True)
    lines = []
    for k in range(count):
        if k in gaps:
            name = 'gap%d.grp' % k
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(broken_group())
            kind = '14'  # RT_GROUP_ICON, written as it stands
        else:
            name = 'icon%d.ico' % k
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(icon_bytes(k))
            kind = 'ICON'
        lines.append('%d %s "%s"' % (k + 1, kind, os.path.abspath(os.path.join(folder, name)).replace('\\', '/')))
    with open(os.path.join(folder, 'icons.rc'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
