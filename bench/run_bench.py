#!/usr/bin/env python3
"""Times textprobe and binprobe on large fonts, with Debian's converters as
reference points when they are installed.

For every program and font: one warm-up run, then --runs timed runs. Prints the
median wall time and its spread (min to max), input and output MB/s from the
median, and the peak resident memory of the finished process as the kernel
accounts it (ru_maxrss from wait4).

Usage: run_bench.py --build BUILD --fonts FONTDIR [--runs N]
FONTDIR holds the synthetic fonts made by make_bench_fonts:
  synth-N.bdf, synth-N-lsb.pcf, synth-N-msb.pcf for N in 4096, 16384, 65536.
"""
import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (4096, 16384, 65536)


def run_once(argv, out_path):
    """Runs argv with stdout into out_path; returns (seconds, peak RSS bytes)."""
    with open(out_path, "wb") as out, open(os.devnull, "wb") as err:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdout=out, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{argv} exited with {proc.returncode}")
    return elapsed, usage.ru_maxrss * 1024


def measure(argv, input_path, out_path, runs):
    run_once(argv, out_path)  # warm-up: page cache, dynamic loader
    times, peaks = [], []
    for _ in range(runs):
        elapsed, peak = run_once(argv, out_path)
        times.append(elapsed)
        peaks.append(peak)
    median = statistics.median(times)
    out_size = os.path.getsize(out_path) if os.path.exists(out_path) else 0
    return {
        "median": median,
        "min": min(times),
        "max": max(times),
        "in_mbs": os.path.getsize(input_path) / median / 1e6,
        "out_mbs": out_size / median / 1e6,
        "peak_mib": max(peaks) / (1 << 20),
    }


def row(label, font, r):
    print(f"{label:<10} {font:<22} {r['median'] * 1000:9.1f} "
          f"{r['min'] * 1000:8.1f}-{r['max'] * 1000:<8.1f} "
          f"{r['in_mbs']:8.1f} {r['out_mbs']:8.1f} {r['peak_mib']:8.1f}")


def header():
    print(f"{'program':<10} {'font':<22} {'median ms':>9} {'spread ms':>17} "
          f"{'in MB/s':>8} {'out MB/s':>8} {'peak MiB':>8}")


def add_unifont(fonts_dir, jobs):
    """Adds Debian's Unifont (decompressed PCF, and BDF when pcf2bdf exists)."""
    source = "/usr/share/fonts/X11/misc/unifont.pcf.gz"
    if not os.path.exists(source):
        print("(Unifont not installed: apt-get install xfonts-unifont to include it)")
        return
    pcf = os.path.join(fonts_dir, "unifont.pcf")
    with gzip.open(source, "rb") as src, open(pcf, "wb") as dst:
        shutil.copyfileobj(src, dst)
    jobs.append(("pcf", "unifont.pcf", pcf))
    if shutil.which("pcf2bdf"):
        bdf = os.path.join(fonts_dir, "unifont.bdf")
        subprocess.run(["pcf2bdf", "-o", bdf, pcf], check=True)
        jobs.append(("bdf", "unifont.bdf", bdf))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--fonts", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    textprobe = os.path.join(args.build, "textprobe", "textprobe")
    binprobe = os.path.join(args.build, "binprobe", "binprobe")
    pcf2bdf = shutil.which("pcf2bdf")
    bdftopcf = shutil.which("bdftopcf")

    jobs = []
    for n in SIZES:
        jobs.append(("bdf", f"synth-{n}.bdf", os.path.join(args.fonts, f"synth-{n}.bdf")))
        for order in ("lsb", "msb"):
            name = f"synth-{n}-{order}.pcf"
            jobs.append(("pcf", name, os.path.join(args.fonts, name)))
    add_unifont(args.fonts, jobs)

    print(f"{args.runs} runs after one warm-up; spread is min-max; "
          f"MB/s from the median; peak is the largest ru_maxrss")
    header()
    ratios = []
    with tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as tmp:
        out = os.path.join(tmp, "out")
        for kind, name, path in jobs:
            if kind == "bdf":
                ours = measure([textprobe, path], path, out, args.runs)
                row("textprobe", name, ours)
                if bdftopcf:
                    ref = measure([bdftopcf, path], path, out, args.runs)
                    row("bdftopcf", name, ref)
                    ratios.append(("textprobe / bdftopcf", name, ours["median"] / ref["median"]))
            else:
                ours = measure([binprobe, path], path, out, args.runs)
                row("binprobe", name, ours)
                if pcf2bdf:
                    ref = measure([pcf2bdf, path], path, out, args.runs)
                    row("pcf2bdf", name, ref)
                    ratios.append(("binprobe / pcf2bdf", name, ours["median"] / ref["median"]))
    if not pcf2bdf or not bdftopcf:
        print("(reference converters missing: apt-get install pcf2bdf xfonts-utils)")
    if ratios:
        print()
        print(f"{'ratio of medians':<22} {'font':<22} {'ratio':>6}")
        for label, name, value in ratios:
            print(f"{label:<22} {name:<22} {value:6.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
