#!/usr/bin/env python3
"""Paints the hospital's picture textures into data/materials/hospital/:

  safe_wheel.png   the ten digits round a number wheel of the office safe
  wooden_number.png  the carved 7 of the wooden number, the safe's middle digit
  number_board.png   the office's board: a painted 4 and 2 with the slot between them

Run it from the repository's root after changing it; the pictures it writes are kept in the tree.
The digits are a 5 x 7 dot font drawn here, so the pictures need nothing but the standard library.
"""
import os
import random
import struct
import zlib

FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b) tuples."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in (p[0], p[1], p[2], 255)) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def ink(digit, gx, gy):
    """Whether the dot font's digit has ink at glyph coordinates (gx, gy) in [0, 5) x [0, 7)."""
    if gx < 0 or gy < 0:
        return False
    ix, iy = int(gx), int(gy)
    return ix < 5 and iy < 7 and FONT[digit][iy][ix] == "1"


def safe_wheel(path):
    # u (the picture's x) runs round the drum, v (its y) along the drum's axis. The wheel's
    # digit d faces the close-up at u = 0.25 - 0.1 d; each digit's top points toward smaller u,
    # where the next digit comes from as the wheel turns.
    width, height = 640, 96
    rnd = random.Random(7)
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            u = (x + 0.5) / width
            v = (y + 0.5) / height
            shade = 188 + rnd.randint(-10, 10)
            colour = (shade, int(shade * 0.93), int(shade * 0.72))
            # Grooves between the digit cells and at both rims.
            cell = (u * 10.0 + 0.5) % 1.0
            if cell < 0.03 or cell > 0.97 or v < 0.06 or v > 0.94:
                colour = (90, 80, 58)
            for d in range(10):
                centre = (0.25 - 0.1 * d) % 1.0
                du = (u - centre + 0.5) % 1.0 - 0.5  # signed, wrapped
                dv = v - 0.5
                # Glyph 0.075 of the way round tall, 0.5 of the drum's width wide.
                gy = (du / 0.075 + 0.5) * 7.0
                gx = (dv / 0.42 + 0.5) * 5.0
                if ink(str(d), gx, gy):
                    colour = (24, 20, 14)
            row.append(colour)
        pixels.append(row)
    write_png(path, width, height, pixels)


def wooden_number(path):
    size = 128
    rnd = random.Random(3)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            grain = 18 * (((x * 0.11 + (y * 0.02) ** 2) % 1.0) - 0.5)
            base = 150 + grain + rnd.randint(-6, 6)
            colour = (int(base), int(base * 0.66), int(base * 0.38))
            gx = (x + 0.5) / size * 7.0 - 1.0
            gy = (y + 0.5) / size * 9.0 - 1.0
            if ink("7", gx, gy):
                colour = (46, 26, 12)
            row.append(colour)
        pixels.append(row)
    write_png(path, size, size, pixels)


def number_board(path):
    # Three cells side by side: a painted 4, an empty recess where the wooden number sits, a 2.
    width, height = 384, 128
    rnd = random.Random(5)
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            base = 70 + rnd.randint(-5, 5)
            colour = (base, int(base * 0.95), int(base * 0.85))
            cell, cx = divmod(x, 128)
            if cell == 1 and 14 < cx < 114 and 6 < y < 122:
                colour = (22, 18, 14)
            else:
                gx = (cx + 0.5) / 128 * 7.0 - 1.0
                gy = (y + 0.5) / 128 * 9.0 - 1.0
                digit = "4" if cell == 0 else "2"
                if cell != 1 and ink(digit, gx, gy):
                    colour = (196, 188, 160)
            row.append(colour)
        pixels.append(row)
    write_png(path, width, height, pixels)


if __name__ == "__main__":
    out = os.path.join("data", "materials", "hospital")
    os.makedirs(out, exist_ok=True)
    safe_wheel(os.path.join(out, "safe_wheel.png"))
    wooden_number(os.path.join(out, "wooden_number.png"))
    number_board(os.path.join(out, "number_board.png"))
