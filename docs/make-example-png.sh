#!/usr/bin/env bash
# Typesets examples/paper.tex with zembu and pdflatex and keeps the part of
# its page that holds the text as docs/example.png (pdftoppm, 150 dpi).
#   docs/make-example-png.sh [ZEMBU]     (default: build/zembu)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zembu=$(realpath "${1:-$root/build/zembu}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/paper.tex" "$root/examples/chapter.tex" "$work/"
cd "$work"
"$zembu" paper </dev/null >/dev/null
TEXINPUTS="$root/latex:" pdflatex -interaction=nonstopmode -halt-on-error paper >/dev/null
# A4 at 150 dpi is 1240 x 1754 pixels; the text block starts near the top left
# corner of the text area.
pdftoppm -png -r 150 -f 1 -l 1 -singlefile -x 265 -y 230 -W 760 -H 300 paper.pdf example
cp example.png "$root/docs/example.png"
echo "wrote $root/docs/example.png"
