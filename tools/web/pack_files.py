#!/usr/bin/env python3
"""Packs the files of a folder, less the ones named, into one download for the browser build:
OUT.data (the files one after another) and OUT.json (each file's path in the game's file
system and its bytes in OUT.data), read by engine/platform/web/stream.js.

    tools/web/pack_files.py OUT FOLDER MOUNT [--leave NAME]...

NAME is a file or folder under FOLDER (one the first download carries already).
"""
import argparse
import json
import os


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("folder")
    parser.add_argument("mount")
    parser.add_argument("--leave", action="append", default=[])
    args = parser.parse_args()
    left = [os.path.normpath(name) for name in args.leave]
    files, start = [], 0
    with open(args.out + ".data", "wb") as data:
        for here, folders, names in os.walk(args.folder):
            folders.sort()
            for name in sorted(names):
                relative = os.path.relpath(os.path.join(here, name), args.folder)
                if any(relative == l or relative.startswith(l + os.sep) for l in left):
                    continue
                with open(os.path.join(here, name), "rb") as f:
                    content = f.read()
                data.write(content)
                files.append({"path": f"{args.mount}/{relative}", "start": start, "end": start + len(content)})
                start += len(content)
    with open(args.out + ".json", "w", encoding="utf-8") as f:
        json.dump({"size": start, "files": files}, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
