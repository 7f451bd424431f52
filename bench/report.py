#!/usr/bin/python3
"""Print the benchmark table from the timings that run.sh collected.

Exit status 1 when a target is missed, 0 otherwise.
"""

import argparse
import csv
import json
import statistics
import sys

MIB = 1 << 20
RSS_LIMIT_KB = 8 * 1024          # peak resident memory under 8 MiB
STARTUP_LIMIT = 2.0              # tiny document within 2 x the small C program
GREP_LIMIT = {"usual-32M": 3.0}  # wall time over grep -c 'qov{'
FLOOR_LIMIT = {"dense-32M": 4.0} # wall time over the input/output floor


def load_runs(path):
    docs = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            d = docs.setdefault(row["doc"], {"bytes": int(row["bytes"]),
                                             "evals": int(row["evaluations"]),
                                             "zt": [], "zm": [], "zc": [],
                                             "gt": [], "gm": [], "ft": []})
            d["zt"].append(int(row["zembu_us"]) / 1e6)
            d["zm"].append(int(row["zembu_maxrss_kb"]))
            d["zc"].append(sum(float(x) for x in row["zembu_cpu_s"].split("+")))
            d["gt"].append(int(row["grep_us"]) / 1e6)
            d["gm"].append(int(row["grep_maxrss_kb"]))
            d["ft"].append(int(row["floor_us"]) / 1e6)
    return docs


def calc_ns(path):
    """Median ns per expression of each bench_calc benchmark."""
    out = {}
    with open(path) as f:
        data = json.load(f)
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or "per_expr" not in b:
            continue
        out[b.get("run_name", b["name"])] = b["per_expr"] * 1e9
    return out


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--results", required=True)
    ap.add_argument("--startup", required=True)
    ap.add_argument("--calc")
    ap.add_argument("--hyperfine", default="1")
    args = ap.parse_args(argv)

    docs = load_runs(args.results)
    checks = []

    hdr = ("document", "MiB", "evals", "runs", "median s", "cpu s", "MiB/s",
           "Mevals/s", "peak RSS", "grep s", "x grep", "floor s", "x floor",
           "target")
    rows = []
    for name, d in docs.items():
        zt = statistics.median(d["zt"])
        gt = statistics.median(d["gt"])
        ft = statistics.median(d["ft"])
        rss = max(d["zm"])
        targets = []
        for what, limits, ratio in (("grep", GREP_LIMIT, zt / gt),
                                    ("floor", FLOOR_LIMIT, zt / ft)):
            limit = limits.get(name)
            if limit is None:
                continue
            ok = ratio <= limit
            targets.append("%s x %s <=%.1f" % ("ok" if ok else "MISS", what, limit))
            checks.append(("%s wall time / %s" % (name, what),
                           "%.2f (limit %.1f)" % (ratio, limit), ok))
        checks.append(("%s peak RSS" % name, "%.2f MiB (limit 8)" % (rss / 1024),
                       rss < RSS_LIMIT_KB))
        rows.append((name, "%.1f" % (d["bytes"] / MIB), str(d["evals"]),
                     str(len(d["zt"])), "%.3f" % zt,
                     "%.2f" % statistics.median(d["zc"]),
                     "%.1f" % (d["bytes"] / MIB / zt),
                     "%.2f" % (d["evals"] / zt / 1e6),
                     "%.2f MiB" % (rss / 1024), "%.3f" % gt,
                     "%.2f" % (zt / gt), "%.3f" % ft, "%.2f" % (zt / ft),
                     ", ".join(targets)))

    with open(args.startup) as f:
        lines = f.read().split("\n")
    tinyio_us, tiny_us = (int(x) for x in lines[0].split("\t"))
    tiny_rss = int(lines[1])
    startup_ratio = tiny_us / tinyio_us
    checks.append(("tiny document / C program",
                   "%.2f (limit %.1f)" % (startup_ratio, STARTUP_LIMIT),
                   startup_ratio <= STARTUP_LIMIT))
    checks.append(("tiny peak RSS", "%.2f MiB (limit 8)" % (tiny_rss / 1024),
                   tiny_rss < RSS_LIMIT_KB))

    widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(hdr)]
    fmt = "  ".join("%%-%ds" % w if i == 0 else "%%%ds" % w
                    for i, w in enumerate(widths))
    print()
    print(fmt % hdr)
    print(fmt % tuple("-" * w for w in widths))
    for r in rows:
        print(fmt % r)
    print()
    print("median s: wall time of zembu; cpu s: its user + system time (10 ms steps);")
    print("x grep: median s over the median wall time of grep -c 'qov{' on the same file;")
    print("x floor: median s over the median wall time of cat reading the file and dd")
    print("writing two files of the sizes of zembu's log and output file.")
    print()
    print("start-up (median, %s): C program reading the tiny document and writing "
          "two files %.2f ms, zembu %.2f ms (%.2f x), peak RSS %.2f MiB"
          % ("hyperfine" if args.hyperfine == "1" else "shell loop",
             tinyio_us / 1000, tiny_us / 1000, startup_ratio, tiny_rss / 1024))

    if args.calc:
        ns = calc_ns(args.calc)
        print()
        print("bench_calc, median ns per expression:")
        for k, v in ns.items():
            print("  %-30s %8.1f" % (k, v))

    print()
    print("targets:")
    for what, value, ok in checks:
        print("  %-4s  %-32s %s" % ("ok" if ok else "MISS", what, value))
    return 0 if all(ok for _, _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
