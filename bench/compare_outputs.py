#!/usr/bin/env python3
"""Runs two builds of the programs on the same text fonts and says where they differ.

    bench/compare_outputs.py OLD NEW FILE...              every file as given
    bench/compare_outputs.py OLD NEW --mutate N FILE...   and N mutated copies of each

OLD and NEW are build folders (or folders holding textprobe and fontcheck).
For each file, textprobe's output, messages and exit status must be the same
in both builds; fontcheck's lines and exit status are compared too, the file
names in them being the same. Mutated copies are made from each file by a
seeded generator (--seed): lines deleted, doubled, swapped, cut or made
blank, numbers changed, bytes replaced, so that the readers' stops and the
checks after them are met in many places. Prints one line for each file that
differs and a count at the end; the exit status is 1 when any differ.
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile


def program(folder, name):
    for candidate in (os.path.join(folder, name, name), os.path.join(folder, name)):
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    sys.exit(f"no {name} in {folder}")


def run(args):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return done.returncode, done.stdout, done.stderr


def outcomes(builds, path):
    """What each build's textprobe and fontcheck make of path."""
    results = []
    for textprobe, fontcheck in builds:
        results.append((run([textprobe, path]), run([fontcheck, path])))
    return results


def differences(builds, path):
    old, new = outcomes(builds, path)
    found = []
    if old[0] != new[0]:
        found.append("textprobe")
    if old[1] != new[1]:
        found.append("fontcheck")
    return found


NUMBER_CHANGES = [b"0", b"-1", b"1", b"65535", b"65536", b"32768", b"-32769", b"99999999999",
                  b"2147483648", b"+3", b"", b"1 1", b"x"]


def mutate(data, rng):
    """One damaged copy of a font's bytes."""
    lines = data.split(b"\n")
    for _ in range(rng.randint(1, 3)):
        if not lines:
            break
        i = rng.randrange(len(lines))
        kind = rng.randrange(9)
        if kind == 0:
            del lines[i]
        elif kind == 1:
            lines.insert(i, lines[i])
        elif kind == 2:
            j = rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif kind == 3:
            lines.insert(i, rng.choice([b"", b" ", b"\t", b"COMMENT x", b"\r", b"\x00x"]))
        elif kind == 4:
            lines[i] = lines[i][: rng.randrange(len(lines[i]) + 1)]
        elif kind == 5:
            words = lines[i].split(b" ")
            if len(words) > 1:
                words[rng.randrange(1, len(words))] = rng.choice(NUMBER_CHANGES)
                lines[i] = b" ".join(words)
        elif kind == 6 and lines[i]:
            line = bytearray(lines[i])
            line[rng.randrange(len(line))] = rng.choice(b"G\x00\r\t \"-+0Fzx")
            lines[i] = bytes(line)
        elif kind == 7:
            lines[i] = lines[i] + rng.choice([b" ", b"\t", b"\r", b"  x", b'"', b"0" * 600])
        else:
            del lines[i:]
    return b"\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--mutate", type=int, default=0, help="mutated copies of each file")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--keep", help="folder to keep the mutated copies that differ in")
    options = parser.parse_args()
    builds = [(program(folder, "textprobe"), program(folder, "fontcheck"))
              for folder in (options.old, options.new)]

    with tempfile.TemporaryDirectory() as scratch:
        paths = list(options.files)
        rng = random.Random(options.seed)
        for number, path in enumerate(options.files):
            if options.mutate == 0:
                break
            with open(path, "rb") as source:
                data = source.read()
            for copy in range(options.mutate):
                mutated = os.path.join(scratch, f"{number}-{copy}.bdf")
                with open(mutated, "wb") as out:
                    out.write(mutate(data, rng))
                paths.append(mutated)
        differing = 0
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            for path, found in zip(paths, pool.map(lambda p: differences(builds, p), paths)):
                if not found:
                    continue
                differing += 1
                print(f"{path}: {' and '.join(found)} differ")
                if options.keep and path.startswith(scratch):
                    os.makedirs(options.keep, exist_ok=True)
                    with open(path, "rb") as source, \
                            open(os.path.join(options.keep, os.path.basename(path)), "wb") as out:
                        out.write(source.read())
        print(f"{len(paths)} files, {differing} differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
