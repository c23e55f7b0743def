#!/usr/bin/env python3
"""Cuts a box out of a PNG and scales it up by a whole factor with sharp (nearest) pixels, the way
a player sees the game on a large screen: zoom.py IN OUT X Y W H [FACTOR=2]. Standard library only;
reads 8-bit RGB or RGBA PNGs (every filter type), writes RGB."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, w = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if w is None:
        raise SystemExit(f"{path}: no header")
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for k in range(stride) if k % bpp < 3))
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) not in (7, 8):
        raise SystemExit(__doc__)
    src, dst = argv[1], argv[2]
    x, y, bw, bh = (int(v) for v in argv[3:7])
    k = int(argv[7]) if len(argv) == 8 else 2
    w, h, rows = read_png(src)
    if x < 0 or y < 0 or bw <= 0 or bh <= 0 or x + bw > w or y + bh > h or k < 1:
        raise SystemExit(f"{src}: box {x},{y} {bw}x{bh} does not fit {w}x{h}")
    out = []
    for r in rows[y:y + bh]:
        line = b"".join(r[3 * i:3 * i + 3] * k for i in range(x, x + bw))
        out += [line] * k
    write_png(dst, bw * k, bh * k, out)


if __name__ == "__main__":
    main(sys.argv)
