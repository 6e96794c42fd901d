#!/usr/bin/env python3
"""The costs that matter, each beside its reference, measured in one run.

Runs the benchmarks of the build (bench_video, bench_platform, bench_fli) with
repetitions, the idle-CPU script when Xvfb and xdotool are at hand, and a
headless run for the resident size, and prints one line per cost with the
measured ratio (the reference's cost over ours, of the fastest runs and of
the medians: the higher, the better) and its goal. Not a test: nothing fails.

    tests/bench/summary.py [--build DIR] [--repetitions N] [--idle-seconds S] [--no-idle]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def run_bench(build, name, filt, reps):
    exe = os.path.join(build, "tests", "bench_" + name)
    if not os.access(exe, os.X_OK):
        print(f"  (no {exe}: build the tests first)")
        return {}
    out = subprocess.run(
        [exe, "--benchmark_filter=" + filt, f"--benchmark_repetitions={reps}", "--benchmark_format=json",
         "--benchmark_enable_random_interleaving=true"],
        capture_output=True, text=True, env=dict(os.environ, DISPLAY=""))
    if out.returncode != 0:
        print(f"  (bench_{name} failed: {out.stderr.strip()[:200]})")
        return {}
    runs = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append(b)
    return runs


def ratios(refs, ours, value):
    """The reference's cost over ours: of the fastest runs, and of the medians."""
    r = [value(b) for b in refs]
    o = [value(b) for b in ours if value(b) > 0]
    if not r or not o:
        return []
    return [min(r) / min(o), statistics.median(r) / statistics.median(o)]


def show(what, rs, goal):
    if not rs:
        print(f"{what:<58} not measured")
        return
    print(f"{what:<58} {min(rs):5.2f}–{max(rs):5.2f} ×{'':13} goal {goal}")


def cpu_time(b):
    return b["cpu_time"]


def headless_rss_mib(build, data):
    """The peak resident size of a headless run to the main menu, taken in a
    process of its own so that no other child counts."""
    exe = os.path.join(build, "tessella")
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "menu.txt")
        with open(script, "w") as f:
            f.write("key Enter\nwait 2000\n")
        probe = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], capture_output=True); "
                 "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
        out = subprocess.run([sys.executable, "-c", probe, exe, "--headless", "--script", script, "--user",
                              os.path.join(tmp, "u"), "--data", data, "fast"], capture_output=True, text=True)
    return float(out.stdout.strip() or 0) / 1024


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--idle-seconds", type=int, default=20)
    ap.add_argument("--no-idle", action="store_true")
    a = ap.parse_args()
    data = os.path.join(a.build, "data")

    print(f"{'What':<58} {'measured':<28} goal")
    if not a.no_idle and shutil.which("Xvfb") and shutil.which("xdotool"):
        env = dict(os.environ, TESSELLA_BIN=os.path.join(a.build, "tessella"), DATA_DIR=data)
        out = subprocess.run(["bash", os.path.join(HERE, "idle_cpu.sh"), str(a.idle_seconds)], capture_output=True,
                             text=True, env=env)
        rss = []
        for line in out.stdout.splitlines():
            f = line.split()
            if len(f) > 12 and f[1] == "cpu":
                print(f"{'Idle in a window, ' + f[0] + ' (cpu of a core, wake-ups a second)':<58} "
                      f"{float(f[2]):5.2f} %, {float(f[8].rstrip('/s')):6.0f}/s          goal under 1 %")
                rss.append(float(f[10]))
        if not rss:
            print(f"{'Idle in a window':<58} not measured: {out.stderr.strip()[:120]}")
        else:
            headless = headless_rss_mib(a.build, data)
            print(f"{'Window resident size / headless resident size':<58} {max(rss):5.1f} / {headless:.1f} MiB = "
                  f"{max(rss) / headless:.2f} ×  goal at most 2 ×")
    else:
        print(f"{'Idle in a window':<58} skipped (needs Xvfb and xdotool)")

    v = run_bench(a.build, "video", ".", a.repetitions)
    show("Full-page InsImgs vs memcpy (window on the last bank)",
         ratios(v.get("BM_MemcpyFullPage", []), v.get("BM_InsImgsFullPage", []), cpu_time), "at least 0.9 ×")
    show("Full-page InsImgs vs memcpy (window elsewhere before)",
         ratios(v.get("BM_MemcpyFullPage", []), v.get("BM_InsImgsFullPageWindowElsewhere", []), cpu_time), "—")
    show("Full-page RectFill vs memset",
         ratios(v.get("BM_MemsetFullPage", []), v.get("BM_RectFillFullPage", []), cpu_time), "—")

    p = run_bench(a.build, "platform", "Convert|MemcpyArgb", a.repetitions)
    show("8→32-bit conversion of a page vs an ARGB-sized memcpy",
         ratios(p.get("BM_MemcpyArgbFrame", []), p.get("BM_PresentConvert", []), cpu_time), "at least 0.35 ×")

    f = run_bench(a.build, "fli", "kinetor/|ffmpeg", max(3, a.repetitions // 2))
    for name, runs in sorted(f.items()):
        if not name.startswith("FliDecode/kinetor/"):
            continue
        tag = name.split("/", 2)[2]
        ff = next((r for n, r in f.items() if n.startswith("FliDecode/ffmpeg/" + tag)), [])
        show(f"FLI decoding per frame vs ffmpeg's decoder ({tag.split('_')[0]})",
             ratios(ff, runs, lambda b: b.get("decode_per_frame", b.get("per_frame", 0))), "at least 1.5 ×")
    if not any(n.startswith("FliDecode/ffmpeg/") for n in f):
        print("  (ffmpeg is not installed: no FLI reference)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
