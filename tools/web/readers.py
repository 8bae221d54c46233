"""What the game leaves behind, read as an outside tool would: its PNG screenshots and its state
dumps, from the desktop binary or the page. Shared by the browser checks and the journeys."""
import json
import os
import struct
import subprocess
import zlib

import chromium_driver as driver


def read_png(path):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG into (width, height, rows of pixels)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: unsupported PNG layout")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def desktop_dump(binary, work, name, args):
    """Runs the desktop binary headless on a fresh profile of its own; returns its dump."""
    folder = os.path.join(work, name)
    dump = os.path.join(folder, "dump.json")
    os.makedirs(folder, exist_ok=True)
    run = subprocess.run([binary, "--headless", "--profile", os.path.join(folder, "profile"), "--cache", "",
                          "--dump-state", dump] + args, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise driver.DriverError(f"{binary} {' '.join(args)}: exit {run.returncode}: {run.stderr[-2000:]}")
    with open(dump) as f:
        return json.load(f)


# Text widths as each platform's font rasteriser measures them: the browser's FreeType puts the
# back key's toast 2 px wider than the desktop's. What is drawn, not what is played.
# The toast is sized to its measured text, and the two builds measure text a point apart.
MEASURED = {"toast.messageWidth", "toast.background"}


def differences(a, b, path=""):
    """The paths where two dumps differ, with both values (measured text widths aside)."""
    if path in MEASURED:
        return []
    if isinstance(a, dict) and isinstance(b, dict):
        out = []
        for key in sorted(set(a) | set(b)):
            out += differences(a.get(key), b.get(key), f"{path}.{key}" if path else key)
        return out
    return [] if a == b else [f"{path}: browser {b!r}, desktop {a!r}"]
