#!/usr/bin/env python3
"""Draws the stand-in service's small images (deterministic patterns) and makes
its short videos with ffmpeg. Run from this folder; the outputs are committed."""
import subprocess
import struct
import zlib


def png(path, width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y, width, height)) for x in range(width))
        for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


PALETTE = [(0x1A, 0x73, 0xE8), (0xE8, 0x3A, 0x1A), (0x2E, 0xA0, 0x4F), (0xF2, 0xB5, 0x0F),
           (0x8E, 0x44, 0xAD), (0x16, 0xA0, 0x85), (0xD3, 0x54, 0x00), (0x34, 0x49, 0x5E)]


def tile(seed):
    base = PALETTE[seed % len(PALETTE)]
    accent = PALETTE[(seed * 3 + 1) % len(PALETTE)]

    def pixel(x, y, w, h):
        # Diagonal stripes whose width depends on the seed, with a light frame.
        if x < 2 or y < 2 or x >= w - 2 or y >= h - 2:
            return (0xF5, 0xF5, 0xF5)
        return accent if ((x + y) // (4 + seed % 5)) % 2 else base
    return pixel


def gradient(x, y, w, h):
    # Bands of eight columns and rows keep the file small.
    return (40 + 180 * (x // 8 * 8) // w, 60 + 120 * (y // 8 * 8) // h, 160)


for n in range(1, 11):
    png(f"offer-{n:02d}.png", 64, 64, tile(n))
for n in range(1, 4):
    png(f"icon-{n:02d}.png", 48, 48, tile(n + 20))
png("special-offer.png", 96, 64, tile(7))
png("wall-background.png", 160, 90, gradient)
png("campaign-background.png", 160, 90, lambda x, y, w, h: gradient(w - 1 - x, y, w, h))
png("campaign-icon.png", 48, 48, tile(30))

# Real, tiny H.264 MP4s (no sound) from ffmpeg's test pattern, short enough
# that the sample host plays one to the end. Made with Debian's ffmpeg; the
# bit-exact flags keep a rerun byte for byte the same. The moov box stays at
# the end, as ffmpeg writes it, so a cut file is no playable movie.
VIDEOS = [("video-01.mp4", 4), ("video-02.mp4", 5), ("campaign.mp4", 3)]

for name, seconds in VIDEOS:
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", f"testsrc=size=96x54:rate=5:duration={seconds}",
         "-c:v", "libx264", "-preset", "veryslow", "-crf", "40", "-pix_fmt", "yuv420p",
         "-tune", "stillimage", "-x264-params", "keyint=50", "-threads", "1",
         "-map_metadata", "-1", "-fflags", "+bitexact", "-flags", "+bitexact", "-an", name],
        check=True)
