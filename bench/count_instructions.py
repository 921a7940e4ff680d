#!/usr/bin/env python3
"""Counts the instructions that the conversion child of an arm64 build executes per 64 bytes of
input, with each rewrite kernel of its table, on the benchmark's shapes of input. Speed cannot be
measured under qemu's emulation, but the instructions a program executes there are the ones it
executes on an arm64 processor: qemu logs each block of the program's object code that it
translates (with its instructions) and each time it runs one, and the counts follow from the
two. A run on the empty input is taken off, which leaves the conversion itself (the file layer's
reads and writes are the same for every kernel); the chunk loop's share is the instructions
inside the block kernel's own loop (RewriteChunks).

usage: bench/count_instructions.py [--bytes N] BUILD_FOLDER   (an arm64 build with ZAMENA_BENCH)
"""

import argparse
import bisect
import collections
import os
import subprocess
import sys
import tempfile

SHAPES = [  # name, the corpus tool's shape, the code set the child runs under
    ("config", "config", None),
    ("gbk", "gbk", "GBK"),
    ("sjis", "sjis", "SHIFT_JIS"),
    ("line20k", "line-20000", None),
]
EMULATOR = "qemu-aarch64"


def functions(program):
    """The program's functions as (start, name), sorted, and where its code ends."""
    listing = subprocess.run(["aarch64-linux-gnu-nm", "-C", "--defined-only", program],
                             capture_output=True, text=True, check=True).stdout
    rows = []
    for line in listing.splitlines():
        fields = line.split(" ", 2)
        if len(fields) == 3 and fields[1] in "tTwW":
            rows.append((int(fields[0], 16), fields[2]))
    rows.sort()
    return rows


def executed(log, program_start, program_end, table):
    """The instructions executed in all, and inside the block kernels' chunk loops."""
    sizes = {}
    runs = collections.Counter()
    block = None
    with open(log, errors="replace") as lines:
        for line in lines:
            if line.startswith("Trace "):  # a block run: "Trace 0: HOST [CS_BASE/PC/FLAGS/CFLAGS]"
                runs[int(line.split("[", 1)[1].split("/")[1], 16)] += 1
            elif line.startswith("IN:"):  # a block translated, one instruction a line
                block = None
            elif line.startswith("0x") and ":  " in line:
                address = int(line.split(":", 1)[0], 16)
                if block is None:
                    block = address
                    sizes[block] = 0
                sizes[block] += 1
    starts = [start for start, _ in table]
    total = loop = 0
    for address, count in runs.items():
        instructions = sizes.get(address, 0) * count
        total += instructions
        if program_start <= address < program_end:
            at = bisect.bisect_right(starts, address - program_start) - 1
            if at >= 0 and "RewriteChunks<" in table[at][1]:
                loop += instructions
    return total, loop


def run(child, arguments, folder):
    """Runs the child under qemu with its blocks logged; the counts of executed instructions."""
    log = os.path.join(folder, "qemu.log")
    page_log = os.path.join(folder, "page.log")
    subprocess.run([EMULATOR, "-d", "page", "-D", page_log, child] + arguments, check=True,
                   stdout=subprocess.DEVNULL)
    bounds = {}
    with open(page_log) as lines:
        for line in lines:
            fields = line.split()
            if len(fields) == 2 and fields[0] in ("start_code", "end_code"):
                bounds[fields[0]] = int(fields[1], 16)
    subprocess.run([EMULATOR, "-d", "in_asm,exec,nochain", "-D", log, child] + arguments, check=True,
                   stdout=subprocess.DEVNULL)
    counts = executed(log, bounds["start_code"], bounds["end_code"], functions(child))
    os.remove(log)
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--bytes", type=int, default=256 << 10, help="size of each shape (256 KiB)")
    options = parser.parse_args()
    bench = os.path.join(options.build, "bench")
    child = os.path.join(bench, "zamena_bench_convert")
    kernels = subprocess.run([EMULATOR, child, "--kernels"], capture_output=True, text=True,
                             check=True).stdout.split()
    print("Instructions executed per 64 bytes of input (qemu, %d KiB a shape), the run on an empty"
          % (options.bytes >> 10))
    print("input taken off; in brackets those inside the block kernel's chunk loop.")
    print("  %-8s %s   %s" % ("shape", "".join("%-22s" % kernel for kernel in kernels),
                              "line-by-line / " + " / ".join(k for k in kernels if k != "line-by-line")))
    with tempfile.TemporaryDirectory() as folder:
        empty = os.path.join(folder, "empty.txt")
        open(empty, "wb").close()
        for name, shape, codeset in SHAPES:
            text = os.path.join(folder, name + ".txt")
            subprocess.run([EMULATOR, os.path.join(bench, "zamena_bench_corpus"), "--shape", shape,
                            str(options.bytes), text], check=True)
            chunks = os.path.getsize(text) / 64
            codeset_arguments = ["--codeset", codeset] if codeset else []
            figures = {}
            for kernel in kernels:
                arguments = codeset_arguments + ["--kernel", kernel]
                total, loop = run(child, arguments + [text], folder)
                empty_total, empty_loop = run(child, arguments + [empty], folder)
                figures[kernel] = ((total - empty_total) / chunks, (loop - empty_loop) / chunks)
            cells = "".join("%-22s" % ("%6.0f (%4.0f)" % figures[kernel]) for kernel in kernels)
            ratios = " / ".join("%.2f" % (figures["line-by-line"][0] / figures[kernel][0])
                                for kernel in kernels if kernel != "line-by-line")
            print("  %-8s %s   %s" % (name, cells, ratios))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
