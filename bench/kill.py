#!/usr/bin/env python3
"""Kill safety: kills the game with SIGKILL at random moments, again and again on one profile,
across autoplay runs (apples, reward boxes, boss awards) and scripted gifts and knife purchases,
and checks after each kill that
  - the profile passes `pragma integrity_check`,
  - the game starts again on it,
  - no apple the counter showed is lost (the game logs what its counter showed on the last
    frame drawn; the profile must hold at least that),
  - a gift is paid once: after the kill it was either paid and is no longer due, or not paid
    and still due,
  - a purchase is whole: apples spent if and only if a knife became owned.

    bench/kill.py [BUILD_DIR] [KILLS]        (defaults: build/release, 120)
"""
import json, os, random, re, signal, sqlite3, subprocess, sys, tempfile, time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "release"))
kills = int(sys.argv[2]) if len(sys.argv) > 2 else 120
game = os.path.join(build, "splinter")
work = tempfile.mkdtemp(prefix="splinter-kill-")
profile = os.path.join(work, "profile")
cache = os.path.join(work, "cache")
rng = random.Random(1)
DAY = 86400
now = 1_800_000_000


def prefs():
    with sqlite3.connect(os.path.join(profile, "prefs.db")) as db:
        ok = db.execute("pragma integrity_check").fetchone()[0]
        values = dict(db.execute("select key, value from prefs").fetchall())
    return ok, values


def owned(values):
    return {k for k, v in values.items() if k.startswith("KnifeUnlock_") and str(v) == "1"}


def run(args, log=None):
    return subprocess.run([game, "--headless", "--profile", profile, "--cache", cache] + args,
                          stdout=log or subprocess.DEVNULL, stderr=subprocess.STDOUT, timeout=120)


def script(lines):
    path = os.path.join(work, "script.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def restart(moment):
    """Starts the game again on the profile; returns its dump."""
    dump = os.path.join(work, "restart.json")
    r = run(["--now", str(moment), "--frames", "3", "--dump-state", dump])
    if r.returncode != 0:
        sys.exit(f"kill.py: the game did not start again after a kill (exit {r.returncode})")
    with open(dump) as f:
        return json.load(f)


def killed(args, window):
    """Runs the game and kills it at a random moment of `window` seconds; returns the last apple
    count its counter showed, or None when it showed none."""
    log_path = os.path.join(work, "run.log")
    with open(log_path, "w") as log:
        p = subprocess.Popen([game, "--headless", "--profile", profile, "--cache", cache, "--log-level", "debug"] + args,
                             stdout=log, stderr=subprocess.STDOUT)
        time.sleep(rng.uniform(*window))
        finished = p.poll() is not None
        if not finished:
            p.send_signal(signal.SIGKILL)
        p.wait()
    shown = re.findall(r"Apples on screen: (-?\d+)", open(log_path, errors="replace").read())
    return (int(shown[-1]) if shown else None), finished


# A profile with apples to spend.
run(["--now", str(now), "--frames", "2", "--pref", "Player's Apple=3000"])
table = {}
for i in range(kills):
    now += DAY  # a day on: the gift is due again
    kind = rng.choice(["autoplay", "autoplay", "gift", "purchase"])
    _, before = prefs()
    if len(owned(before)) > 10:  # keep knives to buy: the shop forgets them between runs
        with sqlite3.connect(os.path.join(profile, "prefs.db")) as db:
            db.execute("delete from prefs where key like 'KnifeUnlock_%' and key != 'KnifeUnlock_0'")
        _, before = prefs()
    if kind == "autoplay":
        args = ["--scene", "GameScene", "--autoplay", "--seed", str(i), "--now", str(now), "--frames", "400000"]
        window = (0.05, 1.5)
    elif kind == "gift":
        args = ["--now", str(now), "--frames", "100000", "--script", script(["at 1.2 click OnGiftClick"])]
        window = (0.01, 0.06)
    else:
        item = rng.randrange(1, 16)
        args = ["--now", str(now), "--frames", "100000", "--script",
                script(["at 1.0 click OpenShopUI", f"at 1.5 click ShopItem{item}", "at 2.0 click UnlockKnife",
                        "at 2.6 click UnlockRandomKnife"])]
        window = (0.01, 0.08)
    shown, finished = killed(args, window)
    ok, after = prefs()
    if ok != "ok":
        sys.exit(f"kill.py: kill {i} ({kind}) left a damaged profile: {ok}")
    dump = restart(now)
    apples = int(after.get("Player's Apple", 0))
    # A purchase the kill followed within its frame is stored but not yet logged as shown.
    spent = 250 * len(owned(after) - owned(before)) if kind == "purchase" else 0
    if shown is not None and apples < shown - spent:
        sys.exit(f"kill.py: kill {i} ({kind}): the counter showed {shown} apples, the profile keeps {apples}")
    paid = apples - int(before.get("Player's Apple", 0))
    if kind == "gift":
        due = dump["homeScreen"]["giftButton"]["interactable"]
        if (paid > 0) == due:
            sys.exit(f"kill.py: kill {i}: gift paid {paid} apples and still due={due}")
        outcome = "paid" if paid > 0 else "not paid"
    elif kind == "purchase":
        new = owned(after) - owned(before)
        if (paid < 0) != bool(new):
            sys.exit(f"kill.py: kill {i}: apples changed by {paid} and new knives {sorted(new)}")
        outcome = f"{len(new)} bought" if new else "none bought"
    else:
        outcome = "apples kept"
    if finished:
        outcome += " (ended before the kill)"
    table[(kind, outcome)] = table.get((kind, outcome), 0) + 1

print(f"{kills} kills on one profile; every one: integrity ok, started again, no shown apple lost")
print(f"{'action':<10} {'outcome':<32} kills")
for (kind, outcome), n in sorted(table.items()):
    print(f"{kind:<10} {outcome:<32} {n}")
_, final = prefs()
apple_key = "Player's Apple"
print(f"apples at the end: {final.get(apple_key)}, knives owned: {len(owned(final))}")
