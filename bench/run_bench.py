#!/usr/bin/env python3
"""Times textprobe and binprobe on large fonts, with Debian's converters as
reference points when they are installed.

For every program and font: one warm-up run, then --runs timed runs that
alternate with those of the reference converter on the same font, launched by
bench_run (a small C program, so that the kernel's peak-memory accounting of
each run does not include this interpreter). Prints the median wall time and
its spread (min to max), input and output MB/s from the median, and the peak
resident memory of the finished process (ru_maxrss from wait4).

The fonts: synth-N.bdf, synth-N-lsb.pcf and synth-N-msb.pcf made by
make_bench_fonts for N in --sizes, plus Debian's Unifont when installed (its
PCF decompressed, and its BDF form made by pcf2bdf when that is installed).

Usage: run_bench.py --build BUILD [--fonts DIR] [--runs N]
"""
import argparse
import filecmp
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

SIZES = (4096, 16384, 65536)
UNIFONT = "/usr/share/fonts/X11/misc/unifont.pcf.gz"


class Bench:
    def __init__(self, launcher, runs, out_dir):
        self.launcher = launcher
        self.runs = runs
        self.out_dir = out_dir
        self.results = {}  # (program, font) -> result

    def launch(self, warmups, runs, out_path, argv):
        lines = subprocess.run([self.launcher, str(warmups), str(runs), out_path] + argv,
                               check=True, capture_output=True, text=True).stdout.split("\n")
        return [line.split() for line in lines if line.strip()]

    def measure(self, programs, font, input_path):
        """Times each (name, argv) of programs on one font. After one warm-up
        run each, the timed runs alternate between the programs, so that a
        change in the machine's speed during the runs falls on all of them
        alike. The output of the last run of each is kept for comparisons."""
        out_paths = {name: os.path.join(self.out_dir, f"{name}-{font}.out")
                     for name, _ in programs}
        for name, argv in programs:
            self.launch(1, 0, out_paths[name], argv)
        runs = {name: [] for name, _ in programs}
        for _ in range(self.runs):
            for name, argv in programs:
                runs[name] += self.launch(0, 1, out_paths[name], argv)
        for name, _ in programs:
            self.record(name, font, input_path, out_paths[name], runs[name])

    def record(self, program, font, input_path, out_path, runs):
        times = [float(r[0]) for r in runs]
        peaks = [int(r[1]) for r in runs]
        statuses = {int(r[2]) for r in runs}
        median = statistics.median(times)
        out_size = os.path.getsize(out_path)
        result = {
            "median": median,
            "min": min(times),
            "max": max(times),
            "in_mbs": os.path.getsize(input_path) / median / 1e6,
            "out_mbs": out_size / median / 1e6,
            "peak_mib": max(peaks) / (1 << 20),
            "status": statuses,
            "out": out_path,
            "out_size": out_size,
        }
        self.results[(program, font)] = result
        note = "" if statuses == {0} else f"  exit status {sorted(statuses)}"
        if out_size == 0:
            note += "  (no output)"
        print(f"{program:<10} {font:<22} {median * 1000:9.1f} "
              f"{result['min'] * 1000:8.1f}-{result['max'] * 1000:<8.1f} "
              f"{result['in_mbs']:8.1f} {result['out_mbs']:8.1f} "
              f"{result['peak_mib']:8.1f}{note}", flush=True)


def make_synthetic_fonts(build, fonts_dir, sizes):
    maker = os.path.join(build, "bench", "make_bench_fonts")
    subprocess.run([maker, fonts_dir] + [str(n) for n in sizes], check=True)


def add_unifont(fonts_dir, pcf2bdf, jobs):
    """Adds Debian's Unifont: decompressed PCF, and BDF when pcf2bdf exists."""
    if not os.path.exists(UNIFONT):
        print("(Unifont not installed: apt-get install xfonts-unifont to include it)")
        return
    pcf = os.path.join(fonts_dir, "unifont.pcf")
    with gzip.open(UNIFONT, "rb") as src, open(pcf, "wb") as dst:
        shutil.copyfileobj(src, dst)
    jobs.append(("pcf", "unifont.pcf", pcf))
    if not pcf2bdf:
        return
    converted = subprocess.run([pcf2bdf, pcf], check=True, capture_output=True).stdout
    # The converter separates sections with blank lines, which the strict BDF
    # reader refuses; without them the file is the same font.
    bdf = os.path.join(fonts_dir, "unifont.bdf")
    with open(bdf, "wb") as out:
        out.writelines(line for line in converted.splitlines(keepends=True)
                       if line.strip(b"\r\n"))
    jobs.append(("bdf", "unifont.bdf", bdf))


def launcher_floor(bench):
    """Peak memory of a trivial program under the same launcher."""
    true = shutil.which("true") or "/bin/true"
    return int(bench.launch(0, 1, os.devnull, [true])[0][1]) / (1 << 20)


def print_ratios(bench, jobs):
    """Each program's median over that of the converter that reads the same
    file: textprobe against bdftopcf on a BDF font, binprobe against pcf2bdf
    on a PCF font. Below 1 the program is the faster of the two."""
    print()
    print(f"{'ratio of medians':<22} {'font':<22} {'ratio':>6}")
    for kind, font, _ in jobs:
        ours, ref = ("textprobe", "bdftopcf") if kind == "bdf" else ("binprobe", "pcf2bdf")
        if (ref, font) not in bench.results:
            continue
        ratio = bench.results[(ours, font)]["median"] / bench.results[(ref, font)]["median"]
        print(f"{ours + ' / ' + ref:<22} {font:<22} {ratio:6.3f}")


def print_scaling(bench, sizes):
    """Cost per glyph at each size, and the cost of each glyph added from one
    size to the next: time that grows linearly has a steady added cost, while
    the per-glyph figure also carries the fixed cost of starting a process."""
    print()
    steps = list(zip(sizes, sizes[1:]))
    print("microseconds per glyph (median / glyphs), and per glyph added between sizes")
    print(f"{'program':<10} {'font form':<16}" + "".join(f"{n:>9}" for n in sizes)
          + "".join(f"{f'{a}->{b}':>14}" for a, b in steps))
    for program, form in (("textprobe", "{n}.bdf"), ("binprobe", "{n}-lsb.pcf"),
                          ("binprobe", "{n}-msb.pcf"), ("bdftopcf", "{n}.bdf"),
                          ("pcf2bdf", "{n}-lsb.pcf"), ("pcf2bdf", "{n}-msb.pcf")):
        medians = [bench.results.get((program, "synth-" + form.format(n=n)), {}).get("median")
                   for n in sizes]
        if None in medians:
            continue
        per_glyph = "".join(f"{m / n * 1e6:9.3f}" for m, n in zip(medians, sizes))
        added = "".join(f"{(medians[i + 1] - medians[i]) / (b - a) * 1e6:14.3f}"
                        for i, (a, b) in enumerate(steps))
        print(f"{program:<10} {'synth-' + form.format(n='N'):<16}{per_glyph}{added}")


def print_peaks(bench, largest):
    """The largest peak of each program over the synthetic fonts of the
    largest size."""
    print()
    fonts = (f"synth-{largest}.bdf", f"synth-{largest}-lsb.pcf", f"synth-{largest}-msb.pcf")
    for program in ("textprobe", "binprobe"):
        peaks = [(r["peak_mib"], f) for (p, f), r in bench.results.items()
                 if p == program and f in fonts]
        if peaks:
            mib, font = max(peaks)
            print(f"peak memory of {program} on the {largest:,}-glyph fonts: "
                  f"{mib:.1f} MiB ({font})")


def check_reports(bench, sizes):
    """The BDF and PCF forms of one synthetic font must give one report."""
    print()
    for n in sizes:
        text = bench.results.get(("textprobe", f"synth-{n}.bdf"))
        for order in ("lsb", "msb"):
            binary = bench.results.get(("binprobe", f"synth-{n}-{order}.pcf"))
            if text is None or binary is None:
                continue
            same = text["out_size"] > 0 and filecmp.cmp(text["out"], binary["out"],
                                                         shallow=False)
            print(f"reports of synth-{n}.bdf and synth-{n}-{order}.pcf: "
                  f"{'identical' if same else 'DIFFERENT'} ({text['out_size']:,} bytes)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--fonts", help="where the fonts are written (default BUILD/bench-fonts)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", type=int, nargs="+", default=list(SIZES))
    args = parser.parse_args()

    fonts_dir = args.fonts or os.path.join(args.build, "bench-fonts")
    os.makedirs(fonts_dir, exist_ok=True)
    textprobe = os.path.join(args.build, "textprobe", "textprobe")
    binprobe = os.path.join(args.build, "binprobe", "binprobe")
    launcher = os.path.join(args.build, "bench", "bench_run")
    pcf2bdf = shutil.which("pcf2bdf")
    bdftopcf = shutil.which("bdftopcf")

    make_synthetic_fonts(args.build, fonts_dir, args.sizes)
    jobs = []
    for n in args.sizes:
        jobs.append(("bdf", f"synth-{n}.bdf", os.path.join(fonts_dir, f"synth-{n}.bdf")))
        for order in ("lsb", "msb"):
            name = f"synth-{n}-{order}.pcf"
            jobs.append(("pcf", name, os.path.join(fonts_dir, name)))
    add_unifont(fonts_dir, pcf2bdf, jobs)
    if not pcf2bdf or not bdftopcf:
        print("(reference converters missing: apt-get install pcf2bdf xfonts-utils)")
    # The fonts just written are flushed to disk now rather than during the runs.
    os.sync()

    scratch = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=scratch) as out_dir:
        bench = Bench(launcher, args.runs, out_dir)
        print(f"{args.runs} runs after one warm-up, alternating with the reference converter; "
              f"spread is min-max; MB/s from the median; peak is the largest ru_maxrss")
        print(f"(a trivial program peaks at {launcher_floor(bench):.1f} MiB under the same "
              f"launcher; output goes to {scratch or 'a temporary directory'})")
        print(f"{'program':<10} {'font':<22} {'median ms':>9} {'spread ms':>17} "
              f"{'in MB/s':>8} {'out MB/s':>8} {'peak MiB':>8}")
        for kind, font, path in jobs:
            if kind == "bdf":
                programs = [("textprobe", [textprobe, path])]
                if bdftopcf:
                    programs.append(("bdftopcf", [bdftopcf, path]))
            else:
                programs = [("binprobe", [binprobe, path])]
                if pcf2bdf:
                    programs.append(("pcf2bdf", [pcf2bdf, path]))
            bench.measure(programs, font, path)
        print_ratios(bench, jobs)
        print_scaling(bench, args.sizes)
        print_peaks(bench, max(args.sizes))
        check_reports(bench, args.sizes)
    return 0


if __name__ == "__main__":
    sys.exit(main())
