#!/usr/bin/env python3
"""Stamps a built site with its version and writes what a static host serves beside each file.

    tools/web/stamp_site.py SITE_DIR SW_TEMPLATE

Every file the game needs (SITE_FILES that are present) is hashed; the version is a hash of
those hashes. index.html gets the version (its @VERSION@ marks), sw.js is written from the
template with the version and the list of files and their hashes, and each file gets a .gz copy
(made with Debian's zopfli where it is installed) and a .br one where Debian's brotli is
installed (pictures, music and the font are compressed already), so any static host can send it
compressed. The files are compressed side by side.
"""
import concurrent.futures
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

SITE_FILES = ["index.html", "splinter.js", "splinter.wasm", "splinter.data", "splinter-play.json",
              "splinter-play.data", "splinter.deferred.wasm", "manifest.webmanifest", "favicon.png", "icon-192.png",
              "icon-512.png", "icon-maskable-512.png", "comfortaa-bold.woff2", "music_home.opus",
              "music_play.opus", "music_boss.opus", "effects.opus", "effects.json"]


def file_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def compressed_copies(path):
    # Debian's zopfli writes gzip that any browser reads, 5% smaller than gzip -9 makes; one
    # pass of its search takes most of that.
    if shutil.which("zopfli"):
        with open(path + ".gz", "wb") as out:
            subprocess.run(["zopfli", "--i1", "-c", path], stdout=out, check=True)
    else:
        with open(path, "rb") as f, gzip.GzipFile(path + ".gz", "wb", compresslevel=9, mtime=0) as out:
            shutil.copyfileobj(f, out)
    if shutil.which("brotli"):
        subprocess.run(["brotli", "-f", "-q", "11", "-o", path + ".br", path], check=True)


def main():
    site, template = sys.argv[1], sys.argv[2]
    present = [name for name in SITE_FILES if os.path.isfile(os.path.join(site, name))]
    hashes = {name: file_hash(os.path.join(site, name)) for name in present}
    version = hashlib.sha256(json.dumps(hashes, sort_keys=True).encode()).hexdigest()[:16]
    page = os.path.join(site, "index.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    with open(page, "w", encoding="utf-8") as f:
        f.write(text.replace("@VERSION@", version))
    hashes["index.html"] = file_hash(page)
    with open(template, encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(hashes, sort_keys=True))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    names = [n for n in present if not n.endswith((".png", ".opus", ".woff2"))] + ["sw.js"]
    with concurrent.futures.ThreadPoolExecutor() as pool:
        list(pool.map(compressed_copies, [os.path.join(site, name) for name in names]))
    print(version)


if __name__ == "__main__":
    main()
