#!/usr/bin/env python3
"""Draws the framework's small images and writes them as RGBA PNG files.

Only the standard library is used: shapes are coverage tests on a grid of
sub-pixel samples (anti-aliased edges), and the PNG is written with zlib and
struct. Run it from anywhere; the files land beside this script.

    python3 resources/images/make_images.py
"""

import math
import os
import struct
import zlib

SIZE = 44          # points; the field icons and stars are drawn at this size
SAMPLES = 4        # sub-pixel samples per axis

GOLD = (255, 184, 0)
GREY_STAR = (208, 208, 208)
ICON = (142, 142, 147)
ERROR = (208, 2, 27)
TICK = (0, 122, 255)


# --- shapes: each returns a function (x, y) -> inside -------------------------

def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y):
                cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
                if x < cross:
                    hit = not hit
        return hit
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def segment(ax, ay, bx, by, width):
    half = width / 2.0

    def inside(x, y):
        vx, vy = bx - ax, by - ay
        length2 = vx * vx + vy * vy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
        px, py = ax + t * vx, ay + t * vy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def outline_rounded_rect(x0, y0, x1, y1, r, width):
    return minus(rounded_rect(x0, y0, x1, y1, r),
                 rounded_rect(x0 + width, y0 + width, x1 - width, y1 - width, max(r - width, 0)))


# --- artwork -----------------------------------------------------------------

def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


STAR = polygon(star_points(22, 23.5, 20, 8.2))


def full_star():
    return [(STAR, GOLD)]


def half_star():
    left = lambda x, y: STAR(x, y) and x <= 22
    right = lambda x, y: STAR(x, y) and x > 22
    return [(right, GREY_STAR), (left, GOLD)]


def person(color):
    head = circle(22, 14, 7.5)
    body = minus(circle(22, 40, 15), lambda x, y: y > 36)
    return [(union(head, body), color)]


def envelope(color):
    frame = outline_rounded_rect(6, 11, 38, 33, 3, 2.5)
    flap = union(segment(7.5, 12.5, 22, 24, 2.5), segment(22, 24, 36.5, 12.5, 2.5))
    return [(union(frame, flap), color)]


def speech_bubble(color):
    bubble = rounded_rect(5, 8, 39, 30, 7)
    tail = polygon([(12, 28), (22, 28), (10, 38)])
    dots = union(circle(14, 19, 2.2), circle(22, 19, 2.2), circle(30, 19, 2.2))
    return [(minus(union(bubble, tail), dots), color)]


def letter_t(color):
    bar = rounded_rect(9, 8, 35, 14, 1.5)
    stem = rounded_rect(19, 8, 25, 36, 1.5)
    return [(union(bar, stem), color)]


def calendar(color):
    frame = outline_rounded_rect(7, 10, 37, 37, 3, 2.5)
    header = rounded_rect(7, 10, 37, 17, 3)
    rings = union(rounded_rect(13, 6, 16, 13, 1.5), rounded_rect(28, 6, 31, 13, 1.5))
    days = union(*[rounded_rect(x, y, x + 4, y + 3.5, 0.8)
                   for x in (12, 20, 28) for y in (21, 28)])
    return [(union(frame, header, rings, days), color)]


def checkmark(color):
    return [(union(segment(10, 23, 18.5, 31.5, 4.5), segment(18.5, 31.5, 34.5, 13, 4.5)), color)]


def whoops(color):
    ring = minus(circle(22, 22, 19), circle(22, 22, 15.5))
    mark = union(segment(22, 11, 22, 25, 4.5), circle(22, 32, 2.6))
    return [(union(ring, mark), color)]


IMAGES = {
    "fullstar": full_star(),
    "halfstar": half_star(),
    "name_field_icon": person(ICON),
    "name_field_error": person(ERROR),
    "email_field_icon": envelope(ICON),
    "email_field_error": envelope(ERROR),
    "comment_field_icon": speech_bubble(ICON),
    "comment_field_error": speech_bubble(ERROR),
    "title_field_icon": letter_t(ICON),
    "title_field_error": letter_t(ERROR),
    "date_field_icon": calendar(ICON),
    "date_field_error": calendar(ERROR),
    "checkmark": checkmark(TICK),
    "whoops": whoops(ERROR),
}


# --- rendering and PNG writing -----------------------------------------------

def render(layers, size=SIZE):
    """Composites the layers (later over earlier) into RGBA rows."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for shape, color in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if shape(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                            hits += 1
                cover = hits / float(SAMPLES * SAMPLES)
                if cover == 0:
                    continue
                # Source-over with premultiplied accumulation.
                r = color[0] * cover + r * (1 - cover)
                g = color[1] * cover + g * (1 - cover)
                b = color[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png(rows, size=SIZE):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)                 # filter: none
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, layers in IMAGES.items():
        path = os.path.join(here, name + ".png")
        with open(path, "wb") as out:
            out.write(png(render(layers)))
        print(path)


if __name__ == "__main__":
    main()
