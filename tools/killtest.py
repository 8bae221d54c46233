#!/usr/bin/env python3
"""Kills the game at every write of each player action and checks the profile kept all of the
action's values or none of them.

For each action a profile is prepared, the action is played once to learn the values it stores
and how many writes (pwrite64 calls) the run makes, then it is played again from the prepared
profile once per write with strace killing the game (SIGKILL) at that write. After each kill the
profile must read exactly as before the action or exactly as after it.

    tools/killtest.sh build/release [ACTION ...]
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

NOW = "1800000000"

# name, presets for the prepared profile, the action's flags, its script, the keys it stores.
ACTIONS = [
    ("gift", ["--pref", "Player's Apple=300", "--pref", "Booster3MoreFreeGift=20"],
     ["--frames", "60"], "at 0.5 click OnGiftClick\n",
     ["Player's Apple", "LastBonusTime"]),
    ("purchase", ["--pref", "Player's Apple=300"],
     ["--frames", "120"], "at 0.5 click OpenShopUI\nat 1.0 click ShopItem3\nat 1.5 click UnlockKnife\n",
     ["Player's Apple", "KnifeUnlock_3", "SelectedKnifeIndex"]),
    ("random unlock", ["--pref", "Player's Apple=300"],
     ["--frames", "600"], "at 0.5 click OpenShopUI\nat 1.0 click UnlockRandomKnife\n",
     ["Player's Apple", "SelectedKnifeIndex"] + [f"KnifeUnlock_{i}" for i in range(1, 16)]),
    ("boss award", ["--pref", "XP=90"],
     ["--scene", "GameScene", "--start-stage", "5", "--autoplay", "--frames", "700"], "",
     ["XP", "TotalBosses", "Booster1SecondChance"]),
]


def read(profile, keys):
    db = sqlite3.connect(os.path.join(profile, "prefs.db"))
    try:
        rows = dict(db.execute("SELECT key, value FROM prefs").fetchall())
    finally:
        db.close()
    return tuple(rows.get(k) for k in keys)


def run(binary, profile, flags, prefix=()):
    cmd = list(prefix) + [binary, "--headless", "--seed", "3", "--now", NOW, "--cache", "", "--profile", profile,
                          "--log-level", "error"] + flags
    env = dict(os.environ)
    # LeakSanitizer cannot work under ptrace; a sanitised build still checks everything else.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = os.path.join(sys.argv[1], "splinter")
    wanted = sys.argv[2:]
    failed = False
    print(f"{'action':<14} {'writes':>6} {'kills':>6} {'none':>5} {'all':>5} {'mixed':>5}")
    with tempfile.TemporaryDirectory(prefix="splinter-killtest-") as work:
        for name, presets, flags, script, keys in ACTIONS:
            if wanted and name not in wanted:
                continue
            base = os.path.join(work, "base")
            shutil.rmtree(base, ignore_errors=True)
            if run(binary, base, presets + ["--frames", "1"]).returncode != 0:
                sys.exit(f"{name}: preparing the profile failed")
            script_file = os.path.join(work, "script.txt")
            with open(script_file, "w") as out:
                out.write(script)
            action = flags + (["--script", script_file] if script else [])
            before = read(base, keys)
            profile = os.path.join(work, "profile")
            shutil.rmtree(profile, ignore_errors=True)
            shutil.copytree(base, profile)
            trace = os.path.join(work, "trace.txt")
            done = run(binary, profile, action, ["strace", "-f", "-qq", "-e", "trace=pwrite64", "-o", trace])
            if done.returncode != 0:
                sys.exit(f"{name}: the action's run failed: {done.stderr}")
            after = read(profile, keys)
            with open(trace) as lines:
                writes = sum(1 for line in lines if "pwrite64(" in line)
            changed = [k for k, b, a in zip(keys, before, after) if b != a]
            if len(changed) < 2:
                print(f"{name}: the action changed {changed}, not several values", file=sys.stderr)
            outcomes = {"none": 0, "all": 0, "mixed": 0}
            for n in range(1, writes + 1):
                shutil.rmtree(profile)
                shutil.copytree(base, profile)
                run(binary, profile, action,
                    ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                     f"inject=pwrite64:signal=SIGKILL:when={n}"])
                state = read(profile, keys)
                kind = "none" if state == before else "all" if state == after else "mixed"
                outcomes[kind] += 1
                if kind == "mixed":
                    failed = True
                    print(f"{name}: killed at write {n}: {dict(zip(keys, state))}; before {dict(zip(keys, before))},"
                          f" after {dict(zip(keys, after))}", file=sys.stderr)
            print(f"{name:<14} {writes:>6} {writes:>6} {outcomes['none']:>5} {outcomes['all']:>5} "
                  f"{outcomes['mixed']:>5}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
