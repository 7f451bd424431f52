#!/usr/bin/env bash
# Benchmark release zembu on synthetic documents and print one table.
#
#   bench/run.sh            1 MB, 32 MB usual and dense, 256 MB usual, tiny
#   bench/run.sh --quick    no 256 MB document, fewer runs
#
# For each document: median wall time over several runs, MB/s, evaluations
# per second, peak resident memory, and two ratios, each to a yardstick timed
# in the same loop (they alternate with zembu run by run): to `grep -c 'qov{'`
# on the same file, and to an input/output floor, `cat` reading the document
# and `dd` writing two files of the sizes of zembu's log and output file.
# Then the start-up cost on a tiny document against a small C program that
# reads it and writes two small files, and the per-expression cost of the
# evaluator plus the number text from bench_calc.
#
# Targets (--check): usual 32 MB document at most 3.0 x grep; dense 32 MB
# document at most 4.0 x the input/output floor; tiny document at most
# 2.0 x the C program; peak resident memory under 8 MiB on every document.
#
# Everything goes to bench/out/ (or --out DIR): the release build, the
# documents (kept between runs and made again only when gendoc.py changes),
# and results.tsv with every single timing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=$here/out
quick=0
runs=
seed=1
check=0
skip_calc=0

usage() {
    cat <<'EOF'
usage: bench/run.sh [--quick] [--runs N] [--seed N] [--out DIR] [--no-calc] [--check]
  --quick    skip the 256 MB document and run each document 3 times
  --runs N   timed runs per document (default 9 for 1 MB, 7 for 32 MB, 5 for 256 MB)
  --seed N   generator seed (default 1)
  --out DIR  work folder (default bench/out)
  --no-calc  do not build or run the Google Benchmark binary
  --check    exit with status 1 when a target is missed
EOF
}

while [ $# -gt 0 ]; do
    case $1 in
        --quick) quick=1 ;;
        --runs) runs=$2; shift ;;
        --seed) seed=$2; shift ;;
        --out) out=$2; shift ;;
        --no-calc) skip_calc=1 ;;
        --check) check=1 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
    shift
done
case ${runs:-5} in ''|*[!0-9]*|0) echo "run.sh: --runs needs a positive number" >&2; exit 2 ;; esac

mkdir -p "$out"
out=$(cd "$out" && pwd)
build=$out/build-release
docs=$out/docs
mkdir -p "$docs"

say() { printf '%s\n' "$*" >&2; }

# Debian packages that the script can bring in when it runs as root.
apt_install() {
    [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null || return 1
    say "installing $* ..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null 2>&1 ||
        { DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null 2>&1 &&
          DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null 2>&1; }
}

python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)

if [ ! -x /usr/bin/time ]; then
    apt_install time || { say "run.sh: /usr/bin/time (GNU time) is needed for the memory column"; exit 1; }
fi
if ! command -v hyperfine >/dev/null; then
    apt_install hyperfine || say "hyperfine not available: timing the start-up with a shell loop"
fi
have_hyperfine=0
command -v hyperfine >/dev/null && have_hyperfine=1

calc=1
if [ $skip_calc = 1 ]; then
    calc=0
elif [ ! -e /usr/include/benchmark/benchmark.h ] && ! apt_install libbenchmark-dev; then
    say "Google Benchmark not available: skipping bench_calc"
    calc=0
fi

# --- build ------------------------------------------------------------------
say "building release zembu in $build ..."
bench_opt=OFF
[ $calc = 1 ] && bench_opt=ON
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEMBU_TESTS=OFF \
    -DZEMBU_BENCH=$bench_opt >"$out/cmake.log" 2>&1 ||
    { cat "$out/cmake.log" >&2; exit 1; }
targets=(zembu)
[ $calc = 1 ] && targets+=(bench_calc)
cmake --build "$build" -j2 --target "${targets[@]}" >"$out/build.log" 2>&1 ||
    { tail -40 "$out/build.log" >&2; exit 1; }
zembu=$build/zembu
"${CC:-cc}" -O2 -std=c11 "$here/tinyio.c" -o "$build/tinyio"

# --- documents --------------------------------------------------------------
# name size density runs
plan=(
    "usual-1M 1M 200 ${runs:-9}"
    "usual-32M 32M 200 ${runs:-7}"
    "dense-32M 32M 30 ${runs:-7}"
)
if [ $quick = 1 ]; then
    plan=("usual-1M 1M 200 ${runs:-3}" "usual-32M 32M 200 ${runs:-3}" "dense-32M 32M 30 ${runs:-3}")
else
    plan+=("usual-256M 256M 200 ${runs:-5}")
fi

gendoc() {  # name size density
    local doc=$docs/$1-s$seed.tex
    if [ ! -s "$doc" ] || [ ! -s "${doc%.tex}.json" ] || [ "$here/gendoc.py" -nt "$doc" ]; then
        say "generating $1 ..."
        "$python" "$here/gendoc.py" --size "$2" --density "$3" --seed "$seed" -o "$doc"
    fi
    printf '%s\n' "$doc"
}
tiny=$docs/tiny.tex
"$python" "$here/gendoc.py" --tiny -o "$tiny"

meta() { "$python" -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1" "$2"; }
usec() { local t=${1//[.,]/}; printf '%s' "$((10#$t))"; }

# One run of zembu as the program is used: console to /dev/null, no input.
# Checks the exit status and that the output file holds one value line per
# evaluation, so that a broken build or document cannot pass for a fast one.
validate() {  # doc
    local doc=$1 rc=0 lines want
    "$zembu" "$doc" >/dev/null </dev/null || rc=$?
    if [ $rc != 0 ]; then
        say "run.sh: zembu exited with status $rc on $doc"
        return 1
    fi
    want=$(meta "${doc%.tex}.json" evaluations)
    lines=$(grep -c '^\\def\\@qov@tmp{' "${doc%.tex}.qov" || true)
    if [ "$lines" != "$want" ]; then
        say "run.sh: $doc: $lines value lines in the output file, $want evaluations expected"
        return 1
    fi
    if grep -q -i -E '@tmp\{-?(inf|nan)' "${doc%.tex}.qov"; then
        say "run.sh: $doc: a value line holds no finite number"
        return 1
    fi
}

results=$out/results.tsv
printf 'doc\tbytes\tevaluations\trun\tzembu_us\tzembu_maxrss_kb\tzembu_cpu_s\tgrep_us\tgrep_maxrss_kb\tgrep_cpu_s\tfloor_us\n' >"$results"

# The input/output floor: cat reads the document, and dd writes two files of
# the sizes of zembu's log and output file (zeros, a megabyte per write),
# fresh files as for zembu.
floor() {  # doc logbytes outbytes
    rm -f "$out/floor.qog" "$out/floor.qov"
    cat "$1" >/dev/null
    dd if=/dev/zero of="$out/floor.qog" bs=1M count="$2" iflag=count_bytes status=none
    dd if=/dev/zero of="$out/floor.qov" bs=1M count="$3" iflag=count_bytes status=none
}

# zembu and its yardsticks alternate run by run (grep and the floor first on
# odd runs, after zembu on even runs), so a slow moment of the machine hits
# them all.  grep writes to a pipe: GNU grep stops at the first match when its
# output is /dev/null.
measure() {  # name doc runs
    local name=$1 doc=$2 n=$3 i t0 t1 zt gt ft zm gm bytes evals logbytes outbytes
    bytes=$(meta "${doc%.tex}.json" bytes)
    evals=$(meta "${doc%.tex}.json" evaluations)
    say "measuring $name ($n runs) ..."
    validate "$doc"
    logbytes=$(stat -c %s "${doc%.tex}.qog")
    outbytes=$(stat -c %s "${doc%.tex}.qov")
    grep -c 'qov{' "$doc" | cat >/dev/null     # warm the page cache for grep too
    for ((i = 1; i <= n; i++)); do
        if ((i % 2)); then
            t0=$EPOCHREALTIME
            /usr/bin/time -f '%M %U %S' -o "$out/grep.mem" grep -c 'qov{' "$doc" | cat >/dev/null
            t1=$EPOCHREALTIME
            gt=$(($(usec "$t1") - $(usec "$t0")))
            t0=$EPOCHREALTIME
            floor "$doc" "$logbytes" "$outbytes"
            t1=$EPOCHREALTIME
            ft=$(($(usec "$t1") - $(usec "$t0")))
        fi
        # Fresh output files: ext4 flushes a file that was emptied by its
        # opening and written again when it is closed, so a run over the
        # outputs of the previous run waits for the disk.
        rm -f "${doc%.tex}.qog" "${doc%.tex}.qov"
        t0=$EPOCHREALTIME
        /usr/bin/time -f '%M %U %S' -o "$out/zembu.mem" "$zembu" "$doc" >/dev/null </dev/null
        t1=$EPOCHREALTIME
        zt=$(($(usec "$t1") - $(usec "$t0")))
        if ! ((i % 2)); then
            t0=$EPOCHREALTIME
            floor "$doc" "$logbytes" "$outbytes"
            t1=$EPOCHREALTIME
            ft=$(($(usec "$t1") - $(usec "$t0")))
            t0=$EPOCHREALTIME
            /usr/bin/time -f '%M %U %S' -o "$out/grep.mem" grep -c 'qov{' "$doc" | cat >/dev/null
            t1=$EPOCHREALTIME
            gt=$(($(usec "$t1") - $(usec "$t0")))
        fi
        read -r zm zu zs < <(tail -n 1 "$out/zembu.mem")
        read -r gm gu gs < <(tail -n 1 "$out/grep.mem")
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$bytes" "$evals" "$i" \
            "$zt" "$zm" "$zu+$zs" "$gt" "$gm" "$gu+$gs" "$ft" >>"$results"
    done
    rm -f "$out/floor.qog" "$out/floor.qov"
}

for entry in "${plan[@]}"; do
    read -r name size density n <<<"$entry"
    doc=$(gendoc "$name" "$size" "$density")
    measure "$name" "$doc" "$n"
done

# --- start-up ---------------------------------------------------------------
say "measuring start-up on a tiny document ..."
validate "$tiny"
startup=$out/startup.tsv
/usr/bin/time -f '%M %U %S' -o "$out/zembu.mem" "$zembu" "$tiny" >/dev/null </dev/null
read -r tiny_rss _ < <(tail -n 1 "$out/zembu.mem")
# Both write fresh files on every run, as zembu does on the large documents.
tinyfiles=("${tiny%.tex}.qog" "${tiny%.tex}.qov" "$out/tinyio.1" "$out/tinyio.2")
tinyio=("$build/tinyio" "$tiny" "$out/tinyio.1" "$out/tinyio.2")
if [ $have_hyperfine = 1 ]; then
    hyperfine -N --style none --warmup 20 --runs 300 --prepare "rm -f ${tinyfiles[*]}" \
        --export-json "$out/startup.json" "${tinyio[*]}" "$zembu $tiny" >/dev/null 2>&1
    "$python" - "$out/startup.json" >"$startup" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%d\t%d" % (r[0]["median"] * 1e6, r[1]["median"] * 1e6))
EOF
else
    ts=() zs=()
    for ((i = 0; i < 200; i++)); do
        rm -f "${tinyfiles[@]}"
        t0=$EPOCHREALTIME; "${tinyio[@]}" >/dev/null; t1=$EPOCHREALTIME
        ts+=($(($(usec "$t1") - $(usec "$t0"))))
        t0=$EPOCHREALTIME; "$zembu" "$tiny" >/dev/null </dev/null; t1=$EPOCHREALTIME
        zs+=($(($(usec "$t1") - $(usec "$t0"))))
    done
    med() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }
    printf '%s\t%s\n' "$(med "${ts[@]}")" "$(med "${zs[@]}")" >"$startup"
fi
printf '%s\n' "$tiny_rss" >>"$startup"

# --- evaluator and number text ------------------------------------------------
calcjson=
if [ $calc = 1 ]; then
    say "running bench_calc ..."
    calcjson=$out/bench_calc.json
    "$build/bench_calc" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.5 --benchmark_out="$calcjson" --benchmark_out_format=json \
        >"$out/bench_calc.txt" 2>&1
fi

# --- table ------------------------------------------------------------------
status=0
"$python" "$here/report.py" --results "$results" --startup "$startup" \
    ${calcjson:+--calc "$calcjson"} --hyperfine $have_hyperfine || status=$?
if [ $check = 1 ]; then
    exit $status
fi
exit 0
