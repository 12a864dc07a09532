#!/usr/bin/env python3
"""Draws the emulator's advert pictures (banners and the launch advert) as PNG files next to this
script. Standard library only: a small rasteriser with 4x4 supersampling on shape edges.

    python3 emulator/data/adv/draw.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(0, 0, 0)] * width for _ in range(height)]

    def vertical_gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            self.px[y] = [c] * self.w

    def diagonal_gradient(self, start, end):
        span = self.w + self.h
        for y in range(self.h):
            row = []
            for x in range(self.w):
                t = (x + y) / span
                row.append(tuple(round(a + (b - a) * t) for a, b in zip(start, end)))
            self.px[y] = row

    def fill(self, inside, box, colour, alpha=1.0):
        """Fills the points where inside(x, y) holds, within box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = (max(0, int(box[0])), max(0, int(box[1])), min(self.w, int(box[2]) + 1),
                          min(self.h, int(box[3]) + 1))
        n = 4
        offsets = [(i + 0.5) / n for i in range(n)]
        for y in range(y0, y1):
            row = self.px[y]
            for x in range(x0, x1):
                corners = sum(inside(x + dx, y + dy) for dx in (0.0, 1.0) for dy in (0.0, 1.0))
                if corners == 0 and not inside(x + 0.5, y + 0.5):
                    continue
                if corners == 4:
                    cover = 1.0
                else:
                    cover = sum(inside(x + ox, y + oy) for ox in offsets for oy in offsets) / (n * n)
                a = cover * alpha
                if a <= 0:
                    continue
                old = row[x]
                row[x] = tuple(round(o + (c - o) * a) for o, c in zip(old, colour))

    def circle(self, cx, cy, r, colour, alpha=1.0):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), colour, alpha)

    def ring(self, cx, cy, r, width, colour, alpha=1.0, start=0.0, end=360.0):
        inner, outer = r - width / 2, r + width / 2

        def inside(x, y):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if not inner * inner <= d2 <= outer * outer:
                return False
            angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return start <= angle <= end

        self.fill(inside, (cx - outer, cy - outer, cx + outer, cy + outer), colour, alpha)

    def rounded_rect(self, x0, y0, x1, y1, radius, colour, alpha=1.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

        self.fill(inside, (x0, y0, x1, y1), colour, alpha)

    def line(self, ax, ay, bx, by, width, colour, alpha=1.0):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        half = width / 2

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx, ay + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= half * half

        self.fill(inside, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half), colour,
                  alpha)

    def polygon(self, points, colour, alpha=1.0):
        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour, alpha)

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(v for c in row for v in c) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(png)


WHITE = (255, 255, 255)
ORANGE = (255, 138, 1)


def bubbles(canvas, spots):
    for cx, cy, r, alpha in spots:
        canvas.circle(cx, cy, r, WHITE, alpha)


def banner_check():
    # The one-key check: a gauge with a tick.
    c = Canvas(640, 260)
    c.diagonal_gradient((255, 168, 60), (245, 100, 20))
    bubbles(c, [(560, 40, 70, 0.12), (610, 220, 50, 0.10), (60, 230, 40, 0.10)])
    c.ring(200, 130, 80, 14, WHITE, 0.35)
    c.ring(200, 130, 80, 14, WHITE, 1.0, start=0, end=240)
    c.line(160, 132, 190, 162, 16, WHITE)
    c.line(190, 162, 245, 102, 16, WHITE)
    for i in range(3):
        c.rounded_rect(330, 80 + i * 40, 330 + (240 - i * 50), 100 + i * 40, 10, WHITE, 0.85 - i * 0.2)
    c.save("banner1.png")


def banner_tips():
    # Tips for the Internet: a light bulb.
    c = Canvas(640, 260)
    c.diagonal_gradient((90, 170, 250), (40, 100, 210))
    bubbles(c, [(80, 40, 60, 0.10), (590, 200, 80, 0.10)])
    c.circle(480, 110, 62, (255, 226, 110))
    c.rounded_rect(452, 160, 508, 200, 8, (255, 226, 110))
    c.rounded_rect(458, 204, 502, 218, 6, WHITE)
    c.rounded_rect(464, 222, 496, 234, 6, WHITE)
    for angle in range(200, 345, 36):
        a = math.radians(angle)
        c.line(480 + 80 * math.cos(a), 110 + 80 * math.sin(a), 480 + 102 * math.cos(a), 110 + 102 * math.sin(a), 8,
               WHITE)
    for i in range(3):
        c.rounded_rect(70, 80 + i * 40, 70 + (260 - i * 60), 100 + i * 40, 10, WHITE, 0.85 - i * 0.2)
    c.save("banner2.png")


def banner_guard():
    # Keeping freeloaders off the Wi-Fi: a shield.
    c = Canvas(640, 260)
    c.diagonal_gradient((80, 200, 140), (20, 140, 100))
    bubbles(c, [(600, 30, 70, 0.12), (40, 220, 60, 0.10)])
    shield = [(200, 40), (270, 65), (262, 150), (200, 220), (138, 150), (130, 65)]
    c.polygon(shield, WHITE)
    inner = [(200, 62), (252, 81), (246, 146), (200, 198), (154, 146), (148, 81)]
    c.polygon(inner, (40, 165, 115))
    c.rounded_rect(178, 118, 222, 160, 6, WHITE)
    c.ring(200, 118, 14, 8, WHITE, 1.0, start=0, end=180)
    for i in range(3):
        c.rounded_rect(330, 80 + i * 40, 330 + (240 - i * 50), 100 + i * 40, 10, WHITE, 0.85 - i * 0.2)
    c.save("banner3.png")


def launch():
    # The launch advert: a router sending waves, on the theme's orange.
    c = Canvas(640, 1136)
    c.vertical_gradient((255, 170, 70), (240, 95, 10))
    bubbles(c, [(80, 150, 120, 0.08), (560, 320, 160, 0.08), (120, 900, 140, 0.07), (600, 1050, 110, 0.07)])
    for r, alpha in ((110, 1.0), (170, 0.8), (230, 0.6)):
        c.ring(320, 560, r, 22, WHITE, alpha, start=45, end=135)
    c.line(230, 640, 200, 540, 16, WHITE)
    c.line(410, 640, 440, 540, 16, WHITE)
    c.rounded_rect(150, 630, 490, 740, 30, WHITE)
    for i in range(5):
        c.circle(220 + i * 50, 685, 11, ORANGE)
    c.rounded_rect(190, 740, 230, 760, 6, WHITE)
    c.rounded_rect(410, 740, 450, 760, 6, WHITE)
    for i, width in enumerate((320, 220)):
        c.rounded_rect(320 - width / 2, 860 + i * 60, 320 + width / 2, 890 + i * 60, 15, WHITE, 0.9 - i * 0.3)
    c.save("launch1.png")


if __name__ == "__main__":
    banner_check()
    banner_tips()
    banner_guard()
    launch()
