#!/usr/bin/env python3
"""Splits the page's code in two with binaryen's wasm-split: the functions listed in
web/home-functions.txt (what the home screen runs, found by tools/web/home_functions.py) stay
in the first module, the rest goes to the second, which the page fetches once the home screen
is shown (engine/platform/web/stream.js).

    tools/web/split_code.py WHOLE.wasm FIRST.wasm SECOND.wasm [LIST]

WHOLE is the linked module with its function names (splinter.wasm.orig); the two it writes
carry none. The list holds a short hash of each name, so it stays small however long C++ names
get.
"""
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.normpath(os.path.join(HERE, "..", "..", "web", "home-functions.txt"))
# Emscripten's modules import and export mutable globals (the stack pointer); every browser
# that runs the page takes them.
FEATURES = ["--enable-mutable-globals"]


def name_hash(name):
    return hashlib.sha1(name.encode()).hexdigest()[:12]


def function_names(whole, profile=None):
    """The module's function names as wasm-split knows them: those a profile keeps and those it
    splits out (with no profile, every function is kept)."""
    with tempfile.TemporaryDirectory() as work:
        # With no profile a name no function has: every function is kept (and listed).
        how = [f"--profile={profile}"] if profile else ["--split-funcs=(none)"]
        run = subprocess.run(["wasm-split", *FEATURES, whole, *how, "-v", "-o1", os.path.join(work, "1.wasm"),
                              "-o2", os.path.join(work, "2.wasm")], capture_output=True, text=True, check=True)
    kept, split = [], []
    for line in run.stdout.splitlines():
        for title, into in (("Keeping functions: ", kept), ("Splitting out functions: ", split)):
            if line.startswith(title):
                into.extend(name for name in line[len(title):].split(", ") if name)
    return kept, split


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def main():
    whole, first, second = sys.argv[1:4]
    wanted = read_list(sys.argv[4] if len(sys.argv) > 4 else LIST)
    names, _ = function_names(whole)
    keep = [name for name in names if name_hash(name) in wanted]
    with tempfile.TemporaryDirectory() as work:
        keep_file = os.path.join(work, "keep.txt")
        with open(keep_file, "w", encoding="utf-8") as f:
            f.write("\n".join(keep) + "\n")
        # wasm-split names the first module's new exports for the second one: a short prefix
        # keeps those names small.
        subprocess.run(["wasm-split", *FEATURES, whole, f"--keep-funcs=@{keep_file}", "--export-prefix=%",
                        "-o1", first, "-o2", second], check=True)
    print(f"{len(keep)} of {len(names)} functions in the first module")


if __name__ == "__main__":
    main()
