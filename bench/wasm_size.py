#!/usr/bin/env python3
"""Where the bytes of the browser build's code go: each function's size in splinter.wasm, summed
by library and by the big template families (fmt, nlohmann-json, CLI11, iostreams, std::function,
...). The function names come from the whole module the link leaves before scripts/web splits it
(linked with --profiling-funcs):

    scripts/web --build-only
    bench/wasm_size.py build/web-objects/splinter.wasm.orig [--top N] [--deferred web/deferred-functions.txt]

With --deferred, each part's bytes in the first module (what the list does not put in the second)
are shown beside its total.

A function is put with the library archive that defines it (the libraries scripts/web built, the
toolchain's libc and libc++); header-only code, compiled into the game's own objects, goes by
its namespace.
"""
import argparse
import collections
import glob
import os
import re
import string
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "web"))
from split_code import name_hash, read_list  # noqa: E402


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def functions(path):
    """(size in bytes, name) of every function body, and the sizes of the code and data sections."""
    data = open(path, "rb").read()
    i, sections = 8, []
    while i < len(data):
        kind = data[i]
        size, i = leb(data, i + 1)
        sections.append((kind, i, size))
        i += size
    imported, bodies, names, sizes = 0, [], {}, {}
    for kind, start, size in sections:
        sizes[kind] = sizes.get(kind, 0) + size
        if kind == 2:  # imports: functions among them take the first indices
            count, j = leb(data, start)
            for _ in range(count):
                for _ in range(2):
                    length, j = leb(data, j)
                    j += length
                what = data[j]
                j += 1
                if what == 0:
                    imported += 1
                    _, j = leb(data, j)
                elif what == 1:
                    flags, j = leb(data, j + 1)
                    _, j = leb(data, j)
                    if flags & 1:
                        _, j = leb(data, j)
                elif what == 2:
                    flags, j = leb(data, j)
                    _, j = leb(data, j)
                    if flags & 1:
                        _, j = leb(data, j)
                else:
                    j += 2
        elif kind == 10:
            count, j = leb(data, start)
            for n in range(count):
                length, k = leb(data, j)
                bodies.append((imported + n, k - j + length))
                j = k + length
        elif kind == 0:
            length, j = leb(data, start)
            if data[j:j + length] != b"name":
                continue
            j += length
            while j < start + size:
                sub = data[j]
                length, j = leb(data, j + 1)
                end = j + length
                if sub == 1:
                    count, k = leb(data, j)
                    for _ in range(count):
                        index, k = leb(data, k)
                        length, k = leb(data, k)
                        names[index] = data[k:k + length].decode("utf-8", "replace")
                        k += length
                j = end
    if not names:
        raise SystemExit(f"{path} has no function names: link it with --profiling-funcs")
    return [(size, names.get(index, f"function {index}")) for index, size in bodies], sizes


def defined(archives):
    """Demangled name -> archive, for every function the archives define."""
    owner = {}
    for archive in archives:
        listing = subprocess.run(["emnm", "--defined-only", archive], capture_output=True, text=True).stdout
        mangled = [f[2] for f in (line.split() for line in listing.splitlines()) if len(f) == 3 and f[1] in "TtWw"]
        plain = subprocess.run(["llvm-cxxfilt"], input="\n".join(mangled), capture_output=True, text=True).stdout
        label = os.path.basename(archive)[3:-2]
        for name in plain.splitlines():
            owner.setdefault(name, label)
    return owner


FAMILIES = [
    ("fmt (spdlog's formatting)", r"(^|[^:\w])fmt::"),
    ("spdlog", r"spdlog::"),
    ("nlohmann-json", r"nlohmann::"),
    ("CLI11", r"CLI::"),
    ("iostreams and locale", r"std::__2::(basic_(i|o|io)stream|basic_ios|basic_(string|file|stream)buf|locale|"
     r"ctype|num_get|num_put|time_get|time_put|money|codecvt|collate|messages|numpunct|ios_base|__stdinbuf|"
     r"__stdoutbuf|istreambuf|ostreambuf|basic_[io]?fstream|basic_[io]?stringstream|__num_|__time|__money|"
     r"__codecvt|__narrow|__widen)"),
    ("std::function", r"std::__2::__function::"),
    ("std::filesystem", r"std::__2::__fs::filesystem"),
    ("game", r"\bgame::"),
    ("sdk", r"\bsdk::"),
    ("engine", r"\bengine::"),
    ("app", r"\bapp::"),
    ("box2d", r"^b2|\bb2[A-Z]"),
]
LIBRARIES = {"SDL2": "SDL2", "SDL2_image": "SDL2_image", "SDL2_mixer": "SDL2_mixer", "SDL2_ttf": "SDL2_ttf",
             "freetype": "FreeType", "sqlite3": "SQLite", "box2d": "box2d", "c": "libc", "compiler_rt": "compiler-rt",
             "dlmalloc": "malloc", "emmalloc": "malloc", "c++abi": "libc++abi"}


def qualified(name):
    """The function's own name: its parameters and template arguments left out, so a game function
    taking a std::filesystem::path or a std::function is not counted with those."""
    depth, kept = 0, []
    for i, c in enumerate(name):
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif c == "(" and depth == 0 and not name.startswith("(anonymous namespace)", i):
            break
        elif depth == 0:
            kept.append(c)
    return "".join(kept)


def part(name, owner):
    base = re.sub(r"\.\d+$", "", name)
    library = owner.get(base)
    if library in LIBRARIES and not base.startswith("std::"):
        return LIBRARIES[library]
    own = qualified(base)
    for label, pattern in FAMILIES:
        if re.search(pattern, own):
            return label
    if library == "c++":
        return "libc++ (compiled)"
    if base.startswith("std::"):
        return "libc++ (templates)"
    return "other (main, constructors, merged functions)"


# A name as binaryen writes it, which the list's hashes are of: every sign that may not stand in a
# text-format name becomes \\ and two hex digits.
NAME_SIGNS = set(string.ascii_letters + string.digits + "!#$%&'*+-./:<=>?@^_`|~")


def binaryen_name(name):
    if all(c in NAME_SIGNS for c in name):
        return name
    return "".join(c if c in NAME_SIGNS else "".join(f"\\{b:02x}" for b in c.encode()) for c in name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("wasm")
    parser.add_argument("--prefix", help="the libraries' prefix (default: the one scripts/web --deps-only names)")
    parser.add_argument("--top", type=int, default=0, help="also list the N largest functions")
    parser.add_argument("--deferred", help="the list of the second module's functions (web/deferred-functions.txt)")
    args = parser.parse_args()
    deferred = read_list(args.deferred) if args.deferred else None
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    prefix = args.prefix or subprocess.run([os.path.join(root, "scripts", "web"), "--deps-only"], capture_output=True,
                                           text=True, check=True).stdout.strip().splitlines()[-1]
    sysroot = "/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten"
    archives = sorted(glob.glob(os.path.join(prefix, "lib", "*.a"))) + \
        [os.path.join(sysroot, f"lib{n}.a") for n in ("c", "c++", "c++abi", "compiler_rt", "dlmalloc", "emmalloc")]
    owner = defined([a for a in archives if os.path.exists(a)])
    funcs, sections = functions(args.wasm)
    total, count, home = collections.Counter(), collections.Counter(), collections.Counter()
    for size, name in funcs:
        label = part(name, owner)
        total[label] += size
        count[label] += 1
        if deferred is not None and name_hash(binaryen_name(name)) not in deferred:
            home[label] += size
    whole = sum(total.values())
    print(f"code section {sections.get(10, 0) / 1024:.1f} KB, data section {sections.get(11, 0) / 1024:.1f} KB\n")
    extra = (" first module KB |", "---:|") if deferred is not None else ("", "")
    print(f"| part | KB | share | functions |{extra[0]}\n|---|---:|---:|---:|{extra[1]}")
    for label, size in total.most_common():
        more = f" {home[label] / 1024:.1f} |" if deferred is not None else ""
        print(f"| {label} | {size / 1024:.1f} | {100 * size / whole:.1f}% | {count[label]} |{more}")
    more = f" {sum(home.values()) / 1024:.1f} |" if deferred is not None else ""
    print(f"| all functions | {whole / 1024:.1f} | | {len(funcs)} |{more}")
    for size, name in sorted(funcs, reverse=True)[:args.top]:
        where = ("second " if name_hash(binaryen_name(name)) in deferred else "first ") if deferred is not None else ""
        print(f"{size:8} {where}{name[:150]}")


if __name__ == "__main__":
    main()
