#!/usr/bin/env python3
"""Expected value texts for tests/unit/valuetext_test.cpp.

Each text is made here without zembu, from the exact value of the double
(Python's Decimal holds it whole) by the rules of the display codes:

  fixed n   rounded half to even at n decimals
  cut n     toward zero at n decimals: below 2^53 the scaled value is cut in
            doubles, as the program always has (floor(v * 10^n) / 10^n, which
            these texts repeat in Python's doubles); from 2^53 on the exact
            decimal text of v is cut
  sci n     n + 1 significant digits, rounded half to even: mantissa, 'e',
            the exponent without '+' or leading zeros
  sig n     n significant digits, in fixed notation while the exponent X of
            the rounded value lies from -4 to max(n, 4) - 1, else as sci

No text shows a minus sign where every digit is zero; Inf, -Inf and NaN
stand for what is no finite number.

    valuetext_cases.py           writes valuetext_cases.inc beside this script
    valuetext_cases.py --check   exit status 1 when valuetext_cases.inc is not what it writes
"""

import math
import random
import struct
import sys
from decimal import ROUND_DOWN, ROUND_HALF_EVEN, Decimal, localcontext
from pathlib import Path

from casedata import write_or_check


def nonfinite(v):
    if math.isnan(v):
        return "NaN"
    return "Inf" if v > 0 else "-Inf"


def unsigned_zero(s):
    """No minus sign where every digit is zero."""
    if s.startswith("-") and not any(c in "123456789" for c in s.split("e")[0]):
        return s[1:]
    return s


def fixed_exact(d, n, rounding):
    with localcontext() as ctx:
        ctx.prec = 1000
        q = d.quantize(Decimal(1).scaleb(-n), rounding=rounding)
    return unsigned_zero(format(q, "f"))


def fixed(v, n):
    if not math.isfinite(v):
        return nonfinite(v)
    return fixed_exact(Decimal(v), n, ROUND_HALF_EVEN)


def cut(v, n):
    if not math.isfinite(v):
        return nonfinite(v)
    s = float(10 ** n)
    p = v * s if v >= 0 else v * -s
    if p < 2.0 ** 53:
        t = math.floor(p) / s if v >= 0 else -math.floor(p) / s
        return fixed(t, n)
    return fixed_exact(Decimal(v), n, ROUND_DOWN)


def significant(v, n):
    """The n digits, the exponent of the first and the sign of v rounded."""
    with localcontext() as ctx:
        ctx.prec = n
        ctx.rounding = ROUND_HALF_EVEN
        r = +Decimal(v)
    sign, digits, _ = r.as_tuple()
    digits = "".join(map(str, digits)).ljust(n, "0")[:n]
    x = 0 if r.is_zero() else r.adjusted()
    return digits, x, "-" if sign else ""


def scientific(digits, x, sign):
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return unsigned_zero("%s%se%d" % (sign, mantissa, x))


def sci(v, n):
    if not math.isfinite(v):
        return nonfinite(v)
    return scientific(*significant(v, n + 1))


def sig(v, n):
    if not math.isfinite(v):
        return nonfinite(v)
    digits, x, sign = significant(v, n)
    if x < -4 or x >= max(n, 4):
        return scientific(digits, x, sign)
    if x < 0:
        text = "0." + "0" * (-x - 1) + digits
    else:
        whole = digits[: x + 1].ljust(x + 1, "0")
        text = whole + ("." + digits[x + 1:] if x + 1 < n else "")
    return unsigned_zero(sign + text)


KINDS = {"fixed": fixed, "cut": cut, "sci": sci, "sig": sig}
RANGES = {"fixed": range(0, 9), "cut": range(0, 9), "sci": range(0, 10), "sig": range(1, 10)}

EDGES = [
    0.0, -0.0, 0.5, -0.5, 1.0, 2.5, 0.125, 0.375, 2.675, 1234.5678, -1234.5678, 0.1, 0.29, 1 / 3,
    6.62607015e-34, 6.02214076e23, -1.602176634e-19, 299792458.0, 9.81, 9.995, 9.9995, 99999.5,
    0.00012345, 0.000012345, 12345.678, 123456.7, 1e16, 1e17, 1e20, 1e22, 1.7976931348623157e308,
    5e-324, 2.2250738585072014e-308, 999999999999.0, 4495073145951784.5, -4495073145951784.5,
    9007199254740993.0, 90071992.54740993, 2.0 ** 53 / 1e8, -(2.0 ** 53) / 1e8, 0.999999999, 1e-300,
    float("inf"), float("-inf"), float("nan"),
]


def hexfloat(v):
    if math.isnan(v):
        return "NAN"
    if math.isinf(v):
        return "INFINITY" if v > 0 else "-INFINITY"
    return float(v).hex()


def values(rng):
    """Edge values with many displays, then random ones with a few."""
    for v in EDGES:
        for kind in ("sci", "sig"):
            for n in RANGES[kind]:
                yield v, kind, n
        for kind in ("fixed", "cut"):
            for n in (0, 1, 2, 5, 8):
                yield v, kind, n
    for i in range(400):
        k = i % 4
        if k == 0:  # any finite bit pattern
            v = struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
            if not math.isfinite(v):
                continue
        elif k == 1:  # the magnitudes of a document's values
            v = rng.choice((1, -1)) * 10 ** rng.uniform(-40, 40)
        elif k == 2:  # where the cut leaves the doubles: v * 10^n around 2^53 and above
            n = rng.randrange(9)
            v = rng.choice((1, -1)) * 2.0 ** 53 / 10 ** n * 2 ** rng.uniform(-1, 12)
            yield v, "cut", n
            continue
        else:  # ties of the decimal rounding
            v = (rng.randrange(1, 10 ** 6) + 0.5) / 10 ** rng.randrange(7)
        for _ in range(2):
            kind = rng.choice(list(KINDS))
            yield v, kind, rng.choice(list(RANGES[kind]))


def generate():
    rng = random.Random(53)
    lines = [
        "// Written by valuetext_cases.py; do not edit.",
        "// {value, display, digits, value text}",
        "",
        "static const Textcase textcases[] = {",
    ]
    for v, kind, n in values(rng):
        lines.append('    {%s, Display::%s, %d, "%s"},' % (hexfloat(v), kind, n, KINDS[kind](v, n)))
    lines += ["};", ""]
    return "\n".join(lines)


def main(argv):
    return write_or_check(Path(__file__).with_name("valuetext_cases.inc"), generate(), argv, "valuetext_cases.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
