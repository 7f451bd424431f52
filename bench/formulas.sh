#!/usr/bin/env bash
# Formulas against the same count of \qov expressions: builds release zembu as
# run.sh does (in bench/out/build-release) and runs formulas.py on it.
#
#   bench/formulas.sh [--commands N] [--runs N] [--check]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=$here/out
build=$out/build-release
mkdir -p "$out"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEMBU_TESTS=OFF >"$out/cmake.log" 2>&1 ||
    { cat "$out/cmake.log" >&2; exit 1; }
cmake --build "$build" -j2 --target zembu >"$out/build.log" 2>&1 ||
    { tail -40 "$out/build.log" >&2; exit 1; }
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
exec "$python" "$here/formulas.py" --zembu "$build/zembu" --out "$out" "$@"
