#!/usr/bin/env python3
"""Expected values and texts of values with uncertainties, for
tests/unit/uncertain_test.cpp.

Computed without zembu:

- Propagation: each formula becomes a Python expression on the ufloats of
  Python's uncertainties package (Debian: python3-uncertainties), whose own
  first-order propagation, with its exact correlations, gives the value and
  the standard uncertainty. 'a +- u' becomes 'a + PM * u', PM * u being a
  new independent ufloat(0, u); Python's parser keeps the precedence of the
  formula language, where '+-' binds as '+' does.
- Texts: from the exact decimal value of the doubles (Python's Decimal), by
  the rules of the display codes for a value with an uncertainty. The plain
  rules come from valuetext_cases.py. Where the uncertainties package writes
  the same pair by the same rule ('.2uf' while the uncertainty is below 10,
  '.2ue', '.Nf', and '.Ne' while the value is the larger part), this script
  checks that it agrees, and stops where it does not.

    uncertain_cases.py           writes uncertain_cases.inc beside this script
    uncertain_cases.py --check   exit status 1 when uncertain_cases.inc is not what it writes,
                                 77 where the uncertainties package is missing
"""

import math
import random
import re
import sys
from decimal import ROUND_HALF_EVEN, Decimal, localcontext
from pathlib import Path

from casedata import write_or_check
from valuetext_cases import KINDS, hexfloat, significant, unsigned_zero

try:
    import uncertainties
    from uncertainties import umath, ufloat
except ImportError:
    uncertainties = None

# The names that every formula starts with, as a formula sets them.
SETUP = "L = 0.7500 +- 0.0020; T = 1.7380 +- 0.0040; a = 2.0 +- 0.1; b = 3.0 +- 0.2; c = 4.0;"

# Formulas whose value and uncertainty the package computes.
FORMULAS = [
    # the four operations, and correlations through shared inputs
    "L", "L + T", "L - T", "L * T", "L / T", "L - L", "L + L", "L * L", "L / L", "L ^ 2",
    "2 * L - L", "a * b - b * a", "-a", "-(a - b) * 2", "c * a", "c / a", "a / c", "c - a",
    "4 * pi^2 * L / T^2",
    # '+-' anywhere a value stands; a second '+-' is a new input
    "(1.2 +- 0.1) * a", "a +- 0.5", "a +- 0.5 - a", "L +- 0.001 * 2", "2 * 3 +- 0.1",
    "1 +- 0.1 + 2 +- 0.2", "(a +- 0.3) - (a +- 0.3)", "0 +- 0", "5 +- 0", "a +- 1e-300",
    # powers
    "a ^ b", "2 ^ a", "a ^ 0.5", "a ^ 0", "a ^ -1", "(0 +- 0.1) ^ 2",
    # functions
    "sqrt(L)", "exp(a)", "ln(a)", "log10(a)", "sin(a)", "cos(a)", "tan(a)", "asin(L)",
    "acos(L)", "atan(a)", "abs(-a)", "abs(a - b)", "abs(0 +- 0.1)", "sin(a)^2 + cos(a)^2",
    "sin(30 * deg +- 0.5 * deg)",
    # several arguments
    "sum(a, b, a)", "mean(a, b)", "mean(L, L, T)", "sd(a, b, c)", "sd(a, 2 * a, 3 * a)",
    "min(a, b)", "max(a, b, 2.5)", "min(c, a, b)",
    # the parts, and what a step function leaves
    "val(a) * 2", "unc(a) * 10", "unc(L * L) / val(L)", "unc(a +- 0.3)", "floor(a + 0.5)",
    "ceil(b)", "round(L, 2)", "round(a * b)",
    # statements keep what they set
    "g = 4 * pi^2 * L / T^2; g / L", "x = a * b; x / a", "x = a +- 0.2; y = x - a; y * 5",
]

PM_NAMES = {"pi": math.pi, "e": math.e, "deg": math.pi / 180}


class _PlusMinus:
    """PM * u: a new independent input with the uncertainty u."""

    def __mul__(self, u):
        return ufloat(0, float(u))


def _sd(*xs):
    m = sum(xs) / len(xs)
    return umath.sqrt(sum((x - m) ** 2 for x in xs) / (len(xs) - 1))


def _nominal(x):
    return x.nominal_value if hasattr(x, "nominal_value") else float(x)


FUNCTIONS = {
    "sqrt": umath.sqrt, "exp": umath.exp, "ln": umath.log, "log10": umath.log10,
    "sin": umath.sin, "cos": umath.cos, "tan": umath.tan, "asin": umath.asin,
    "acos": umath.acos, "atan": umath.atan, "abs": abs,
    "min": lambda *a: min(a, key=_nominal), "max": lambda *a: max(a, key=_nominal),
    "sum": lambda *a: sum(a), "mean": lambda *a: sum(a) / len(a), "sd": _sd,
    "val": _nominal, "unc": lambda x: x.std_dev if hasattr(x, "std_dev") else 0.0,
    # step functions have no slope: a plain number
    "floor": lambda x: float(math.floor(_nominal(x))), "ceil": lambda x: float(math.ceil(_nominal(x))),
    "round": lambda x, n=0: float(round(_nominal(x), int(n))),
} if uncertainties else {}

TOKEN = re.compile(r"\s*(?:(?P<pm>\+-)|(?P<name>[A-Za-z][A-Za-z0-9_]*)|"
                   r"(?P<num>(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)|(?P<op>[-+*/^(),]))")


def python_of(text):
    out, i = [], 0
    while i < len(text):
        m = TOKEN.match(text, i)
        if not m:
            if text[i:].strip() == "":
                break
            raise SystemExit("cannot read %r at %d" % (text, i))
        i = m.end()
        if m.group("pm"):
            out.append("+ PM *")
        elif m.group("num"):
            out.append(repr(float(m.group("num"))))
        elif m.group("name"):
            out.append(m.group("name"))
        else:
            out.append("**" if m.group("op") == "^" else m.group("op"))
    return " ".join(out)


def compute(formula, scope):
    """The value of the last statement, stored as a double as zembu stores it."""
    value = None
    for statement in formula.split(";"):
        if not statement.strip():
            continue
        target, _, rhs = statement.rpartition("=")
        value = eval(python_of(rhs), scope)  # the formulas of this table
        if target.strip():
            scope[target.strip()] = value
    return value


def propagated():
    scope = dict(PM_NAMES, PM=_PlusMinus(), **FUNCTIONS)
    compute(SETUP, scope)
    rows = []
    for f in FORMULAS:
        v = compute(f, dict(scope))
        if hasattr(v, "nominal_value"):
            rows.append((f, v.nominal_value, v.std_dev, True))
        else:
            rows.append((f, float(v), 0.0, False))
    return rows


def at_place(x, k, e):
    """The text of x rounded half to even at 10^k, in units of 10^e."""
    with localcontext() as ctx:
        ctx.prec = 1000
        q = Decimal(x).quantize(Decimal(1).scaleb(k), rounding=ROUND_HALF_EVEN)
        return unsigned_zero(format(q.scaleb(-e), "f")), q


def pair(v, u, kind, n, given):
    """The value text of v with the uncertainty u."""
    if not math.isfinite(v) or not math.isfinite(u) or (given and kind in ("fixed", "cut")):
        return KINDS[kind](v, n) + "+-" + KINDS[kind](u, n)
    sci, e = kind == "sci", 0
    if not given and u != 0:
        k = significant(u, 2)[1] - 1
        if sci:  # the exponent of the larger part, as rounded
            q = at_place(v, k, 0)[1]
            e = max(k + 1, q.adjusted() if q != 0 else k + 1)
    elif kind == "sig":
        x = significant(v, n)[1]
        k = x - n + 1
        sci = x < -4 or x >= max(n, 4)
        e = x if sci else 0
    elif sci:
        e = significant(v, n + 1)[1]
        k = e - n
    else:
        k = -n
    text = at_place(v, k, e)[0] + "+-" + at_place(u, k, e)[0]
    return text + ("e%d" % e if sci else "")


def package_text(v, u, kind, n, given):
    """The same pair as the uncertainties package writes it, where its rule
    is this one; None elsewhere."""
    if not (math.isfinite(v) and math.isfinite(u)) or u == 0:
        return None
    x = ufloat(v, u)
    if not given and kind == "fixed":
        spec = ".2uf" if significant(u, 2)[1] < 1 else None
    elif not given and kind == "sci":
        spec = ".2ue"
    elif given and kind == "fixed":
        spec = ".%df" % n
    elif given and kind == "sci" and abs(v) > u:
        spec = ".%de" % n
    else:
        spec = None
    if spec is None:
        return None
    try:
        t = format(x, spec)
    except (OverflowError, ZeroDivisionError):  # the package's limits near the ends of the doubles
        return None
    if "e" in spec and (_neartie(v, t) or _neartie(u, t)):
        return None  # the package divides by the power of ten first, which moves a tie
    m = re.fullmatch(r"\(?(-?[0-9.]+)\+/-([0-9.]+)\)?(?:e([-+][0-9]+))?", t)
    if not m:
        raise SystemExit("cannot read %r of the uncertainties package" % t)
    text = unsigned_zero(m.group(1)) + "+-" + m.group(2)
    return text + ("e%d" % int(m.group(3)) if m.group(3) else "")


def _neartie(x, t):
    """Whether x, in the units of the last place of the package's text t,
    stands within a millionth of a tie."""
    m = re.fullmatch(r"\(?-?[0-9]+(?:\.([0-9]+))?\+/-[0-9.]+\)?e([-+][0-9]+)", t)
    place = int(m.group(2)) - len(m.group(1) or "")
    with localcontext() as ctx:
        ctx.prec = 1000
        units = abs(Decimal(x)).scaleb(-place)
        return abs(units - units.to_integral_value(rounding="ROUND_FLOOR") - Decimal("0.5")) < Decimal("1e-6")


EDGES = [
    (9.80214, 0.05213), (9.80214, 0.0996), (9.80214, 0.09949), (1234.0, 567.0), (123456.0, 0.5),
    (0.5, 12.3), (0.0, 0.0), (5.0, 0.0), (-0.001, 0.05), (0.001, 0.05), (-0.0004, 0.0996),
    (0.125, 0.05), (0.375, 0.05), (2.5, 0.95), (3.5, 1.0), (6.6743e-11, 1.5e-15), (1e20, 0.5),
    (1e-20, 1e-22), (-299792458.0, 1.2), (0.75, 0.002), (1.7976931348623157e308, 1e300),
    (5e-324, 5e-324), (2.5, float("inf")), (float("nan"), 1.0), (float("-inf"), 0.5), (9.995, 0.0015),
]
DISPLAYS = [("fixed", 2, False), ("sci", 2, False), ("fixed", 0, True), ("fixed", 3, True), ("cut", 2, True),
            ("sci", 0, True), ("sci", 2, True), ("sig", 1, True), ("sig", 3, True), ("sig", 6, True)]


def pairs(rng):
    for v, u in EDGES:
        for d in DISPLAYS:
            yield (v, u) + d
    for _ in range(600):
        v = rng.choice((1, -1)) * 10 ** rng.uniform(-15, 15)
        u = abs(v) * 10 ** rng.uniform(-8, 1.5)
        if rng.random() < 0.2:  # a tie of the decimal rounding
            u = 0.05 * 10 ** rng.randrange(-6, 4)
            v = (rng.randrange(1, 10 ** 5) + 0.5) * u / 5
        yield (v, u) + rng.choice(DISPLAYS)


def cfloat(v):
    return hexfloat(v)


def generate():
    rng = random.Random(23)
    lines = [
        "// Written by uncertain_cases.py; do not edit.",
        "",
        "static const char unsuresetup[] = \"%s\";" % SETUP,
        "",
        "// {formula, value, uncertainty, whether the value has one}",
        "static const Unsurecase unsurevalues[] = {",
    ]
    for f, v, u, has in propagated():
        lines.append('    {"%s", %s, %s, %s},' % (f, cfloat(v), cfloat(u), "true" if has else "false"))
    lines += ["};", "", "// {value, uncertainty, display, digits, digits given, value text}",
              "static const Pairtextcase pairtexts[] = {"]
    for v, u, kind, n, given in pairs(rng):
        text = pair(v, u, kind, n, given)
        other = package_text(v, u, kind, n, given)
        if other is not None and other != text:
            raise SystemExit("%r +- %r as %s %d: %s here, %s by the uncertainties package" % (v, u, kind, n, text, other))
        lines.append('    {%s, %s, Display::%s, %d, %s, "%s"},' % (cfloat(v), cfloat(u), kind, n,
                                                                   "true" if given else "false", text))
    lines += ["};", ""]
    return "\n".join(lines)


def main(argv):
    if uncertainties is None:
        print("the uncertainties package of Python is missing (Debian: python3-uncertainties)")
        return 77
    return write_or_check(Path(__file__).with_name("uncertain_cases.inc"), generate(), argv, "uncertain_cases.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
