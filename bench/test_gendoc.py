#!/usr/bin/python3
"""Checks of the document generator: python3 bench/test_gendoc.py

The documents are read back by a small scanner that knows what zembu skips
(comments, \\verb texts, verbatim environments) and that tabularx bodies are
read three times, and the counts are compared with the generator's .json.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENDOC = os.path.join(HERE, "gendoc.py")

# The forms an expression of the documents may take (R register, V literal).
R = r"\s?\d{1,3}"
V = r"-?\d+(?:\.\d+)?(?:E-?\d+)?"
TAIL = r"(?:>(?:[.,]\d)?)"
FN = r"(?:exp|ln|log|sin|cos|tan|asin|acos|atan)"
FORMS = [
    rf"{R}:{V}(?:{TAIL}|=)",             # R:V>  R:V=
    rf"{R}:{TAIL}",                      # R:>
    rf"{R}:{R}:[-+*/^]={R}:{TAIL}?",     # R1:R2:op=T:>  R1:R2:op=T:
    rf"{R}:[-+*/^]{R}:={TAIL}",          # R1:op R2:=>
    rf"[-+*/^]{R}:{R}:={TAIL}",          # op R1:R2:=>
    rf"{R}:{R}:[*/^]={TAIL}",            # R1:R2:op=>
    rf"{R}:{FN}=(?:{R}:)?{TAIL}?",       # R:fn=T:>  R:fn=>  R:fn=T:
]
FORM = re.compile("|".join("(?:%s)" % f for f in FORMS))


def generate(path, *args):
    subprocess.run([sys.executable, GENDOC, "-o", path, *args], check=True)
    with open(path, encoding="ascii") as f:
        text = f.read()
    with open(os.path.splitext(path)[0] + ".json") as f:
        meta = json.load(f)
    return text, meta


def scan(text):
    """Expressions, evaluations and their texts, as zembu would meet them."""
    start = text.index("\\usepackage{zembu}") + len("\\usepackage{zembu}")
    i, n = start, len(text)
    exprs = evals = 0
    in_table = False
    found = []
    while i < n:
        c = text[i]
        if c == "%":
            j = text.find("\n", i)
            i = n if j < 0 else j + 1
            continue
        if c != "\\":
            i += 1
            continue
        rest = text[i + 1:i + 40]
        if rest.startswith("verb"):
            d = text[i + 5]
            j = text.index(d, i + 6)
            assert "\n" not in text[i:j], "\\verb text runs over a line end"
            i = j + 1
        elif rest.startswith("begin{"):
            j = text.index("}", i)
            name = text[i + 7:j]
            i = j + 1
            if name.startswith("verbatim"):
                # Only a backslash that no backslash consumed begins the end.
                while not text.startswith("\\end{verbatim", i):
                    j = text.find("\\", i)
                    assert j >= 0, "verbatim environment without its end"
                    i = j if text.startswith("\\end{verbatim", j) else j + 2
                i += 5
            elif name.startswith("tabularx"):
                assert not in_table, "tabularx inside tabularx"
                in_table = True
        elif rest.startswith("end{tabularx}"):
            assert in_table, "\\end{tabularx} without its begin"
            in_table = False
            i += 14
        elif rest.startswith("qov{"):
            j = text.index("}", i)
            found.append(text[i + 5:j])
            exprs += 1
            evals += 3 if in_table else 1
            i = j + 1
        else:
            i += 2  # the character after a backslash is consumed
    assert not in_table, "tabularx not closed"
    return exprs, evals, found


class GeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.docs = {}
        for name, args in (("usual", ["--size", "300K"]),
                           ("dense", ["--size", "300K", "--density", "30"]),
                           ("seed2", ["--size", "300K", "--seed", "2"]),
                           ("tiny", ["--tiny"])):
            cls.docs[name] = generate(os.path.join(cls.tmp.name, name + ".tex"), *args)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_same_seed_same_document(self):
        text, _ = generate(os.path.join(self.tmp.name, "again.tex"), "--size", "300K")
        self.assertEqual(text, self.docs["usual"][0])
        self.assertNotEqual(text, self.docs["seed2"][0])

    def test_counts_match_what_is_scanned(self):
        for name, (text, meta) in self.docs.items():
            with self.subTest(doc=name):
                exprs, evals, _ = scan(text)
                self.assertEqual((exprs, evals), (meta["expressions"], meta["evaluations"]))
                self.assertEqual(len(text.encode("ascii")), meta["bytes"])

    def test_every_expression_has_a_known_form(self):
        for name, (text, _) in self.docs.items():
            for e in scan(text)[2]:
                with self.subTest(doc=name, expr=e):
                    self.assertRegex(e, "^(?:%s)$" % FORM.pattern)
                    for r in re.findall(r"(\d+):", e):
                        self.assertLessEqual(int(r), 400)

    def test_size_and_density(self):
        for name, want in (("usual", 200), ("dense", 30)):
            with self.subTest(doc=name):
                text, meta = self.docs[name]
                self.assertAlmostEqual(meta["bytes"] / (300 << 10), 1.0, delta=0.02)
                # The body opens with one assignment for each of registers 0..199.
                spread = meta["expressions"] - 200
                self.assertAlmostEqual(meta["bytes"] / spread / want, 1.0, delta=0.1)
                self.assertGreater(meta["tables"], 0)
                self.assertGreater(meta["verbatim_blocks"], 0)

    def test_skipped_text_holds_decoys(self):
        # Comments and verbatim text carry \qov commands that zembu must pass over.
        text, meta = self.docs["usual"]
        self.assertGreater(text.count("\\qov{"), meta["expressions"])

    def test_document_frame(self):
        for name, (text, _) in self.docs.items():
            with self.subTest(doc=name):
                self.assertTrue(text.startswith("\\documentclass"))
                self.assertIn("\n\\usepackage{zembu}\n", text)
                self.assertTrue(text.endswith("\\end{document}\n"))


if __name__ == "__main__":
    unittest.main()
