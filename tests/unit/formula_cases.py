#!/usr/bin/env python3
"""Expected values of formulas for tests/unit/formula_test.cpp.

Each formula is computed here without zembu: it is turned into a Python
expression (numbers become exact fractions of their double values, '^'
becomes '**') and Python's own parser decides precedence and associativity,
which are the formula language's: '**' binds right to left, and a unary
minus binds less tightly than it, so -2**2 is -4 and 2**-1 is 0.5.

A formula of the four operations and whole powers stays a fraction, exact,
so its expected value is the correctly rounded double; zembu computes at
extended precision and rounds once, so it may differ by one unit in the last
place at most. Functions and other powers are computed by Python's math in
double precision, and are allowed four units: zembu computes sine and cosine
at extended precision, and its arguments of the double-precision functions
may differ from Python's by their own rounding. Where Python raises (a division
by zero, a logarithm of zero) or its double-precision pi makes the answer
meaningless (sin(pi)), the case states its value itself.

    formula_cases.py           writes formula_cases.inc beside this script
    formula_cases.py --check   exit status 1 when formula_cases.inc is not what it writes
"""

import decimal
import json
import math
import re
import sys
from fractions import Fraction
from pathlib import Path

from casedata import write_or_check

INF = float("inf")
NAN = float("nan")

# The names and registers that every case starts with.
NAMES = {"L": 0.75, "T": 1.5, "g": 9.81, "x_1": 2.0, "Rate2": 0.05, "length": 4.0}
REGS = {1: 3.0, 2: 4.0, 6: 0.5, 400: -1.0}

# (formula, expected or None to compute it, warnings expected, absolute tolerance)
# Warnings are joined by " | " in the order given.
CASES = [
    # precedence
    ("1 + 2 * 3", None, ""),
    ("(1 + 2) * 3", None, ""),
    ("2 * 3 + 4 * 5", None, ""),
    ("2*(3+(4-1)*2)", None, ""),
    ("((((1))))", None, ""),
    ("1 + 2 / 4", None, ""),
    ("2 ^ 2 * 3", None, ""),
    ("3 * 2 ^ 2", None, ""),
    ("-3 ^ 2 + 1", None, ""),
    ("1 + -2 * 3", None, ""),
    ("12 / 2 ^ 2", None, ""),
    # associativity
    ("10 - 4 - 3", None, ""),
    ("64 / 4 / 2", None, ""),
    ("1 - 2 + 3", None, ""),
    ("1 / 2 * 4", None, ""),
    ("2 ^ 3 ^ 2", None, ""),
    ("(2 ^ 3) ^ 2", None, ""),
    ("2 ^ 2 ^ -1", None, ""),
    # unary signs
    ("-2 ^ 2", None, ""),
    ("(-2) ^ 2", None, ""),
    ("2 ^ -1", None, ""),
    ("-2 ^ -2", None, ""),
    ("2 ^ -1 ^ 2", None, ""),
    ("2 * -3", None, ""),
    ("- - 2", None, ""),
    ("+2 - -3", None, ""),
    ("-(1 + 2) * -(3)", None, ""),
    ("2 - - - 1", None, ""),
    # numbers, read as the register language reads them
    ("1E3 + 2.5E-1", None, ""),
    ("1e3", None, ""),
    (".5 + 5.", None, ""),
    ("2e-3 * 1000", None, ""),
    ("0.1 + 0.2", None, ""),
    ("007.50", None, ""),
    ("1E-320 * 1E10", None, ""),
    ("1E999", INF, "the number '1E999' is too large for a number and becomes Inf"),
    ("1e400 * 0", NAN, "the number '1e400' is too large for a number and becomes Inf"),
    # extended precision inside a formula, one rounding at its end
    ("(1E16 + 1) - 1E16", None, ""),
    ("(2^53 + 1) - 2^53", None, ""),
    ("1E308 * 10 / 100", None, ""),
    ("1/3 + 1/3 + 1/3", None, ""),
    # names, registers and constants
    ("4 * pi^2 * L / T^2", None, ""),
    ("x_1 * Rate2 + length", None, ""),
    ("r1 + r2", None, ""),
    ("r1 ^ r2", None, ""),
    ("r6 * r400", None, ""),
    ("r001 + r02", None, ""),
    ("r7 + 1", 1.0, "register 7 is read, but no expression has set it (it holds 0)"),
    ("e", None, ""),
    ("pi", None, ""),
    ("2 * pi * sqrt(L / g)", None, ""),
    # functions at ordinary and edge arguments
    ("sqrt(2)", None, ""),
    ("sqrt(0)", None, ""),
    ("sqrt(1E-300)", None, ""),
    ("sqrt(1E308)", None, ""),
    ("sqrt(-1)", NAN, "sqrt(-1) gives no number (NaN)"),
    ("exp(1)", None, ""),
    ("exp(0)", None, ""),
    ("exp(-745)", None, ""),
    ("exp(-1000)", None, ""),
    ("exp(709)", None, ""),
    ("exp(710)", INF, "exp(710) gives Inf"),
    ("exp(1E6)", INF, "exp(1e+06) gives Inf"),
    ("ln(e)", None, ""),
    ("ln(1)", None, ""),
    ("ln(10)", None, ""),
    ("ln(1E-300)", None, ""),
    ("ln(0)", -INF, "ln(0) gives -Inf"),
    ("ln(-1)", NAN, "ln(-1) gives no number (NaN)"),
    ("log10(1000)", None, ""),
    ("log10(0.001)", None, ""),
    ("log10(2)", None, ""),
    ("log10(0)", -INF, "log10(0) gives -Inf"),
    ("log10(-10)", NAN, "log10(-10) gives no number (NaN)"),
    ("sin(0)", None, ""),
    ("sin(1)", None, ""),
    ("sin(pi / 6)", None, ""),
    ("sin(-pi / 2)", None, ""),
    ("sin(pi)", 0.0, "", 1e-15),
    ("sin(1E22)", None, ""),
    ("cos(0)", None, ""),
    ("cos(1)", None, ""),
    ("cos(pi)", None, ""),
    ("cos(pi / 2)", 0.0, "", 1e-15),
    ("cos(1E22)", None, ""),
    ("tan(0)", None, ""),
    ("tan(1)", None, ""),
    ("tan(pi / 4)", None, ""),
    ("tan(-0.5)", None, ""),
    ("tan(1.5707963267948966)", None, ""),
    ("asin(0)", None, ""),
    ("asin(0.5)", None, ""),
    ("asin(1)", None, ""),
    ("asin(-1)", None, ""),
    ("asin(1.5)", NAN, "asin(1.5) gives no number (NaN)"),
    ("acos(1)", None, ""),
    ("acos(0.5)", None, ""),
    ("acos(-1)", None, ""),
    ("acos(0)", None, ""),
    ("acos(-2)", NAN, "acos(-2) gives no number (NaN)"),
    ("atan(0)", None, ""),
    ("atan(1)", None, ""),
    ("atan(-1)", None, ""),
    ("atan(1E308)", None, ""),
    ("atan(1E999)", None, "the number '1E999' is too large for a number and becomes Inf"),
    ("abs(-2.5)", None, ""),
    ("abs(0)", None, ""),
    ("abs(3)", None, ""),
    ("abs(-1E308)", None, ""),
    ("min(3, 1, 2)", None, ""),
    ("min(-1)", None, ""),
    ("min(1E999, 5)", None, "the number '1E999' is too large for a number and becomes Inf"),
    ("max(1, 2)", None, ""),
    ("max(-1E308, -2, -3)", None, ""),
    ("max(L, T, g) - min(L, T, g)", None, ""),
    ("round(2.5)", None, ""),
    ("round(3.5)", None, ""),
    ("round(-2.5)", None, ""),
    ("round(-0.4)", None, ""),
    ("round(2.5, 0)", None, ""),
    ("round(0.125, 2)", None, ""),
    ("round(0.375, 2)", None, ""),
    ("round(2.675, 2)", None, ""),
    ("round(-2.675, 2)", None, ""),
    ("round(1234.56789, 8)", None, ""),
    ("round(1/3, 8)", None, ""),
    ("round(1E20, 3)", None, ""),
    ("round(1E999)", INF, "the number '1E999' is too large for a number and becomes Inf"),
    ("round(2 * pi, 3) * 1000", None, ""),
    ("sqrt(sqrt(16)) + exp(ln(2))", None, ""),
    ("-sqrt(4) ^ 2", None, ""),
    # what arithmetic cannot compute
    ("1 / 0", INF, "division by zero: 1 / 0 gives Inf"),
    ("-1 / 0", -INF, "division by zero: -1 / 0 gives -Inf"),
    ("0 / 0", NAN, "division by zero: 0 / 0 gives no number (NaN)"),
    ("1 / (r1 - 3)", INF, "division by zero: 1 / 0 gives Inf"),
    ("0 ^ -1", INF, "0 ^ -1 gives Inf"),
    ("(-8) ^ (1/3)", NAN, "-8 ^ 0.333333 gives no number (NaN)"),
    ("0 ^ 0", None, ""),
    ("2 ^ 1024", INF, "2 ^ 1024 gives Inf"),
    ("1E308 * 10", INF, "the value 1e+309 is too large for a number and becomes Inf"),
    ("1E999 - 1E999", NAN, "the number '1E999' is too large for a number and becomes Inf | the number '1E999' is too large for a number and becomes Inf"),
    ("1 / 0 + sqrt(-1)", NAN, "division by zero: 1 / 0 gives Inf | sqrt(-1) gives no number (NaN)"),
    # statements: the value shown is the last one's
    ("a = 2; b = a * 3", None, ""),
    ("a = 2; a = a + 1; a * 10", None, ""),
    ("r5 = 2.5; r5 * 2", None, ""),
    ("x = 1E16 + 1; x - 1E16", None, ""),
    ("big = 1E308 * 10; 1", 1.0, "the value 1e+309 is too large for a number and becomes Inf"),
    # a value that is no finite number is told once a statement, where nothing before told it
    ("big = 1E308 * 10; big - 1", INF,
     "the value 1e+309 is too large for a number and becomes Inf | the result is Inf"),
    ("big = -1E308 * 10; big * 0", NAN,
     "the value -1e+309 is too large for a number and becomes -Inf | the result is not a number (NaN)"),
    ("1 / 0 * 0", NAN, "division by zero: 1 / 0 gives Inf"),
    # degrees, floor and ceil
    ("sin(30 * deg)", 0.5, ""),
    ("180 * deg", None, ""),
    ("deg", None, ""),
    ("floor(2.5)", None, ""),
    ("floor(-2.5)", None, ""),
    ("floor(1E20 + 0.5)", None, ""),
    ("ceil(-2.5)", None, ""),
    ("ceil(2.000001)", None, ""),
    ("ceil(-0.5)", None, ""),
    ("floor(L * 10) / 10", None, ""),
    # statistics over any number of values: the mean, and the sample's
    # standard deviation (n - 1)
    ("sum(1, 2, 3.5)", None, ""),
    ("sum(0.1, 0.2, 0.3)", None, ""),
    ("sum(-1)", None, ""),
    ("sum(1E308, 1E308)", INF, "the value 2e+308 is too large for a number and becomes Inf"),
    ("mean(1, 2, 3, 4)", None, ""),
    ("mean(0.1, 0.2, 0.3)", None, ""),
    ("mean(L, T, g)", None, ""),
    ("mean(1E308, 1E308)", None, ""),
    ("sd(2, 4, 4, 4, 5, 5, 7, 9)", None, ""),
    ("sd(1, 2)", None, ""),
    ("sd(9.81, 9.79, 9.83, 9.80)", None, ""),
    ("sd(1E9 + 1, 1E9 + 2, 1E9 + 3, 1E9 + 4)", None, ""),
    ("sd(-1E300, 1E300)", None, ""),
    ("sd(r1, r2, r6, r400)", None, ""),
    ("sqrt(sum(3^2, 4^2))", None, ""),
    # comments to the end of a line, as LaTeX drops them
    ("a = 2; % the first\n b = a * 3 % ; not a statement\n", None, ""),
    ("1 + % plus\r 2 % two\r\n * 3", None, ""),
]

FUNCTIONS = {
    "sqrt": math.sqrt, "exp": math.exp, "ln": math.log, "log10": math.log10,
    "sin": math.sin, "cos": math.cos, "tan": math.tan, "asin": math.asin,
    "acos": math.acos, "atan": math.atan, "abs": abs,
    "min": lambda *a: min(a), "max": lambda *a: max(a),
    "floor": lambda x: Fraction(math.floor(x)), "ceil": lambda x: Fraction(math.ceil(x)),
    "sum": lambda *a: sum(a, Fraction(0)), "mean": lambda *a: sum(a, Fraction(0)) / len(a),
    "sd": lambda *a: sample_sd(a),
    # round works on the double, as a display code shows it
    "round": lambda x, n=0: float(round(float(x), int(n))),
}

def sample_sd(values):
    """The sample's standard deviation of exact values, correctly rounded:
    the square root is taken by decimal at 60 digits."""
    mean = sum(values, Fraction(0)) / len(values)
    var = sum(((v - mean) ** 2 for v in values), Fraction(0)) / (len(values) - 1)
    with decimal.localcontext() as ctx:
        ctx.prec = 60
        root = (decimal.Decimal(var.numerator) / decimal.Decimal(var.denominator)).sqrt()
    return float(root)


TOKEN = re.compile(r"\s*(?:(?P<name>[A-Za-z][A-Za-z0-9_]*)|(?P<num>(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)|(?P<op>\*\*|[-+*/^(),;=]))")


def python_of(statement):
    """The Python text of one statement: exact fractions of the numbers'
    double values, '**' for '^', registers and names from the scope."""
    out, i = [], 0
    while i < len(statement):
        m = TOKEN.match(statement, i)
        if not m:
            if statement[i:].strip() == "":
                break
            raise SystemExit("cannot read %r at %d" % (statement, i))
        i = m.end()
        if m.group("num"):
            out.append("F(%r)" % m.group("num"))
        elif m.group("name"):
            out.append(m.group("name"))
        else:
            out.append("**" if m.group("op") == "^" else m.group("op"))
    return " ".join(out)


def compute(formula):
    """The value of the last statement, and whether it is exact."""
    # an overflowing number is read as Inf, which no fraction holds
    scope = {"F": lambda s: Fraction(float(s)) if math.isfinite(float(s)) else float(s), "pi": math.pi, "e": math.e,
             "deg": math.pi / 180}
    formula = re.sub(r"%[^\r\n]*", "", formula)  # comments
    scope.update(FUNCTIONS)
    scope.update({k: Fraction(v) for k, v in NAMES.items()})
    scope.update({"r%d" % k: Fraction(v) for k, v in REGS.items()})
    value = None
    for statement in formula.split(";"):
        target, _, rhs = statement.rpartition("=")
        value = eval(python_of(rhs), scope)  # names and registers as the test sets them
        # stored as double
        value = Fraction(float(value)) if isinstance(value, Fraction) else float(value)
        if target.strip():
            scope[target.strip()] = value
    return value, isinstance(value, Fraction)


def fix_registers(formula):
    """Register names with leading zeros name the same registers."""
    return re.sub(r"\br0*(\d+)\b", lambda m: "r%d" % int(m.group(1)), formula)


def cfloat(v):
    if math.isnan(v):
        return "NAN"
    if math.isinf(v):
        return "INFINITY" if v > 0 else "-INFINITY"
    return float(v).hex()


def generate():
    lines = [
        "// Written by formula_cases.py from its table; do not edit.",
        "// {formula, value, units in the last place allowed, absolute tolerance, warnings}",
        "",
        "static const Envname formulanames[] = {",
    ]
    lines += ["    {%s, %s}," % (json.dumps(k), cfloat(v)) for k, v in NAMES.items()]
    lines += ["};", "", "static const Envreg formularegs[] = {"]
    lines += ["    {%d, %s}," % (k, cfloat(v)) for k, v in REGS.items()]
    lines += ["};", "", "static const Valuecase formulavalues[] = {"]
    for case in CASES:
        formula, want, warning = case[:3]
        abstol = case[3] if len(case) > 3 else 0.0
        if want is None:
            value, exact = compute(fix_registers(formula))
            want, ulps = float(value), (1 if exact else 4)
        else:
            ulps = 0
        lines.append("    {%s, %s, %d, %s, %s}," % (json.dumps(formula), cfloat(want), ulps,
                                                  repr(abstol), json.dumps(warning)))
    lines += ["};", ""]
    return "\n".join(lines)


def main(argv):
    return write_or_check(Path(__file__).with_name("formula_cases.inc"), generate(), argv, "formula_cases.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
