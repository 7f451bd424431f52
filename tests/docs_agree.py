#!/usr/bin/python3
"""What the program, its README, its man page and its LaTeX package say of
the same things must agree: the version, and the table of exit statuses,
which the program keeps once and --help prints.

    docs_agree.py ZEMBU SOURCEDIR VERSION
"""
import re
import subprocess
import sys

zembu, src, version = sys.argv[1:4]
failures = []


def norm(text):
    """A table cell as a reader sees it: no markup, one blank between words."""
    text = text.replace("\\-", "-").replace("`", "")
    return " ".join(text.split())


def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


def read(name):
    with open(f"{src}/{name}", encoding="utf-8") as f:
        return f.read()


out = subprocess.run([zembu, "--version"], capture_output=True, text=True).stdout
check("zembu --version", out, f"zembu {version}\n")
m = re.search(r"\\ProvidesPackage\{zembu\}\[\S+ v(\S+) ", read("latex/zembu.sty"))
check("the package's version", m and m.group(1), version)
m = re.search(r'^\.TH ZEMBU 1 "\S+" "zembu (\S+)"', read("latex/zembu.1"), re.M)
check("the man page's version", m and m.group(1), version)

# The status table of --help: "  N  text" and its continuation lines.
help_text = subprocess.run([zembu, "--help"], capture_output=True, text=True).stdout
table = help_text.split("Exit status:\n", 1)[1].split("\n\n", 1)[0]
want = {}
for line in table.splitlines():
    m = re.match(r"  (\d)  (.*)", line)
    if m:
        code = m.group(1)
        want[code] = m.group(2)
    else:
        want[code] += " " + line.strip()
want = {k: norm(v) for k, v in want.items()}
check("the codes --help lists", sorted(want), ["0", "1", "2", "3", "4"])

readme = dict(re.findall(r"^\| (\d) \| (.*) \|$", read("README.md"), re.M))
man = read("latex/zembu.1").split('.SH "EXIT STATUS"\n', 1)[1].split("\n.PP", 1)[0]
manrows = dict(re.findall(r"^\.TP\n\.B (\d)\n(.*?)(?=\n\.TP|\Z)", man, re.M | re.S))
for code, text in want.items():
    check(f"README, status {code}", norm(readme.get(code, "")), text)
    check(f"man page, status {code}", norm(manrows.get(code, "")), text)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the version and the exit statuses agree")
