#!/usr/bin/env python3
"""Splits the page's code in two with binaryen's wasm-split: the functions listed in
web/deferred-functions.txt (those the home screen does not run, found by
tools/web/deferred_functions.py) go to the second module, which the page fetches once the home
screen is shown (engine/platform/web/stream.js); every other function stays in the first. A
function the list does not know yet (new code, a renamed one) stays in the first module, so a
list made before a change still gives a page whose home screen needs only the first.

    tools/web/split_code.py [--names] WHOLE.wasm FIRST.wasm SECOND.wasm [LIST]

WHOLE is the linked module with its function names (splinter.wasm.orig); the two it writes
carry none, unless --names keeps them (for profiles of the page, see long_tasks.py). The list
holds a short hash of each name, so it stays small however long C++ names get.
"""
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.normpath(os.path.join(HERE, "..", "..", "web", "deferred-functions.txt"))
# Emscripten's modules import and export mutable globals (the stack pointer); every browser
# that runs the page takes them.
FEATURES = ["--enable-mutable-globals"]


def name_hash(name):
    return hashlib.sha1(name.encode()).hexdigest()[:12]


def function_names(whole, profile=None):
    """The module's function names as wasm-split knows them: those a profile keeps and those it
    splits out (with no profile, every function is kept)."""
    with tempfile.TemporaryDirectory() as work:
        # With no profile, a name no function has: every function is kept (and listed).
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
    args = sys.argv[1:]
    names_kept = ["-g"] if args[:1] == ["--names"] else []
    args = args[len(names_kept):]
    whole, first, second = args[:3]
    deferred = read_list(args[3] if len(args) > 3 else LIST)
    names, _ = function_names(whole)
    later = [name for name in names if name_hash(name) in deferred]
    with tempfile.TemporaryDirectory() as work:
        later_file = os.path.join(work, "later.txt")
        with open(later_file, "w", encoding="utf-8") as f:
            f.write("\n".join(later) + "\n")
        # wasm-split names the first module's new exports for the second one: a short prefix
        # keeps those names small.
        subprocess.run(["wasm-split", *FEATURES, *names_kept, whole, f"--split-funcs=@{later_file}",
                        "--export-prefix=%", "-o1", first, "-o2", second], check=True)
    print(f"{len(later)} functions in the second module")


if __name__ == "__main__":
    main()
