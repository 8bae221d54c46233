#!/usr/bin/env python3
"""Lists the page's long tasks from a DevTools performance trace, with the functions they spent
their time in, the CPU slowed as on a slow phone.

    tools/web/long_tasks.py [--path '/?scene=GameScene&seed=3&autoplay'] [--seconds 30]
                            [--cpu 4] [--over 50] [--tree 3] [--save trace.json] [build/web]

Serves the built page on loopback with its .gz copies, loads it with tracing on, records until
window.splinter.ready and then for --seconds more, and prints every task of the page's main
thread longer than --over milliseconds: when it started (from navigation), how long it took and
the functions with the most samples in it (wasm functions are named when the page is linked
with --profiling-funcs, e.g. SPLINTER_WEB_LINK_EXTRA=--profiling-funcs scripts/web --build-only).
The count and the blocking time are given for the whole recording and for the part up to ready.
--tree P also prints, under each task, the calls that held at least P% of its samples, each with
the share spent inside it (the glue between JavaScript and wasm left out), which names the work
a long task does rather than only the functions at the tip of its stacks.
"""
import argparse
import collections
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_driver as d  # noqa: E402

CATEGORIES = ",".join([
    "devtools.timeline", "disabled-by-default-devtools.timeline", "v8.execute",
    "disabled-by-default-v8.cpu_profiler", "blink.user_timing", "loading",
])


def record(page, path, seconds, cpu):
    server, base = d.serve(page, compressed=True)
    events = []
    with d.Chromium() as browser:
        done = []
        browser.handlers["Tracing.dataCollected"] = lambda p: events.extend(p["value"])
        browser.handlers["Tracing.tracingComplete"] = lambda p: done.append(True)
        browser.call("Network.enable")
        browser.call("Network.setCacheDisabled", {"cacheDisabled": True})
        browser.call("Emulation.setCPUThrottlingRate", {"rate": cpu})
        browser.call("Tracing.start", {"traceConfig": {"includedCategories": CATEGORIES.split(",")},
                                       "transferMode": "ReportEvents"})
        browser.navigate(base + path, timeout=120)
        browser.wait_for("window.splinter && window.splinter.ready", timeout=180)
        browser.pump(seconds)
        browser.send("Tracing.end")
        deadline = time.monotonic() + 120
        while not done and time.monotonic() < deadline:
            browser.pump(0.5)
    server.shutdown()
    return events


def main_thread(events):
    """(pid, tid) of the renderer's main thread that ran the page."""
    names = {(e["pid"], e["tid"]): e["args"]["name"] for e in events
             if e.get("ph") == "M" and e.get("name") == "thread_name"}
    counts = collections.Counter((e["pid"], e["tid"]) for e in events if e.get("name") == "FunctionCall")
    candidates = [key for key, name in names.items() if name == "CrRendererMain"]
    return max(candidates, key=lambda k: counts.get(k, 0))


# Frames that only carry a call between JavaScript and wasm (or through std::function): folded
# into their callers in the call tree.
GLUE = ("wasm-to-js", "js-to-wasm", "invoke_", "std::__2::function<", "std::__2::__function::__value_func")


def profile_samples(events, pid, tid, stacks=False):
    """(timestamp in µs, function name) for each CPU profile sample of the page's main thread; with
    `stacks`, (timestamp, [names from the root to the tip]) instead."""
    nodes, parents, samples = {}, {}, []
    profile = next((e for e in events if e.get("name") == "Profile" and e["pid"] == pid and e["tid"] == tid), None)
    if profile is None:
        return []
    chunks = [e for e in events if e.get("name") == "ProfileChunk" and e["pid"] == pid and e.get("id") == profile["id"]]
    t = profile["args"]["data"]["startTime"]
    for chunk in chunks:
        data = chunk["args"]["data"]
        for node in data.get("cpuProfile", {}).get("nodes", []):
            frame = node["callFrame"]
            nodes[node["id"]] = frame.get("functionName") or frame.get("url", "").rsplit("/", 1)[-1] or "(anonymous)"
            if "parent" in node:
                parents[node["id"]] = node["parent"]
        ids = data.get("cpuProfile", {}).get("samples", [])
        for node_id, delta in zip(ids, data.get("timeDeltas", [])):
            t += delta
            samples.append((t, node_id))
    if not stacks:
        return [(ts, nodes.get(i, "?")) for ts, i in samples]

    def stack(node_id):
        names = []
        while node_id in nodes:
            names.append(nodes[node_id])
            node_id = parents.get(node_id)
        return [name for name in reversed(names) if not name.startswith(GLUE)]
    return [(ts, stack(i)) for ts, i in samples]


def print_tree(stacks, least_percent, indent="      "):
    """The calls of `stacks` (lists of names, root first) holding at least `least_percent` of them."""
    total = len(stacks) or 1
    tree = {}
    for names in stacks:
        level = tree
        for name in names:
            entry = level.setdefault(name, [0, {}])
            entry[0] += 1
            level = entry[1]

    def show(level, depth):
        for name, (count, below) in sorted(level.items(), key=lambda item: -item[1][0]):
            if 100 * count / total < least_percent:
                continue
            print(f"{indent}{'  ' * depth}{100 * count / total:3.0f}% {name[:140]}")
            show(below, depth + 1)
    show(tree, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("page", nargs="?", default=os.path.join(root, "build", "web"))
    parser.add_argument("--path", default="/")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--cpu", type=float, default=4)
    parser.add_argument("--over", type=float, default=50, help="milliseconds")
    parser.add_argument("--tree", type=float, help="print each task's calls holding at least this percent of it")
    parser.add_argument("--save", help="write the trace's events as JSON (DevTools can open it)")
    parser.add_argument("--load", help="read a trace written by --save instead of recording one")
    args = parser.parse_args()
    if args.load:
        with open(args.load) as f:
            events = json.load(f)["traceEvents"]
    else:
        events = record(args.page, args.path, args.seconds, args.cpu)
    if args.save:
        with open(args.save, "w") as f:
            json.dump({"traceEvents": events}, f)
    pid, tid = main_thread(events)
    navigation = min((e["ts"] for e in events if e.get("name") == "navigationStart" and e["pid"] == pid),
                     default=min(e["ts"] for e in events if e.get("ts")))
    ready = next((e["ts"] for e in events if e.get("name") == "TimeStamp"
                  and e.get("args", {}).get("data", {}).get("message") == "splinter ready"), None)
    tasks = sorted((e for e in events if e.get("name") == "RunTask" and e["pid"] == pid and e["tid"] == tid
                    and e.get("dur", 0) > args.over * 1000), key=lambda e: e["ts"])
    samples = profile_samples(events, pid, tid)
    stacks = profile_samples(events, pid, tid, stacks=True) if args.tree is not None else []

    def summary(chosen):
        blocking = sum(e["dur"] / 1000 - 50 for e in chosen if e["dur"] > 50000)
        return f"{len(chosen)} tasks over {args.over:g} ms; blocking time over 50 ms: {blocking:.0f} ms"
    print(summary(tasks) + (f"; ready at {(ready - navigation) / 1000:.0f} ms" if ready else ""))
    if ready:
        print("  up to ready: " + summary([e for e in tasks if e["ts"] < ready]))
    for task in tasks:
        inside = collections.Counter(name for ts, name in samples if task["ts"] <= ts < task["ts"] + task["dur"])
        total = sum(inside.values()) or 1
        top = ", ".join(f"{name} {100 * n / total:.0f}%" for name, n in inside.most_common(6))
        print(f"  at {(task['ts'] - navigation) / 1000:8.0f} ms  {task['dur'] / 1000:7.1f} ms  {top}")
        if args.tree is not None:
            print_tree([names for ts, names in stacks if task["ts"] <= ts < task["ts"] + task["dur"]], args.tree)


if __name__ == "__main__":
    main()
