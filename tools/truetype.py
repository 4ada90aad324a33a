"""Reads glyph outlines from a TrueType font and turns a line of text into anti-aliased pixel coverage."""
import glob
import math
import os
import shutil
import struct
import subprocess

# Where Debian's fonts-ipafont-gothic (installed by tools/setup) puts IPA Gothic, then other usual places.
IPA_GOTHIC_PATHS = (
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/**/ipag.ttf",
)


def find_ipa_gothic():
    """The path of IPA Gothic: the package's own place, any ipag.ttf under the font folders, or fontconfig's."""
    for pattern in IPA_GOTHIC_PATHS:
        for path in sorted(glob.glob(pattern, recursive=True)):
            if os.path.isfile(path):
                return path
    if shutil.which("fc-list"):
        listed = subprocess.run(["fc-list", ":family=IPAGothic", "file"], capture_output=True, text=True).stdout
        for line in sorted(listed.splitlines()):
            path = line.strip().rstrip(":")
            if os.path.isfile(path):
                return path
    raise SystemExit("IPA Gothic (ipag.ttf) was not found: tools/setup installs it (fonts-ipafont-gothic).")


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.path = path
        count = struct.unpack_from(">H", self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack_from(">H", self.data, head + 18)[0]
        self.long_loca = struct.unpack_from(">h", self.data, head + 50)[0] == 1
        self.glyph_count = struct.unpack_from(">H", self.data, self.tables["maxp"][0] + 4)[0]
        hhea = self.tables["hhea"][0]
        self.ascender, self.descender = struct.unpack_from(">hh", self.data, hhea + 4)
        self.metric_count = struct.unpack_from(">H", self.data, hhea + 34)[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        subtables = {}
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            subtables[(platform, encoding)] = base + offset
        if (3, 10) in subtables and struct.unpack_from(">H", self.data, subtables[(3, 10)])[0] == 12:
            return self._cmap12(subtables[(3, 10)])
        if (3, 1) in subtables:
            return self._cmap4(subtables[(3, 1)])
        raise SystemExit(f"{self.path}: no Unicode character map")

    def _cmap12(self, at):
        groups = struct.unpack_from(">I", self.data, at + 12)[0]
        out = {}
        for i in range(groups):
            first, last, glyph = struct.unpack_from(">III", self.data, at + 16 + 12 * i)
            for code in range(first, last + 1):
                out[code] = glyph + code - first
        return out

    def _cmap4(self, at):
        segs = struct.unpack_from(">H", self.data, at + 6)[0] // 2
        ends = struct.unpack_from(f">{segs}H", self.data, at + 14)
        starts = struct.unpack_from(f">{segs}H", self.data, at + 16 + 2 * segs)
        deltas = struct.unpack_from(f">{segs}h", self.data, at + 16 + 4 * segs)
        range_at = at + 16 + 6 * segs
        offsets = struct.unpack_from(f">{segs}H", self.data, range_at)
        out = {}
        for i in range(segs):
            for code in range(starts[i], ends[i] + 1):
                if code == 0xFFFF:
                    continue
                if offsets[i] == 0:
                    glyph = (code + deltas[i]) & 0xFFFF
                else:
                    where = range_at + 2 * i + offsets[i] + 2 * (code - starts[i])
                    glyph = struct.unpack_from(">H", self.data, where)[0]
                    glyph = (glyph + deltas[i]) & 0xFFFF if glyph else 0
                out[code] = glyph
        return out

    def glyph_of(self, ch):
        glyph = self.cmap.get(ord(ch), 0)
        if not glyph:
            raise SystemExit(f"{self.path} has no glyph for {ch!r}")
        return glyph

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        return struct.unpack_from(">H", self.data, hmtx + 4 * min(glyph, self.metric_count - 1))[0]

    def _glyph_range(self, glyph):
        loca = self.tables["loca"][0]
        if self.long_loca:
            start, end = struct.unpack_from(">II", self.data, loca + 4 * glyph)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", self.data, loca + 2 * glyph))
        return self.tables["glyf"][0] + start, end - start

    def contours(self, glyph):
        """The glyph's closed contours in font units, each a list of (x, y, on_curve)."""
        at, length = self._glyph_range(glyph)
        if length == 0:
            return []
        count = struct.unpack_from(">h", self.data, at)[0]
        if count < 0:
            return self._composite(at + 10)
        ends = struct.unpack_from(f">{count}H", self.data, at + 10)
        points = ends[-1] + 1 if count else 0
        p = at + 10 + 2 * count
        p += 2 + struct.unpack_from(">H", self.data, p)[0]
        flags = []
        while len(flags) < points:
            flag = self.data[p]
            p += 1
            repeat = 1
            if flag & 8:
                repeat += self.data[p]
                p += 1
            flags += [flag] * repeat
        coords = []
        for short_bit, same_bit in ((2, 16), (4, 32)):
            value, axis = 0, []
            for flag in flags[:points]:
                if flag & short_bit:
                    d = self.data[p]
                    p += 1
                    value += d if flag & same_bit else -d
                elif not flag & same_bit:
                    value += struct.unpack_from(">h", self.data, p)[0]
                    p += 2
                axis.append(value)
            coords.append(axis)
        out, first = [], 0
        for end in ends:
            out.append([(coords[0][i], coords[1][i], bool(flags[i] & 1)) for i in range(first, end + 1)])
            first = end + 1
        return out

    def _composite(self, p):
        out = []
        while True:
            flags, glyph = struct.unpack_from(">HH", self.data, p)
            p += 4
            if flags & 1:
                dx, dy = struct.unpack_from(">hh", self.data, p)
                p += 4
            else:
                dx, dy = struct.unpack_from(">bb", self.data, p)
                p += 2
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            if flags & 8:
                a = d = struct.unpack_from(">h", self.data, p)[0] / 16384
                p += 2
            elif flags & 0x40:
                a, d = (v / 16384 for v in struct.unpack_from(">hh", self.data, p))
                p += 4
            elif flags & 0x80:
                a, b, c, d = (v / 16384 for v in struct.unpack_from(">hhhh", self.data, p))
                p += 8
            if not flags & 2:
                dx = dy = 0  # point matching, which no glyph used here needs
            for contour in self.contours(glyph):
                out.append([(a * x + c * y + dx, b * x + d * y + dy, on) for x, y, on in contour])
            if not flags & 0x20:
                return out


def flatten(contour, steps=6):
    """A closed polyline through a contour of on- and off-curve points (quadratic curves)."""
    pts = [(x, y) for x, y, _ in contour]
    on = [o for _, _, o in contour]
    n = len(pts)
    if n == 0:
        return []
    # Start at an on-curve point, or at the midpoint of the first two off-curve ones.
    start = next((i for i in range(n) if on[i]), None)
    if start is None:
        pts.insert(0, ((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2))
        on.insert(0, True)
        n += 1
        start = 0
    pts, on = pts[start:] + pts[:start], on[start:] + on[:start]
    out = [pts[0]]
    i = 1
    current = pts[0]
    while i <= n:
        p, p_on = pts[i % n], on[i % n]
        if p_on:
            out.append(p)
            current = p
            i += 1
            continue
        q, q_on = pts[(i + 1) % n], on[(i + 1) % n]
        end = q if q_on else ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
        for s in range(1, steps + 1):
            t = s / steps
            u = 1 - t
            out.append((u * u * current[0] + 2 * u * t * p[0] + t * t * end[0],
                        u * u * current[1] + 2 * u * t * p[1] + t * t * end[1]))
        current = end
        i += 2 if q_on else 1
    return out


def text_width(font, text, size):
    return sum(font.advance(font.glyph_of(ch)) for ch in text) * size / font.units_per_em


def coverage(font, text, size, subsamples=5):
    """(width, height, rows): the text's anti-aliased coverage, 0..1 per pixel, in a box one em high."""
    scale = size / font.units_per_em
    baseline = font.ascender * size / (font.ascender - font.descender)
    edges, pen = [], 0.0
    for ch in text:
        glyph = font.glyph_of(ch)
        for contour in font.contours(glyph):
            line = [(pen + x * scale, baseline - y * scale) for x, y in flatten(contour)]
            edges += [(line[i], line[(i + 1) % len(line)]) for i in range(len(line))]
        pen += font.advance(glyph) * scale
    w, h = int(math.ceil(pen)), int(math.ceil(size))
    rows = [[0.0] * w for _ in range(h)]
    for y in range(h):
        for s in range(subsamples):
            sy = y + (s + 0.5) / subsamples
            crossings = []
            for (x0, y0), (x1, y1) in edges:
                if (y0 <= sy) != (y1 <= sy):
                    crossings.append((x0 + (sy - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
            crossings.sort()
            winding = 0
            for k, (x, direction) in enumerate(crossings):
                winding += direction
                if winding != 0 and k + 1 < len(crossings):
                    _span(rows[y], x, crossings[k + 1][0], 1 / subsamples)
    return w, h, rows


def _span(row, x0, x1, weight):
    """Adds weight times the covered part of each pixel between x0 and x1."""
    x0, x1 = max(0.0, x0), min(float(len(row)), x1)
    px = int(x0)
    while px < x1 and px < len(row):
        row[px] += weight * (min(x1, px + 1) - max(x0, px))
        px += 1
