#!/usr/bin/env python3
"""Measures the programs against their targets, and times them on large fonts
with Debian's converters as reference points when they are installed.

Every run is launched by bench_run (a small C program, so that the kernel's
peak-memory accounting of each run does not include this interpreter), and
the runs of the two commands compared alternate, one pair after another, so
that a change in the machine's speed falls on both alike. Medians are taken.

The targets, each printed next to its figure:
- through a pipe: `PROGRAM FONT | cat > /dev/null` against
  `cat REPORT | cat > /dev/null` of the program's own saved report, wall time,
  both pinned (taskset) to the same two processors (--cpus);
- into /dev/null: `PROGRAM FONT > /dev/null` against `cat REPORT > /dev/null`,
  processor time (user and system), both pinned to the first of them;
  for binprobe on unifont.pcf and unifont.pcf.gz and textprobe on
  unifont.bdf and unifont.bdf.gz;
- fontcheck on unifont.bdf against textprobe's processor time (target 0.7x),
  and on unifont.pcf against binprobe's (target 0.6x);
- the peak resident memory of each program on a plain file, against the
  file's size plus 16 MiB;
- every installed font (/usr/share/fonts/X11/*/*.pcf.gz) in one binprobe run
  through a pipe, against cat of the report of that run;
- linearity: processor time per glyph of synthetic fonts from 1,024 to
  65,536 glyphs, and per glyph added from one size to the next;
- fontsheet's sheet of unifont.pcf, every page, at scale 1 and at the
  default scale, against `binprobe unifont.pcf > /dev/null`, processor time,
  pinned to one processor; the images' pages and bytes, fontsheet's peak
  memory against 64 MiB plus 16 times the file, and where the sheet's time
  goes (reading, drawing) with its time and size in each way zlib can pack
  it (sheet_levels).

unifont.pcf is Debian's Unifont expanded, unifont.pcf.gz the installed file,
unifont.bdf pcf2bdf's form of it (without the blank lines between sections,
which the strict text reader refuses) and unifont.bdf.gz that file through
gzip -9n.

Then, unless --targets-only: each synthetic font and Unifont through
textprobe or binprobe next to bdftopcf or pcf2bdf on the same file (median
wall time and spread, MB/s, peak memory, cost per glyph at each size), and
the gzip expansion measurement (gzip_bench) when it was built.

--programs points at another set of the three programs (a build folder, or
a folder holding textprobe, binprobe and fontcheck themselves), so that an
older build can be measured with the same tools; bench_run and the font
writer always come from --build.

--against DIR measures only the programs against those of DIR, each pair on
the same font alternating, pinned to one processor: the median processor time
of each on every form of Unifont, and their ratio (the measured programs over
DIR's), so that two builds of one source (with and without a set of compiler
flags, say) meet the same fonts in the same minutes.

Usage: run_bench.py --build BUILD [--programs DIR] [--fonts DIR] [--runs N]
                    [--target-runs N] [--cpus A,B] [--targets-only]
                    [--against DIR]
"""
import argparse
import filecmp
import glob
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

SIZES = (1024, 4096, 16384, 65536)
UNIFONT = "/usr/share/fonts/X11/misc/unifont.pcf.gz"
INSTALLED_FONTS = "/usr/share/fonts/X11/*/*.pcf.gz"
SMALL_FONTS = ("/usr/share/fonts/X11/misc/6x13.pcf.gz", "/usr/share/fonts/X11/misc/9x15.pcf.gz",
               "/usr/share/fonts/X11/75dpi/helvR12.pcf.gz")
MIB = 1 << 20


class Launcher:
    """bench_run, optionally pinned to processors with taskset."""

    def __init__(self, path):
        self.path = path

    def runs(self, warmups, runs, out_path, argv, through_cat=False, cpus=None):
        """Each timed run as (wall seconds, peak bytes, exit status, cpu seconds)."""
        command = [self.path] + (["--through-cat"] if through_cat else []) + \
            [str(warmups), str(runs), out_path] + argv
        if cpus:
            command = ["taskset", "-c", cpus] + command
        lines = subprocess.run(command, check=True, capture_output=True,
                               text=True).stdout.split("\n")
        return [(float(f[0]), int(f[1]), int(f[2]), float(f[3]))
                for f in (line.split() for line in lines if line.strip())]


def paired(launcher, runs, first, second, through_cat, cpus, out_path=os.devnull):
    """runs alternating pairs of two argvs, after one warm-up each. Returns the
    timed runs of each."""
    launcher.runs(1, 0, out_path, first, through_cat, cpus)
    launcher.runs(1, 0, out_path, second, through_cat, cpus)
    a, b = [], []
    for _ in range(runs):
        a += launcher.runs(0, 1, out_path, first, through_cat, cpus)
        b += launcher.runs(0, 1, out_path, second, through_cat, cpus)
    return a, b


def median_of(runs, field):
    return statistics.median(r[field] for r in runs)


WALL, PEAK, STATUS, CPU = range(4)


class Targets:
    """Measures and prints the targets."""

    def __init__(self, launcher, runs, cpus, out_dir):
        self.launcher = launcher
        self.runs = runs
        self.pipe_cpus = cpus
        self.one_cpu = cpus.split(",")[0]
        self.out_dir = out_dir
        self.cpu_medians = {}  # (program, font) -> median cpu seconds into /dev/null

    def save_report(self, name, argv):
        path = os.path.join(self.out_dir, name + ".report")
        result = self.launcher.runs(0, 1, path, argv)[0]
        note = "" if result[STATUS] == 0 else f" (exit status {result[STATUS]})"
        return path, note

    @staticmethod
    def line(what, figure, target, met, detail):
        verdict = "" if met is None else ("met" if met else "OVER")
        print(f"{what:<40} {figure:>9} {target:>9}  {verdict:<4}  {detail}", flush=True)

    def against_cat(self, label, program, argv):
        """The pipe and /dev/null ratios of one program on one font."""
        report, note = self.save_report(label.replace(" ", "-"), argv)
        cat = ["/bin/cat", report]
        ours, theirs = paired(self.launcher, self.runs, argv, cat, True, self.pipe_cpus)
        pipe = (median_of(ours, WALL), median_of(theirs, WALL))
        ours, theirs = paired(self.launcher, self.runs, argv, cat, False, self.one_cpu)
        null = (median_of(ours, CPU), median_of(theirs, CPU))
        self.cpu_medians[label] = null[0]
        size = os.path.getsize(report)
        return pipe, null, f"report {size / 1e6:.1f} MB{note}"

    def print_cat_targets(self, fonts, binprobe, textprobe):
        print()
        print(f"targets against cat of the same report: medians of {self.runs} alternating "
              f"pairs; pipe wall time on processors {self.pipe_cpus}, "
              f"/dev/null processor time on processor {self.one_cpu}")
        print(f"{'measure':<40} {'figure':>9} {'target':>9}  {'':<4}  detail")
        rows = (("binprobe unifont.pcf", binprobe, "unifont.pcf", 1.0, 1.5),
                ("textprobe unifont.bdf", textprobe, "unifont.bdf", 1.3, 3.0),
                ("binprobe unifont.pcf.gz", binprobe, "unifont.pcf.gz", 1.3, 3.0),
                ("textprobe unifont.bdf.gz", textprobe, "unifont.bdf.gz", 1.8, 4.5))
        measured = []
        for label, program, font, _, _ in rows:
            if font in fonts:
                measured.append(self.against_cat(label, program, [program, fonts[font]]))
            else:
                measured.append(None)
        for (label, _, font, pipe_target, _), m in zip(rows, measured):
            if m is None:
                print(f"{label}: {font} missing")
                continue
            (ours, cat), _, detail = m
            self.line("pipe " + label, f"{ours / cat:.2f}x", f"<= {pipe_target:.1f}x",
                      ours / cat <= pipe_target,
                      f"{ours * 1e3:.1f} ms vs cat {cat * 1e3:.1f} ms wall, {detail}")
        for (label, _, font, _, null_target), m in zip(rows, measured):
            if m is None:
                continue
            _, (ours, cat), detail = m
            self.line("/dev/null " + label, f"{ours / cat:.2f}x", f"<= {null_target:.1f}x",
                      ours / cat <= null_target,
                      f"{ours * 1e3:.1f} ms vs cat {cat * 1e3:.1f} ms cpu")

    def print_fontcheck_target(self, fonts, fontcheck, textprobe, binprobe):
        for font, probe, name, target in (("unifont.bdf", textprobe, "textprobe", 0.7),
                                          ("unifont.pcf", binprobe, "binprobe", 0.6)):
            if font not in fonts:
                continue
            path = fonts[font]
            ours, theirs = paired(self.launcher, self.runs, [fontcheck, path], [probe, path],
                                  False, self.one_cpu)
            check, read = median_of(ours, CPU), median_of(theirs, CPU)
            self.line(f"fontcheck {font} / {name} cpu", f"{check / read:.2f}x",
                      f"<= {target}x", check / read <= target,
                      f"{check * 1e3:.1f} ms vs {read * 1e3:.1f} ms cpu")

    def print_peak_targets(self, fonts, programs):
        for label, argv, font in programs:
            if font not in fonts:
                continue
            runs = self.launcher.runs(0, 3, os.devnull, argv + [fonts[font]])
            peak = max(r[PEAK] for r in runs)
            size = os.path.getsize(fonts[font])
            bound = size + 16 * MIB
            self.line(f"peak RSS {label} {font}", f"{peak / MIB:.1f} MiB",
                      f"{bound / MIB:.1f} MiB", peak <= bound,
                      f"file {size / MIB:.1f} MiB + 16 MiB; largest of 3 runs")

    def print_installed_target(self, binprobe):
        fonts = sorted(glob.glob(INSTALLED_FONTS))
        if not fonts:
            print(f"(no fonts match {INSTALLED_FONTS})")
            return
        argv = [binprobe] + fonts
        report, note = self.save_report("installed", argv)
        ours, theirs = paired(self.launcher, self.runs, argv, ["/bin/cat", report], True,
                              self.pipe_cpus)
        a, b = median_of(ours, WALL), median_of(theirs, WALL)
        self.line(f"pipe binprobe {len(fonts):,} installed fonts", f"{a / b:.2f}x", "<= 1.2x",
                  a / b <= 1.2,
                  f"{a * 1e3:.0f} ms vs cat {b * 1e3:.0f} ms wall, "
                  f"report {os.path.getsize(report) / 1e6:.0f} MB{note}")

    def print_linearity(self, fonts_dir, sizes, textprobe, binprobe):
        """Processor time per glyph into /dev/null at each size, and per glyph
        added from one size to the next: time that grows linearly has a steady
        added cost (the per-glyph figure also carries the fixed cost of
        starting a process). The figure is the added cost of the last step
        over that of the first: 1.0 is linear."""
        print()
        steps = list(zip(sizes, sizes[1:]))
        print(f"linearity: microseconds of processor time per glyph (median of {self.runs}) "
              f"into /dev/null, and per glyph added between sizes")
        print(f"{'program':<10} {'font form':<16}" + "".join(f"{n:>9}" for n in sizes)
              + "".join(f"{f'{a}->{b}':>14}" for a, b in steps) + f"{'last/first':>11}")
        for program, form in ((textprobe, "synth-{n}.bdf"), (binprobe, "synth-{n}-lsb.pcf")):
            medians = []
            for n in sizes:
                runs = self.launcher.runs(1, self.runs, os.devnull,
                                          [program, os.path.join(fonts_dir, form.format(n=n))],
                                          cpus=self.one_cpu)
                medians.append(median_of(runs, CPU))
            per_glyph = "".join(f"{m / n * 1e6:9.3f}" for m, n in zip(medians, sizes))
            added = [(medians[i + 1] - medians[i]) / (b - a) for i, (a, b) in enumerate(steps)]
            ratio = f"{added[-1] / added[0]:10.2f}x" if added and added[0] > 0 else ""
            print(f"{os.path.basename(program):<10} {form.format(n='N'):<16}{per_glyph}"
                  + "".join(f"{x * 1e6:14.3f}" for x in added) + ratio, flush=True)


class Bench:
    def __init__(self, launcher, runs, out_dir):
        self.launcher = launcher
        self.runs = runs
        self.out_dir = out_dir
        self.results = {}  # (program, font) -> result

    def measure(self, programs, font, input_path):
        """Times each (name, argv) of programs on one font. After one warm-up
        run each, the timed runs alternate between the programs. The output of
        the last run of each is kept for comparisons."""
        out_paths = {name: os.path.join(self.out_dir, f"{name}-{font}.out")
                     for name, _ in programs}
        for name, argv in programs:
            self.launcher.runs(1, 0, out_paths[name], argv)
        runs = {name: [] for name, _ in programs}
        for _ in range(self.runs):
            for name, argv in programs:
                runs[name] += self.launcher.runs(0, 1, out_paths[name], argv)
        for name, _ in programs:
            self.record(name, font, input_path, out_paths[name], runs[name])

    def record(self, program, font, input_path, out_path, runs):
        times = [r[WALL] for r in runs]
        statuses = {r[STATUS] for r in runs}
        median = statistics.median(times)
        out_size = os.path.getsize(out_path)
        result = {
            "median": median,
            "min": min(times),
            "max": max(times),
            "in_mbs": os.path.getsize(input_path) / median / 1e6,
            "out_mbs": out_size / median / 1e6,
            "peak_mib": max(r[PEAK] for r in runs) / MIB,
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


def add_unifont(fonts_dir, pcf2bdf):
    """Debian's Unifont in four forms, by name: unifont.pcf, unifont.pcf.gz,
    and when pcf2bdf exists unifont.bdf and unifont.bdf.gz."""
    if not os.path.exists(UNIFONT):
        print("(Unifont not installed: apt-get install xfonts-unifont to include it)")
        return {}
    pcf = os.path.join(fonts_dir, "unifont.pcf")
    with gzip.open(UNIFONT, "rb") as src, open(pcf, "wb") as dst:
        shutil.copyfileobj(src, dst)
    pcf_gz = os.path.join(fonts_dir, "unifont.pcf.gz")
    shutil.copyfile(UNIFONT, pcf_gz)
    fonts = {"unifont.pcf": pcf, "unifont.pcf.gz": pcf_gz}
    if not pcf2bdf:
        return fonts
    converted = subprocess.run([pcf2bdf, UNIFONT], check=True, capture_output=True).stdout
    # The converter separates sections with blank lines, which the strict BDF
    # reader refuses; without them the file is the same font.
    bdf = os.path.join(fonts_dir, "unifont.bdf")
    with open(bdf, "wb") as out:
        out.writelines(line for line in converted.splitlines(keepends=True)
                       if line.strip(b"\r\n"))
    with open(bdf + ".gz", "wb") as out:
        subprocess.run(["gzip", "-9n", "-c", bdf], check=True, stdout=out)
    fonts["unifont.bdf"] = bdf
    fonts["unifont.bdf.gz"] = bdf + ".gz"
    return fonts


def launcher_floor(launcher):
    """Peak memory of a trivial program under the same launcher."""
    true = shutil.which("true") or "/bin/true"
    return launcher.runs(0, 1, os.devnull, [true])[0][PEAK] / MIB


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
    """Wall time per glyph at each size, and per glyph added between sizes."""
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


def compare_with_converters(launcher, runs, out_dir, fonts_dir, sizes, unifont, textprobe,
                            binprobe):
    pcf2bdf = shutil.which("pcf2bdf")
    bdftopcf = shutil.which("bdftopcf")
    if not pcf2bdf or not bdftopcf:
        print("(reference converters missing: apt-get install pcf2bdf xfonts-utils)")
    jobs = []
    for n in sizes:
        jobs.append(("bdf", f"synth-{n}.bdf", os.path.join(fonts_dir, f"synth-{n}.bdf")))
        for order in ("lsb", "msb"):
            name = f"synth-{n}-{order}.pcf"
            jobs.append(("pcf", name, os.path.join(fonts_dir, name)))
    for name in ("unifont.pcf", "unifont.bdf"):
        if name in unifont:
            jobs.append((name[-3:], name, unifont[name]))
    bench = Bench(launcher, runs, out_dir)
    print()
    print(f"{runs} runs after one warm-up, alternating with the reference converter; "
          f"spread is min-max; MB/s from the median; peak is the largest ru_maxrss")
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
    print_scaling(bench, sizes)
    print_peaks(bench, max(sizes))
    check_reports(bench, sizes)


def run_gzip_bench(build, fonts_dir, unifont, runs, cpu):
    """zlib against libdeflate on the compressed forms, pinned to one
    processor, when gzip_bench was built (it needs libdeflate)."""
    tool = os.path.join(build, "bench", "gzip_bench")
    if not os.path.exists(tool):
        print("\n(gzip_bench not built: apt-get install libdeflate-dev and build again)")
        return
    files = [unifont[n] for n in ("unifont.pcf.gz", "unifont.bdf.gz") if n in unifont]
    files += [path for path in SMALL_FONTS if os.path.exists(path)]
    # Unifont with a small font joined behind it: the length field at the end
    # of the file then tells the size of the small one alone.
    if "unifont.pcf.gz" in unifont and os.path.exists(SMALL_FONTS[0]):
        joined = os.path.join(fonts_dir, "unifont+6x13.pcf.gz")
        with open(joined, "wb") as out:
            for path in (unifont["unifont.pcf.gz"], SMALL_FONTS[0]):
                with open(path, "rb") as src:
                    shutil.copyfileobj(src, out)
        files.append(joined)
    print()
    sys.stdout.flush()
    subprocess.run(["taskset", "-c", cpu, tool, "--runs", str(runs)] + files, check=True)


def compare_builds(launcher, runs, cpu, unifont, programs, against):
    """Each program against the same program of another build, alternating
    pairs on each form of Unifont, processor time into /dev/null."""
    cases = (("binprobe", "unifont.pcf"), ("binprobe", "unifont.pcf.gz"),
             ("textprobe", "unifont.bdf"), ("textprobe", "unifont.bdf.gz"),
             ("fontcheck", "unifont.pcf"), ("fontcheck", "unifont.bdf"))
    print(f"processor time into /dev/null, medians of {runs} alternating pairs on "
          f"processor {cpu}; ratio is these programs over those of the other build")
    print(f"{'program':<10} {'font':<16} {'other ms':>9} {'these ms':>9} {'ratio':>7}")
    for name, font in cases:
        if font not in unifont:
            print(f"{name:<10} {font:<16} (missing)")
            continue
        theirs, ours = paired(launcher, runs, [against[name], unifont[font]],
                              [programs[name], unifont[font]], False, cpu)
        a, b = median_of(theirs, CPU), median_of(ours, CPU)
        print(f"{name:<10} {font:<16} {a * 1e3:9.1f} {b * 1e3:9.1f} {b / a:7.3f}", flush=True)


def program_paths(folder):
    """The programs in a build folder (PROGRAM/PROGRAM) or side by side; fontsheet
    may be missing from an older build."""
    paths = {}
    for name in ("textprobe", "binprobe", "fontcheck", "fontsheet"):
        nested = os.path.join(folder, name, name)
        paths[name] = nested if os.path.exists(nested) else os.path.join(folder, name)
        if not os.access(paths[name], os.X_OK):
            if name == "fontsheet":
                del paths[name]
                continue
            sys.exit(f"run_bench: no {name} in {folder}")
    return paths


def sheet_images(out_dir, stem):
    """The pages fontsheet wrote for stem, and their bytes together."""
    pages = sorted(glob.glob(os.path.join(out_dir, stem + "*.png")))
    return pages, sum(os.path.getsize(page) for page in pages)


def print_sheet_targets(targets, fonts, fontsheet, binprobe, build):
    """fontsheet's sheet of Unifont (every page) against binprobe's report into
    /dev/null, processor time on one processor, at scale 1 and at the default
    scale; its peak memory; then where the time goes and each way zlib can
    pack the image."""
    if "unifont.pcf" not in fonts:
        return
    font = fonts["unifont.pcf"]
    print()
    print(f"fontsheet: medians of {targets.runs} alternating pairs, processor time on "
          f"processor {targets.one_cpu}, against binprobe {os.path.basename(font)} > /dev/null")
    for scale, target in (("1", 1.0), (None, None)):
        stem = "sheet-" + (scale or "default")
        out = os.path.join(targets.out_dir, stem + ".png")
        argv = [fontsheet] + (["--scale", scale] if scale else []) + [font, "-o", out]
        ours, theirs = paired(targets.launcher, targets.runs, argv, [binprobe, font], False,
                              targets.one_cpu)
        a, b = median_of(ours, CPU), median_of(theirs, CPU)
        pages, size = sheet_images(targets.out_dir, stem)
        label = f"fontsheet --scale {scale}" if scale else "fontsheet (scale 2)"
        targets.line(label + " / binprobe cpu", f"{a / b:.2f}x",
                     f"<= {target:.1f}x" if target else "", a / b <= target if target else None,
                     f"{a * 1e3:.1f} ms vs {b * 1e3:.1f} ms cpu; {len(pages)} pages, "
                     f"{size / 1e6:.2f} MB")
        runs = targets.launcher.runs(0, 3, os.devnull, argv)
        peak = max(r[PEAK] for r in runs)
        stored = os.path.getsize(font)
        bound = 64 * MIB + 16 * stored
        targets.line(f"peak RSS {label}", f"{peak / MIB:.1f} MiB", f"{bound / MIB:.1f} MiB",
                     peak <= bound, "64 MiB + 16 x the file; largest of 3 runs")
    tool = os.path.join(build, "bench", "sheet_levels")
    if os.path.exists(tool):
        print()
        sys.stdout.flush()
        for scale in ("1", "2"):
            subprocess.run(["taskset", "-c", targets.one_cpu, tool, "--runs", "5", "--scale",
                            scale, font], check=True)


def default_cpus():
    allowed = sorted(os.sched_getaffinity(0))
    return ",".join(str(c) for c in allowed[-2:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="build with bench_run and the font writer")
    parser.add_argument("--programs", help="folder of the programs to measure (default BUILD)")
    parser.add_argument("--fonts", help="where the fonts are written (default BUILD/bench-fonts)")
    parser.add_argument("--runs", type=int, default=5, help="runs of each converter comparison")
    parser.add_argument("--target-runs", type=int, default=11, help="pairs of each target")
    parser.add_argument("--sizes", type=int, nargs="+", default=list(SIZES))
    parser.add_argument("--cpus", default=default_cpus(),
                        help="two processors to pin to, as A,B (default the last two)")
    parser.add_argument("--targets-only", action="store_true")
    parser.add_argument("--against", help="only compare the programs with those of this folder")
    args = parser.parse_args()

    fonts_dir = args.fonts or os.path.join(args.build, "bench-fonts")
    os.makedirs(fonts_dir, exist_ok=True)
    programs = program_paths(args.programs or args.build)
    textprobe, binprobe = programs["textprobe"], programs["binprobe"]
    launcher = Launcher(os.path.join(args.build, "bench", "bench_run"))

    if args.against:
        unifont = add_unifont(fonts_dir, shutil.which("pcf2bdf"))
        os.sync()
        print(f"programs of {args.programs or args.build} against those of {args.against}")
        compare_builds(launcher, args.target_runs, args.cpus.split(",")[0], unifont, programs,
                       program_paths(args.against))
        return 0
    make_synthetic_fonts(args.build, fonts_dir, args.sizes)
    unifont = add_unifont(fonts_dir, shutil.which("pcf2bdf"))
    # The fonts just written are flushed to disk now rather than during the runs.
    os.sync()

    scratch = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=scratch) as out_dir:
        print(f"programs of {args.programs or args.build}; saved reports and "
              f"outputs in {scratch or 'a temporary directory'}; a trivial program peaks at "
              f"{launcher_floor(launcher):.1f} MiB under the launcher")
        targets = Targets(launcher, args.target_runs, args.cpus, out_dir)
        targets.print_cat_targets(unifont, binprobe, textprobe)
        targets.print_fontcheck_target(unifont, programs["fontcheck"], textprobe, binprobe)
        targets.print_peak_targets(unifont, (("binprobe", [binprobe], "unifont.pcf"),
                                             ("textprobe", [textprobe], "unifont.bdf"),
                                             ("fontcheck", [programs["fontcheck"]],
                                              "unifont.bdf")))
        targets.print_installed_target(binprobe)
        if "fontsheet" in programs:
            print_sheet_targets(targets, unifont, programs["fontsheet"], binprobe, args.build)
        targets.print_linearity(fonts_dir, args.sizes, textprobe, binprobe)
        if not args.targets_only:
            compare_with_converters(launcher, args.runs, out_dir, fonts_dir, args.sizes,
                                    unifont, textprobe, binprobe)
            run_gzip_bench(args.build, fonts_dir, unifont, args.target_runs, targets.one_cpu)
    return 0


if __name__ == "__main__":
    sys.exit(main())
