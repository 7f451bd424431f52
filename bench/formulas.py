#!/usr/bin/python3
"""Time zembu on formulas against the same count of \\qov expressions.

Two documents share their prose and their number of commands: one holds
\\qovf formulas as a writer would write them (a few operations, names of a
few letters, a function now and then, a third of them silent), the other
\\qov expressions of every form, also a third of them silent. zembu runs
on each in turn, several times, and the table gives the median wall time
of each and the median of the ratios of the runs taken in pairs. The target: formulas within 2.0 x expressions.

Usage: formulas.py --zembu PATH [--commands N] [--runs N] [--out DIR] [--check]
"""

import argparse
import os
import random
import resource
import statistics
import subprocess
import sys
import time

TARGET = 2.0
NAMES = 40  # constants set at the start, read by the formulas

WORDS = ("the of and to in is that for it as was with be by on not this are or from at which "
         "have an they were there been one all their has would when if will more about what "
         "pendulum length period gravity measured value table result error mean").split()


def prose(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def formula(rng, i):
    a, b, c = (rng.randrange(NAMES) for _ in range(3))
    v = "v%d" % (i % 200)
    k = rng.randrange(6)
    if k == 0:
        return "%s = c%d * c%d + c%d >.3" % (v, a, b, c)
    if k == 1:
        return "c%d / (c%d + 2.5) >.2" % (a, b)
    if k == 2:
        return "sqrt(c%d^2 + c%d^2) >.4" % (a, b)
    if k == 3:
        return "%s = sin(c%d) * cos(c%d);" % (v, a, b)
    if k == 4:
        return "round(c%d * 3.7, 2) >.2" % a
    return "r%d = c%d - c%d * 2;" % (200 + i % 150, a, b)


def expression(rng, i, first):
    """An expression, and the register it sets without showing it (or
    None). first, where given, is read as the first register: a register
    set and never read would be warned about."""
    a, b = rng.randrange(NAMES), rng.randrange(NAMES)
    t = 200 + i % 150
    k = rng.randrange(6)
    if first is not None:
        a, k = first, 0  # it may be negative: a product suits it
    if k == 0:
        return "%d:%d:*=%d:>.3" % (a, b, t), None
    if k == 1:
        return "%d:%d:/=>.2" % (a, b), None
    if k == 2:
        return "%d:%d:^=%d:>.4" % (a, b, t), None
    if k == 3:
        return "%d:sin=%d:" % (a, t), t
    if k == 4:
        return "%d:+%d:=>.2" % (a, b), None
    return "%d:%d:-=%d:" % (a, b, t), t


def documents(n, seed):
    """The two documents' texts, the same prose around the commands."""
    rng = random.Random(seed)
    head = "\\documentclass{article}\n\\usepackage{zembu}\n\\begin{document}\n"
    consts = [rng.uniform(0.1, 9.9) for _ in range(NAMES)]
    f = [head] + ["\\qovf{c%d = %.4f;}\n" % (k, x) for k, x in enumerate(consts)]
    q = [head] + ["\\qov{%d:%.4f=}\n" % (k, x) for k, x in enumerate(consts)]
    frng, qrng = random.Random(seed + 1), random.Random(seed + 1)
    unread = None
    for i in range(n):
        words = prose(rng, rng.randrange(3, 12))
        end = "\n" if i % 8 == 7 else " "
        f.append("%s \\qovf{%s}%s" % (words, formula(frng, i), end))
        e, unread = expression(qrng, i, unread)
        q.append("%s \\qov{%s}%s" % (words, e, end))
    # one more, which reads the register the last one may have set
    q.append("\\qov{%d:>}\n" % (unread if unread is not None else 0))
    f.append("\\qovf{c0}\n")
    tail = "\\end{document}\n"
    return "".join(f) + tail, "".join(q) + tail


def cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def run(zembu, doc):
    """Wall and processor time of one run, on fresh output files."""
    base = doc[:-4]
    for ext in (".qog", ".qov"):
        if os.path.exists(base + ext):
            os.remove(base + ext)
    c0, t0 = cpu(), time.perf_counter()
    # -q: the warnings are made and counted, but not told (powers of
    # registers below 1 give values that print as zeros)
    r = subprocess.run([zembu, "-q", doc], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, cwd=os.path.dirname(doc))
    t, c = time.perf_counter() - t0, cpu() - c0
    if r.returncode != 0 or r.stderr:
        sys.exit("zembu ended with status %d on %s: %s" % (r.returncode, doc, r.stderr.decode()[:500]))
    return t, c


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--zembu", required=True)
    ap.add_argument("--commands", type=int, default=300000)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "out"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args(argv)

    os.makedirs(args.out, exist_ok=True)
    ftext, qtext = documents(args.commands, args.seed)
    fdoc = os.path.join(args.out, "formulas.tex")
    qdoc = os.path.join(args.out, "expressions.tex")
    for path, text in ((fdoc, ftext), (qdoc, qtext)):
        with open(path, "w") as f:
            f.write(text)

    # Both must give one value line per command.
    want = NAMES + args.commands + 1
    for doc in (fdoc, qdoc):
        run(args.zembu, doc)
        with open(doc[:-4] + ".qov") as f:
            lines = sum(1 for line in f if line.startswith("\\def\\@qov@tmp{"))
        if lines != want:
            sys.exit("%s: %d value lines, %d expected" % (doc, lines, want))

    ft, qt = [], []
    for i in range(args.runs):
        # alternate, so that a slow moment of the machine hits both
        if i % 2:
            ft.append(run(args.zembu, fdoc))
            qt.append(run(args.zembu, qdoc))
        else:
            qt.append(run(args.zembu, qdoc))
            ft.append(run(args.zembu, fdoc))
    # The two runs of a pair follow each other, so the ratio within a pair
    # is what a busy moment of a shared machine disturbs least.
    ratio = statistics.median(f[0] / q[0] for f, q in zip(ft, qt))
    cpuratio = statistics.median(f[1] for f in ft) / statistics.median(q[1] for q in qt)
    ok = ratio <= TARGET
    print("%-18s %9s %6s %9s %9s %10s" % ("document", "commands", "MiB", "median s", "cpu s", "ns/command"))
    for name, doc, ts in (("\\qov expressions", qdoc, qt), ("\\qovf formulas", fdoc, ft)):
        m, c = statistics.median(x[0] for x in ts), statistics.median(x[1] for x in ts)
        print("%-18s %9d %6.1f %9.3f %9.3f %10.0f" % (name, want, os.path.getsize(doc) / 2**20, m, c, m / want * 1e9))
    print("formulas / expressions: %.2f wall (median of pairs), %.2f processor time; target <= %.1f wall: %s"
          % (ratio, cpuratio, TARGET, "ok" if ok else "MISS"))
    return 0 if ok or not args.check else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
