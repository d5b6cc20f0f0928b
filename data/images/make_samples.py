#!/usr/bin/env python3
"""Makes the sample .im images of this folder.

    python3 make_samples.py HALVORAN_IM [SKIMAGE_DATA_DIR]

The drawn images (shapes, lines, gradient, steps, label) are computed here
and written as 128 x 128 PGM files, then turned into .im files by
halvoran-im. The photographs are converted from the test images of Debian's
python3-skimage package (see README for their sources and licences); they
are skipped when that folder is missing. Needs only the standard library and
the 8 x 8 console font of console-setup-linux for the label.
"""
import gzip
import math
import os
import subprocess
import sys
import tempfile

SIDE = 128
HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/consolefonts/Uni2-VGA8.psf.gz"

# Photographs: output name, source file, halvoran-im fit option.
PHOTOS = [
    ("camera.im", "camera.png", "--fit"),
    ("coins.im", "coins.png", "--crop"),
    ("coffee.im", "coffee.png", "--crop"),
    ("cat.im", "chelsea.png", "--crop"),
    ("clock.im", "clock_motion.png", "--crop"),
    ("rocket.im", "rocket.jpg", "--crop"),
    ("horse.im", "horse.png", "--stretch"),
]


def blank(value=0):
    return [[value] * SIDE for _ in range(SIDE)]


def covered(inside, x, y, n=4):
    """Share of pixel (x, y) inside a shape, from n x n samples."""
    hits = 0
    for j in range(n):
        for i in range(n):
            if inside(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


def paint(img, inside, value, smooth=False):
    for y in range(SIDE):
        for x in range(SIDE):
            share = covered(inside, x, y) if smooth else (1.0 if inside(x + 0.5, y + 0.5) else 0.0)
            if share > 0:
                img[y][x] = round(img[y][x] * (1 - share) + value * share)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def disk(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 < r * r


def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                result = not result
        return result
    return inside


def regular(cx, cy, r, sides, turn_deg):
    t = math.radians(turn_deg)
    return [(cx + r * math.cos(t + 2 * math.pi * k / sides), cy + r * math.sin(t + 2 * math.pi * k / sides))
            for k in range(sides)]


def shapes():
    """Bright regions on black, with holes and a region inside a hole."""
    img = blank(0)
    paint(img, rect(8, 8, 56, 50), 255)
    paint(img, rect(18, 18, 46, 40), 0)        # the hole
    paint(img, rect(27, 24, 37, 34), 255)      # an island in the hole
    paint(img, disk(94, 30, 21), 200)
    paint(img, disk(86, 25, 5), 0)             # two round holes
    paint(img, disk(103, 35, 6), 0)
    paint(img, lambda x, y: 12 * 12 <= (x - 32) ** 2 + (y - 92) ** 2 < 22 * 22, 230)   # a ring
    paint(img, polygon([(68, 118), (122, 118), (95, 66)]), 170)
    for x in (62, 70, 78):
        paint(img, rect(x, 58, x + 4, 62), 255)
    return img


def lines():
    """Filled polygons with straight, slightly smoothed edges on mid grey."""
    img = blank(70)
    paint(img, polygon(regular(38, 38, 28, 4, 20)), 210, smooth=True)
    paint(img, polygon([(70, 14), (122, 26), (92, 66)]), 150, smooth=True)
    paint(img, polygon(regular(36, 96, 24, 6, 0)), 235, smooth=True)
    paint(img, polygon([(78, 80), (120, 112), (112, 122), (70, 90)]), 15, smooth=True)
    return img


def gradient():
    """A ramp from black at the left to white at the right."""
    return [[round(x * 255 / (SIDE - 1)) for x in range(SIDE)] for _ in range(SIDE)]


def steps():
    """Eight upright bands of evenly spaced grey levels."""
    return [[round((x // 16) * 255 / 7) for x in range(SIDE)] for _ in range(SIDE)]


def font_glyphs():
    """The 8 x 8 glyphs of the console font, by Unicode character."""
    data = gzip.open(FONT).read()
    if data[:2] != b"\x36\x04":
        raise SystemExit("unexpected font format: " + FONT)
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    bitmaps = [data[4 + g * height:4 + (g + 1) * height] for g in range(count)]
    glyphs = {}
    pos = 4 + count * height
    glyph = 0
    while glyph < count and pos + 1 < len(data):
        code = data[pos] | data[pos + 1] << 8
        pos += 2
        if code == 0xFFFF:
            glyph += 1
        elif code != 0xFFFE:
            glyphs.setdefault(chr(code), bitmaps[glyph])
    return glyphs


def label():
    """Text at twice the size of the screen font, white on black."""
    img = blank(0)
    glyphs = font_glyphs()
    for row, text in ((16, "HALVORAN"), (48, "128x128"), (80, "grey")):
        x0 = (SIDE - 16 * len(text)) // 2
        for k, ch in enumerate(text):
            bits = glyphs[ch]
            for gy in range(8):
                for gx in range(8):
                    if bits[gy] & (0x80 >> gx):
                        for dy in range(2):
                            for dx in range(2):
                                img[row + 2 * gy + dy][x0 + 16 * k + 2 * gx + dx] = 255
    return img


def write_pgm(path, img):
    with open(path, "wb") as f:
        f.write(b"P5\n128 128\n255\n")
        f.write(bytes(v for row in img for v in row))


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    tool = sys.argv[1]
    skimage = sys.argv[2] if len(sys.argv) > 2 else "/usr/lib/python3/dist-packages/skimage/data"
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in (("shapes", shapes), ("lines", lines), ("gradient", gradient), ("steps", steps),
                           ("label", label)):
            pgm = os.path.join(tmp, name + ".pgm")
            write_pgm(pgm, make())
            subprocess.run([tool, "import", pgm, os.path.join(HERE, name + ".im")], check=True)
    for out, source, option in PHOTOS:
        path = os.path.join(skimage, source)
        if not os.path.exists(path):
            print("skipped (no %s)" % path)
            continue
        subprocess.run([tool, "import", option, path, os.path.join(HERE, out)], check=True)


if __name__ == "__main__":
    main()
