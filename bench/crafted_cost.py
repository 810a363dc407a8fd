#!/usr/bin/env python3
"""What crafted inputs cost: for every file that make_crafted_inputs writes,
its stored size, the peak resident memory of the program reading it, the bytes
it printed, and the median wall time of --runs runs; for the build given and,
with --old-build, for an older build of the programs on the same files.

Each run goes through /usr/bin/time, a small C program, so that the peak it
reports (ru_maxrss of the child) does not carry the memory of this
interpreter; standard output comes back through a pipe and is only counted.
Files marked for it are also read from a pipe (cat FILE | program
/dev/stdin). Every run is capped: an address-space limit (--cap-gb, default 8)
makes an allocation beyond it fail like exhausted memory, and a run still
going after --timeout seconds (default 60) is killed. The outcome column tells
such runs apart.

The bounds shown are those the programs are meant to keep for any input:
peak memory at most 64 MiB + 16 x the stored size, output at most
256 MiB + 1024 x the stored size.

Usage: crafted_cost.py --build BUILD [--old-build OLD_BUILD] [--runs N]
                       [--files DIR] [--only SUBSTRING]
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import signal
import tempfile
import threading
import time

MIB = 1 << 20
TIME = "/usr/bin/time"


def program_path(build, program):
    return os.path.join(build, program, program)


def make_files(build, out_dir):
    generator = os.path.join(build, "tests", "robustness", "make_crafted_inputs")
    listing = subprocess.run([generator, out_dir], check=True, capture_output=True,
                             text=True).stdout
    entries = []
    for line in listing.splitlines():
        name, programs, via = line.split()
        entries.append((name, programs.split(","), via.split(",")))
    return entries


def run_once(argv, path, via, cap_bytes, timeout):
    """One capped run. Returns (seconds, peak bytes, output bytes, outcome)."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (cap_bytes, cap_bytes))

    with tempfile.NamedTemporaryFile("r") as peak_file, \
            tempfile.TemporaryFile() as err_file:
        command = [TIME, "-q", "-f", "%M", "-o", peak_file.name] + argv
        feeder = None
        if via == "pipe":
            feeder = subprocess.Popen(["cat", path], stdout=subprocess.PIPE)
            stdin = feeder.stdout
        else:
            stdin = subprocess.DEVNULL
        start = time.monotonic()
        # A session of its own, so that the timer ends the program with the
        # launcher.
        child = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE,
                                 stderr=err_file, preexec_fn=limit, start_new_session=True)
        if feeder is not None:
            feeder.stdout.close()
        killed = []

        def kill():
            killed.append(True)
            os.killpg(child.pid, signal.SIGKILL)

        timer = threading.Timer(timeout, kill)
        timer.start()
        out_bytes = 0
        head = b""
        fd = child.stdout.fileno()
        while True:
            chunk = os.read(fd, 4 * MIB)
            if not chunk:
                break
            if len(head) < 200:
                head += chunk[:200]
            out_bytes += len(chunk)
        child.stdout.close()
        status = child.wait()
        seconds = time.monotonic() - start
        timer.cancel()
        if feeder is not None:
            feeder.wait()
        peak_text = peak_file.read().split()
        err_file.seek(0)
        err = err_file.read(400)
    peak = int(peak_text[-1]) * 1024 if peak_text and peak_text[-1].isdigit() else 0
    if killed:
        outcome = f"killed after {timeout:g} s"
    elif status != 0:
        outcome = f"status {status}"
    else:
        first_err = err.split(b"\n")[0].decode(errors="replace")
        first_out = head.split(b"\n")[0].decode(errors="replace")
        outcome = first_out if first_out else ""
        if first_err:
            outcome = (outcome + " / " if outcome else "") + first_err
    return seconds, peak, out_bytes, outcome


def measure(build, program, name, path, via, runs, cap_bytes, timeout):
    arg = "/dev/stdin" if via == "pipe" else path
    results = [run_once([program_path(build, program), arg], path, via, cap_bytes, timeout)
               for _ in range(runs)]
    seconds = statistics.median(r[0] for r in results)
    peak = max(r[1] for r in results)
    out = max(r[2] for r in results)
    outcomes = sorted({r[3] for r in results})
    return seconds, peak, out, " | ".join(outcomes)


def size_text(n):
    if n >= 10 * 1000 ** 3:
        return f"{n / 1000 ** 3:.0f} GB"
    if n >= 1000 ** 3:
        return f"{n / 1000 ** 3:.1f} GB"
    if n >= 1000 ** 2:
        return f"{n / 1000 ** 2:.1f} MB"
    if n >= 1000:
        return f"{n / 1000:.0f} KB"
    return f"{n} B"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="build whose generator makes the files")
    parser.add_argument("--old-build", help="a second build of the programs to compare")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--files", help="where the files are written (default: a temporary folder)")
    parser.add_argument("--only", help="run only files whose name contains this")
    parser.add_argument("--cap-gb", type=float, default=8)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args()
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is needed (apt-get install time)")

    builds = [("new", args.build)] + ([("old", args.old_build)] if args.old_build else [])
    cap_bytes = int(args.cap_gb * 1024 ** 3)
    with tempfile.TemporaryDirectory() as scratch:
        files_dir = args.files or scratch
        os.makedirs(files_dir, exist_ok=True)
        entries = make_files(args.build, files_dir)
        print(f"caps: address space {args.cap_gb:g} GiB, {args.timeout:g} s a run; "
              f"median of {args.runs} runs; peak is the largest of the runs")
        print(f"{'file':<30} {'program':<9} {'via':<4} {'stored':>8} {'build':<5} "
              f"{'peak':>8} {'bound':>8} {'output':>8} {'bound':>8} {'time s':>7}  outcome")
        for name, programs, vias in entries:
            if args.only and args.only not in name:
                continue
            path = os.path.join(files_dir, name)
            stored = os.path.getsize(path)
            peak_bound = 64 * MIB + 16 * stored
            out_bound = 256 * MIB + 1024 * stored
            for program in programs:
                for via in vias:
                    for label, build in builds:
                        seconds, peak, out, outcome = measure(
                            build, program, name, path, via, args.runs, cap_bytes, args.timeout)
                        flags = ("" if peak <= peak_bound else " PEAK OVER") + \
                                ("" if out <= out_bound else " OUTPUT OVER")
                        print(f"{name:<30} {program:<9} {via:<4} {size_text(stored):>8} "
                              f"{label:<5} {size_text(peak):>8} {size_text(peak_bound):>8} "
                              f"{size_text(out):>8} {size_text(out_bound):>8} "
                              f"{seconds:7.2f}  {outcome[:70]}{flags}", flush=True)


if __name__ == "__main__":
    main()
