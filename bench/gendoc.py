#!/usr/bin/python3
"""Write a synthetic zembu document for benchmarking.

The document is deterministic for a seed: prose with inline math, \\emph,
\\verb texts, trailing comments and comment blocks, verbatim blocks, lists,
display math, section headings and now and then a tabularx table with
expressions in its cells.  \\qov expressions are spread through the prose at
a chosen mean density (one per DENSITY bytes of document).

Every expression evaluates without error and every value stays finite:

  registers   0..99   always hold a positive literal (0.1 .. 1000)
  registers 100..169  always hold a non-zero literal of either sign
  registers 170..199  always hold a non-zero literal in (-1, 1)
  registers 200..400  receive computed values (399 is the default result)

The body opens with one silent assignment for each of registers 0..199, so
that no expression ever reads an unset register.  Operations pick their
operands from the classes above: a divisor is positive, a logarithm reads a
positive register, asin and acos read a register in (-1, 1), and so on.

Beside the document a JSON file (OUT with the extension .json) records the
size and the counts: expressions in the scanned text, and evaluations, where
an expression in a tabularx body counts three times because zembu reads such
a body three times.

Usage: gendoc.py --size 32M --density 200 --seed 1 -o out/usual-32M.tex
       gendoc.py --tiny -o out/tiny.tex
"""

import argparse
import bisect
import json
import os
import random
import sys

GENERATOR_VERSION = 1

WORDS = """
the of and to in is that for it as was with be by on not he this are or his
from at which but have an they you were her she there been one all we their
has would when if so no will more about what up out them into can some time
only could new these two may then do first any my now such like our over man
me even most made after also did many before must through back years where
much your way well down should because each just those people how too little
state good very make world still own see men work long get here between both
life being under never day same another know while last might us great old
year off come since against go came right used take three states himself few
house use during without again place around however home small found thought
went say part once general high upon school every does got united left number
course war until always away something fact though water less public put think
almost hand enough far took head yet government system better set told nothing
night end why called didn find look asked later knew point next program city
business give group toward young days let room president side social given
present several order national possible rather second face per among form
important often things looked early white case large become big need four within
felt along children saw best church ever least power development light thing
seemed family interest want members mind country area others done turned although
open problem sense service certain began different kind keep behind cost
measure value total sample ratio weight length mean price rate load budget
""".split()

MATH = [
    "$x^2$", "$a+b=c$", "$\\alpha_i$", "\\(n \\log n\\)", "$\\frac{1}{2}$",
    "$x \\in A$", "$\\sum_{i=1}^{n} x_i$", "$\\sqrt{2}$", "$a \\leq b$",
    "$\\beta$", "$\\epsilon > 0$", "$f(x)$", "$\\int_0^1 g(t)\\,dt$",
    "$\\mathbf{v}$", "$\\pi r^2$", "$O(n)$", "$\\lambda_{\\max}$",
    "$10^{-3}$", "$\\bar{x}$", "$k = 1, \\dots, m$",
]

DISPLAY = [
    "E = m c^2", "\\sum_{k=0}^{n} \\binom{n}{k} = 2^n",
    "\\int_0^\\infty e^{-x}\\,dx = 1", "a^2 + b^2 = c^2",
    "\\lim_{n \\to \\infty} (1 + 1/n)^n = e",
]

VERB_BODIES = [
    "\\qov{1:2:+=3:>}", "x%y", "50%", "\\section", "a{b", "}", "\\\\",
    "make -j2", "int main()", "\\qov{7:>.2}", "#include", "%%", "\\verb",
    "$HOME", "x = y + 1;", "\\item",
]

VERBATIM_LINES = [
    "for (int i = 0; i < n; ++i) {",
    "    total += value[i];   % not a comment here",
    "}",
    "\\qov{1:2:*=3:>}  is not evaluated inside verbatim text",
    "$ make -j2 && ./run --all",
    "\\begin{itemize} \\item shown as typed",
    "\\end{itemize}",
    "x = \\frac{a}{b}; % 100% literal",
    "def f(x): return x * 2",
    "  \\section{Not a section}",
    "\\\\end{verbatim} is not an end either",
    "# a shell comment with {braces} and \\backslashes",
    "",
]

COMMENT_TEXTS = [
    "TODO check this number again",
    "old value: \\qov{12:4:+=250:>.2}",
    "\\begin{tabularx} kept out on purpose",
    "see the appendix for details",
    "\\input{missing} is only a comment",
    "50% of the rows come from the sample",
    "note to self: \\verb|x| here is not a verb",
    "\\end{verbatim}",
]

OPS = "+-*/^"


def fmt_literal(rng, cls):
    """A literal text whose value fits register class cls ('P', 'S', 'U')."""
    style = rng.random()
    if cls == "U":
        v = rng.uniform(0.01, 0.99) * rng.choice((1, -1))
        if style < 0.15:
            m = abs(v) * 10.0
            return "%s%.2fE-1" % ("-" if v < 0 else "", m)
        return "%.*f" % (rng.choice((2, 3, 4)), v)
    if cls == "P":
        if style < 0.35:
            return str(rng.randint(1, 999))
        if style < 0.50:
            return "%.1fE%d" % (rng.uniform(1.0, 9.9), rng.randint(-1, 2))
        return "%.*f" % (rng.choice((1, 2, 3)), rng.uniform(0.1, 999.0))
    # S: non-zero, either sign
    sign = rng.choice(("", "-"))
    if style < 0.4:
        return sign + str(rng.randint(1, 999))
    if style < 0.5:
        return sign + "%.2fE%d" % (rng.uniform(1.0, 9.9), rng.randint(0, 2))
    return sign + "%.*f" % (rng.choice((1, 2, 3)), rng.uniform(0.5, 999.0))


def reg(rng, cls):
    if cls == "P":
        return rng.randint(0, 99)
    if cls == "S":
        return rng.randint(100, 169)
    if cls == "U":
        return rng.randint(170, 199)
    if cls == "I":  # any input register
        return rng.randint(0, 199)
    # T: a register for computed values
    return rng.choice((rng.randint(200, 398), rng.randint(200, 398), 400))


def tail(rng):
    r = rng.random()
    if r < 0.55:
        return ""
    return rng.choice((".", ".", ",")) + str(rng.randint(0, 8))


def binop_operands(rng, op):
    if op == "/":
        return reg(rng, "I"), rng.choice((reg(rng, "P"), reg(rng, "U")))
    if op == "^":
        return reg(rng, "P"), reg(rng, "U")
    return reg(rng, "I"), reg(rng, "I")


FUNCS = (("exp", "U"), ("ln", "P"), ("log", "P"), ("sin", "S"),
         ("cos", "I"), ("tan", "U"), ("asin", "U"), ("acos", "U"),
         ("atan", "S"))


def expression(rng):
    """One expression text (without \\qov{ and }), and a form name."""
    r = rng.random()
    if r < 0.15:
        cls = rng.choice("PPSU")
        return "%d:%s>%s" % (reg(rng, cls), fmt_literal(rng, cls), tail(rng))
    if r < 0.25:
        cls = rng.choice("PPSU")
        return "%d:%s=" % (reg(rng, cls), fmt_literal(rng, cls))
    if r < 0.35:
        return "%d:>%s" % (rng.choice((reg(rng, "T"), reg(rng, "I"))), tail(rng))
    if r < 0.68:
        op = rng.choice(OPS)
        a, b = binop_operands(rng, op)
        t = reg(rng, "T")
        end = ">" + tail(rng) if r < 0.60 else ""
        if rng.random() < 0.1:
            return "%d: %d:%s= %d:%s" % (a, b, op, t, end)
        return "%d:%d:%s=%d:%s" % (a, b, op, t, end)
    if r < 0.75:
        op = rng.choice(OPS)
        a, b = binop_operands(rng, op)
        if rng.random() < 0.5:
            return "%d:%s%d:=>%s" % (a, op, b, tail(rng))
        return "%s%d:%d:=>%s" % (op, a, b, tail(rng))
    if r < 0.80:
        op = rng.choice("*/^")
        a, b = binop_operands(rng, op)
        return "%d:%d:%s=>%s" % (a, b, op, tail(rng))
    fn, cls = rng.choice(FUNCS)
    a = reg(rng, cls)
    if r < 0.90:
        return "%d:%s=%d:>%s" % (a, fn, reg(rng, "T"), tail(rng))
    if r < 0.95:
        return "%d:%s=>%s" % (a, fn, tail(rng))
    return "%d:%s=%d:" % (a, fn, reg(rng, "T"))


def word(rng):
    return rng.choice(WORDS)


def inline_atom(rng):
    """A word, or now and then an inline construct that must not be split."""
    r = rng.random()
    if r < 0.86:
        return word(rng)
    if r < 0.91:
        return rng.choice(MATH)
    if r < 0.93:
        return "\\emph{%s}" % word(rng)
    if r < 0.945:
        return "\\textbf{%s %s}" % (word(rng), word(rng))
    if r < 0.96:
        body = rng.choice(VERB_BODIES)
        d = rng.choice([c for c in "|+!" if c not in body])
        return "\\verb%s%s%s" % (d, body, d)
    if r < 0.97:
        return "\\cite{key%d}" % rng.randint(1, 99)
    if r < 0.98:
        return "(see~\\ref{sec:%s})" % word(rng)
    if r < 0.985:
        return "%d\\%%" % rng.randint(1, 99)
    if r < 0.99:
        return "\\index{%s}%s" % ((word(rng),) * 2)
    if r < 0.995:
        return "\\footnote{%s %s %s.}" % (word(rng), word(rng), word(rng))
    return "\\ldots"


class Corpus:
    """A block of prose with the offsets where it may be cut.

    A cut point lies after a blank or a line end between two atoms, never
    inside math, a \\verb text, braces or a comment, so that an expression
    put at a cut point is scanned as an expression.
    """

    def __init__(self, rng, nbytes):
        parts = []
        cuts = [0]
        pos = 0
        col = 0
        while pos < nbytes:
            n = rng.randint(5, 22)
            for i in range(n):
                a = inline_atom(rng)
                if i == 0:
                    a = a[0].upper() + a[1:]
                if i == n - 1:
                    a += rng.choice((".", ".", ".", "?", ":"))
                elif rng.random() < 0.06:
                    a += ","
                if col + len(a) > 72:
                    if rng.random() < 0.02:
                        c = "  %% %s\n" % rng.choice(COMMENT_TEXTS)
                        parts.append(c)
                        pos += len(c)
                    else:
                        parts.append("\n")
                        pos += 1
                    cuts.append(pos)
                    col = 0
                parts.append(a)
                parts.append(" ")
                pos += len(a) + 1
                col += len(a) + 1
                cuts.append(pos)
        self.text = "".join(parts)
        self.cuts = cuts

    def stretch(self, rng, n):
        """About n bytes of prose from a random place (at least one atom)."""
        cuts = self.cuts
        i = rng.randrange(0, len(cuts) // 2)
        start = cuts[i]
        j = bisect.bisect_left(cuts, start + n, i + 1)
        return self.text[start:cuts[j]]


class Writer:
    def __init__(self, path, args):
        self.f = open(path, "w", encoding="ascii", newline="\n")
        self.buf = []
        self.buflen = 0
        self.pos = 0
        self.exprs = 0       # expressions in scanned text
        self.evals = 0       # evaluations (tabularx bodies count three times)
        self.tables = 0
        self.verbatims = 0
        self.density = args.density
        self.due = 0.0
        self.rng = random.Random(args.seed)
        rng = self.rng
        self.pool = [expression(rng) for _ in range(1 << 16)]
        self.corpus = Corpus(rng, 1 << 21)
        self.in_table = False

    def put(self, s):
        self.buf.append(s)
        self.buflen += len(s)
        self.pos += len(s)
        if self.buflen > (1 << 20):
            self.f.write("".join(self.buf))
            self.buf = []
            self.buflen = 0

    def close(self):
        self.f.write("".join(self.buf))
        self.f.close()

    def expr(self, text=None):
        if text is None:
            text = self.rng.choice(self.pool)
        self.put("\\qov{%s}" % text)
        self.exprs += 1
        self.evals += 3 if self.in_table else 1
        self.due += self.density * (0.5 + self.rng.random())

    def prose(self, n):
        """About n bytes of prose with expressions at the chosen density."""
        rng = self.rng
        end = self.pos + n
        floor = self.density * 0.1
        while self.pos < end:
            gap = max(self.due - self.pos, floor)
            if gap > end - self.pos:
                self.put(self.corpus.stretch(rng, end - self.pos))
                break
            self.put(self.corpus.stretch(rng, gap))
            self.expr()
            self.put(" ")

    def header(self, args):
        self.put("\\documentclass[11pt]{article}\n"
                 "\\usepackage{amsmath}\n"
                 "\\usepackage{tabularx}\n"
                 "\\usepackage{zembu}\n"
                 "%% synthetic benchmark document: seed %d, one expression "
                 "per %d bytes\n"
                 "\\begin{document}\n\n" % (args.seed, args.density))

    def init_registers(self):
        rng = self.rng
        self.put("% input values\n")
        for r in range(200):
            cls = "P" if r < 100 else ("S" if r < 170 else "U")
            self.expr("%d:%s=" % (r, fmt_literal(rng, cls)))
            self.put("\n" if r % 4 == 3 else " ")
        self.put("\n")
        self.due = float(self.pos)

    def paragraph(self):
        self.prose(self.rng.randint(250, 1400))
        self.put("\n\n")

    def comment_block(self):
        rng = self.rng
        for _ in range(rng.randint(1, 4)):
            self.put("%% %s %s\n" % (rng.choice(COMMENT_TEXTS), word(rng)))
        self.put("\n")

    def verbatim_block(self):
        rng = self.rng
        star = "*" if rng.random() < 0.2 else ""
        self.put("\\begin{verbatim%s}\n" % star)
        for _ in range(rng.randint(2, 12)):
            self.put(rng.choice(VERBATIM_LINES) + "\n")
        self.put("\\end{verbatim%s}\n\n" % star)
        self.verbatims += 1

    def list_block(self):
        rng = self.rng
        kind = rng.choice(("itemize", "enumerate"))
        self.put("\\begin{%s}\n" % kind)
        for _ in range(rng.randint(2, 6)):
            self.put("\\item ")
            self.prose(rng.randint(30, 200))
            self.put("\n")
        self.put("\\end{%s}\n\n" % kind)

    def display_math(self):
        rng = self.rng
        r = rng.random()
        if r < 0.4:
            self.put("\\[ %s \\]\n\n" % rng.choice(DISPLAY))
        elif r < 0.8:
            self.put("\\begin{equation}\n  y = \\qov{" + rng.choice(self.pool) +
                     "} \\cdot x \\label{eq:%d}\n\\end{equation}\n\n"
                     % rng.randint(1, 999))
            self.exprs += 1
            self.evals += 1
        else:
            self.put("\\begin{align}\n  a &= b + c \\\\\n  d &= e - f\n"
                     "\\end{align}\n\n")

    def section(self):
        rng = self.rng
        cmd = rng.choice(("section", "subsection", "subsection", "paragraph"))
        w = word(rng)
        self.put("\\%s{%s %s}\\label{sec:%s}\n\n"
                 % (cmd, w.capitalize(), word(rng), w))

    def table(self):
        rng = self.rng
        self.put("\\begin{table}[ht]\n\\centering\n"
                 "\\begin{tabularx}{\\linewidth}{lX}\n\\hline\n"
                 "Item & Value \\\\\n\\hline\n")
        self.in_table = True
        for _ in range(rng.randint(3, 8)):
            self.put("%s & " % word(rng).capitalize())
            self.put(self.corpus.stretch(rng, rng.randint(5, 40)))
            for _ in range(rng.randint(1, 2)):
                self.expr()
                self.put(" ")
            self.put("\\\\\n")
        self.in_table = False
        self.put("\\hline\n\\end{tabularx}\n\\caption{%s %s}\n\\end{table}\n\n"
                 % (word(rng).capitalize(), word(rng)))
        self.tables += 1

    def body(self, size):
        rng = self.rng
        blocks = ((0.62, self.paragraph), (0.08, self.comment_block),
                  (0.05, self.verbatim_block), (0.10, self.list_block),
                  (0.05, self.display_math), (0.06, self.section),
                  (0.03, self.table))
        cum = []
        acc = 0.0
        for w, fn in blocks:
            acc += w
            cum.append((acc, fn))
        target = size - 200
        while self.pos < target:
            r = rng.random() * acc
            for c, fn in cum:
                if r < c:
                    fn()
                    break

    def tiny(self):
        self.put("A short note: the first value is \\qov{1:2.5>}, the second "
                 "\\qov{2:4=}%\n\\qov{1:2:*=3:>.2} and their sum \\qov{1:+2:=>}.\n")
        self.exprs += 4
        self.evals += 4

    def footer(self):
        self.put("\n\\end{document}\n")


def parse_size(s):
    s = s.strip().upper()
    mult = 1
    if s.endswith("K"):
        mult, s = 1 << 10, s[:-1]
    elif s.endswith("M"):
        mult, s = 1 << 20, s[:-1]
    elif s.endswith("G"):
        mult, s = 1 << 30, s[:-1]
    return int(float(s) * mult)


def main(argv):
    ap = argparse.ArgumentParser(description="Write a synthetic zembu document.")
    ap.add_argument("-o", "--output", required=True, help="document to write")
    ap.add_argument("--size", default="1M", help="approximate size, e.g. 300K, 32M")
    ap.add_argument("--density", type=int, default=200,
                    help="mean bytes of document per expression (default 200)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--tiny", action="store_true",
                    help="a document of a few lines with four expressions")
    args = ap.parse_args(argv)
    if args.density < 20:
        ap.error("density below 20 bytes leaves no room for text")

    w = Writer(args.output, args)
    w.header(args)
    if args.tiny:
        w.tiny()
    else:
        w.init_registers()
        w.body(parse_size(args.size))
    w.footer()
    w.close()

    meta = {
        "generator": GENERATOR_VERSION,
        "seed": args.seed,
        "density": args.density,
        "bytes": os.path.getsize(args.output),
        "expressions": w.exprs,
        "evaluations": w.evals,
        "tables": w.tables,
        "verbatim_blocks": w.verbatims,
    }
    with open(os.path.splitext(args.output)[0] + ".json", "w") as f:
        json.dump(meta, f, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
