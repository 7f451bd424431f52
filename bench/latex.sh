#!/usr/bin/env bash
# pdflatex on a document of N \qov values against the same document with the
# numbers written in plainly, for N = 1,000, 4,000 and 16,000.
#
#   bench/latex.sh                  7 timed runs of each document, the fastest counts
#   bench/latex.sh --runs 3 --check exit status 1 when a target is missed
#   bench/latex.sh --sty FILE       time another zembu.sty (an older one, say)
#
# The value document holds N values \qov{1:k>.0} (k = 1..N, each typesets k),
# ten to a paragraph; the plain one holds the same text with k in place of
# each \qov and does not load the package, so the ratio is the whole cost of
# the package.
# Before timing, both are typeset once and must give the same PDF text, and the
# value document must typeset without a zembu warning.  The timed runs of the
# two alternate, so a slow moment of the machine hits both.
#
# Targets, on CPU time: at 16,000 values the value document takes at most 1.5
# times the plain one, and the time that the values add, per value, does not
# grow with N: pdflatex stays linear in the number of values.  (Allowing for
# noise, it may be at most twice as much at the largest N as at the second
# largest; the quadratic package of before added five times as much.)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=$here/out
runs=7
sizes="1000 4000 16000"
sty=$root/latex/zembu.sty
zembu=
check=0

usage() {
    cat <<'EOF'
usage: bench/latex.sh [--runs N] [--sizes "N..."] [--sty FILE] [--zembu PATH] [--out DIR] [--check]
  --runs N       timed runs of each document (default 7)
  --sizes "N..." numbers of values (default "1000 4000 16000")
  --sty FILE     the package to time (default latex/zembu.sty)
  --zembu PATH   the program to use (default: a release build in OUT/build-release)
  --out DIR      work folder (default bench/out)
  --check        exit with status 1 when a target is missed
EOF
}

while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift ;;
        --sizes) sizes=$2; shift ;;
        --sty) sty=$2; shift ;;
        --zembu) zembu=$2; shift ;;
        --out) out=$2; shift ;;
        --check) check=1 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
    shift
done
case $runs in ''|*[!0-9]*|0) echo "latex.sh: --runs needs a positive number" >&2; exit 2 ;; esac
for n in $sizes; do
    case $n in ''|*[!0-9]*|0) echo "latex.sh: --sizes needs positive numbers" >&2; exit 2 ;; esac
done
[ -f "$sty" ] || { echo "latex.sh: no package file $sty" >&2; exit 2; }
for prog in pdflatex pdftotext; do
    command -v "$prog" >/dev/null || { echo "latex.sh: $prog not found" >&2; exit 2; }
done

say() { printf '%s\n' "$*" >&2; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -z "$zembu" ]; then
    build=$out/build-release
    say "building release zembu in $build ..."
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEMBU_TESTS=OFF \
        >"$out/cmake-latex.log" 2>&1 || { cat "$out/cmake-latex.log" >&2; exit 1; }
    cmake --build "$build" -j2 --target zembu >"$out/build-latex.log" 2>&1 ||
        { tail -40 "$out/build-latex.log" >&2; exit 1; }
    zembu=$build/zembu
fi
zembu=$(realpath "$zembu")

work=$(mktemp -d "$out/latex.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir pkg
cp "$sty" pkg/zembu.sty
export TEXINPUTS="$work/pkg:"
export TZ=UTC
unset SOURCE_DATE_EPOCH FORCE_SOURCE_DATE

# gen N KIND: the document, KIND qov or plain, on standard output.
gen() {
    awk -v n="$1" -v kind="$2" 'BEGIN {
        print "\\documentclass{article}"
        if (kind == "qov") print "\\usepackage{zembu}"
        print "\\begin{document}"
        for (k = 1; k <= n; k++) {
            v = (kind == "qov") ? "\\qov{1:" k ">.0}" : k
            printf "Value %s%s", v, (k % 10 == 0) ? ".\n\n" : ", "
        }
        print "\n\\end{document}"
    }'
}

latex() {  # base: one pdflatex run, which must succeed
    pdflatex -interaction=batchmode -halt-on-error "$1" </dev/null >/dev/null 2>&1 ||
        { say "latex.sh: pdflatex $1 failed"; grep -A6 '^!' "$1.log" >&2 || true; exit 1; }
}

# timed BASE: one pdflatex run, which must succeed; prints its wall time and
# its CPU time (user + system), in seconds.
timed() {
    local TIMEFORMAT='%R %U %S'
    { time pdflatex -interaction=batchmode -halt-on-error "$1" </dev/null >/dev/null 2>&1; } \
        2>"$work/time" || { say "latex.sh: pdflatex $1 failed"; exit 1; }
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$work/time"
}

# the fastest of the runs: other work on the machine only ever adds time
fastest() { printf '%s\n' "$@" | sort -g | head -n 1; }
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

results=$out/latex-results.tsv
printf 'values\trun\tqov_wall_s\tqov_cpu_s\tplain_wall_s\tplain_cpu_s\n' >"$results"
rows=()
for n in $sizes; do
    q=qov$n p=plain$n
    gen "$n" qov >"$q.tex"
    gen "$n" plain >"$p.tex"
    say "values $n: zembu, a first typesetting of both, then $runs timed runs each ..."
    "$zembu" "$q" </dev/null >/dev/null || { say "latex.sh: zembu failed on $q.tex"; exit 1; }
    latex "$q"
    latex "$p"
    if grep -q '^Package zembu Warning' "$q.log"; then
        say "latex.sh: $q.log holds a zembu warning:"; grep -A4 '^Package zembu Warning' "$q.log" >&2
        exit 1
    fi
    pdftotext "$q.pdf" "$q.txt"
    pdftotext "$p.pdf" "$p.txt"
    cmp -s "$q.txt" "$p.txt" ||
        { say "latex.sh: the $n values do not typeset as the plain numbers do"; diff "$q.txt" "$p.txt" | head >&2; exit 1; }
    qw=() qc=() pw=() pc=() ratios=() extras=()
    for ((i = 1; i <= runs; i++)); do
        # the two alternate, the plain one first on even runs
        if ((i % 2)); then order="qov plain"; else order="plain qov"; fi
        for kind in $order; do
            timed "$kind$n" >"$work/run"
            read -r w c <"$work/run"
            if [ "$kind" = qov ]; then qw+=("$w") qc+=("$c"); else pw+=("$w") pc+=("$c"); fi
        done
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$i" "${qw[-1]}" "${qc[-1]}" "${pw[-1]}" "${pc[-1]}" >>"$results"
        # the two runs of a pair saw much the same machine
        ratios+=("$(awk -v q="${qc[-1]}" -v p="${pc[-1]}" 'BEGIN { print q / p }')")
        extras+=("$(awk -v q="${qc[-1]}" -v p="${pc[-1]}" -v n="$n" 'BEGIN { print (q - p) / n * 1e6 }')")
    done
    rows+=("$n $(fastest "${qw[@]}") $(fastest "${pw[@]}") $(fastest "${qc[@]}") $(fastest "${pc[@]}") $(median "${ratios[@]}") $(median "${extras[@]}")")
done

# The table, and the targets on CPU time: pdflatex runs on one core, and
# its CPU time varies much less than its wall time on a busy machine.  The
# ratio and the time per value are medians over the pairs of runs, which
# cancels some of what the rest of the machine does.  At 4,000 values the
# time that the values add is small beside the noise of a busy machine,
# hence the slack of twice.
printf '%s\n' "${rows[@]}" | awk -v check="$check" '
    { n[NR] = $1; qw[NR] = $2; pw[NR] = $3; qc[NR] = $4; pc[NR] = $5; r[NR] = $6; per[NR] = $7 }
    END {
        printf "\n%8s  %12s  %12s  %11s  %11s  %6s  %8s\n", "values", "zembu wall s",
            "plain wall s", "zembu cpu s", "plain cpu s", "ratio", "us/value"
        for (i = 1; i <= NR; i++)
            printf "%8d  %12.3f  %12.3f  %11.3f  %11.3f  %6.2f  %8.2f\n",
                n[i], qw[i], pw[i], qc[i], pc[i], r[i], per[i]
        print "\nzembu: the document of \\qov values; plain: the same document with the numbers"
        print "written in.  Times: the fastest run of pdflatex.  ratio: zembu over plain, CPU time;"
        print "us/value: the CPU time that the values add to the plain document, in microseconds"
        print "per value; both the median over pairs of runs."
        miss = 0
        for (i = 1; i <= NR; i++) if (n[i] == 16000) {
            ok = r[i] <= 1.5; miss += !ok
            printf "%-4s  ratio at 16000 values %.2f (limit 1.5)\n", ok ? "ok" : "MISS", r[i]
        }
        if (NR > 1) {
            a = NR - 1; b = NR
            ok = per[b] <= 2 * per[a]; miss += !ok
            printf "%-4s  time per value at %d values %.2f us, at %d values %.2f us (limit twice)\n",
                ok ? "ok" : "MISS", n[b], per[b], n[a], per[a]
        }
        exit (check && miss) ? 1 : 0
    }'
