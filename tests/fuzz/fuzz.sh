#!/usr/bin/env bash
# Coverage-guided fuzzing of the whole program with AFL++: the fuzzed input is
# the main file paper.tex, in a folder that also holds the small files the
# corpus includes (files/). The program is built with AddressSanitizer and
# UndefinedBehaviorSanitizer, so any memory fault or undefined behaviour is a
# crash. Starts from the committed corpus.
#
#   fuzz.sh SECONDS WORKDIR
#
# Leaves the build in WORKDIR/build and AFL++'s findings in WORKDIR/out. Fails
# when the fuzzer saved a crash; hangs (runs over 2 seconds) are listed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=$1
work=$(realpath -m "$2")
mkdir -p "$work"

CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S "$root" -B "$work/build" \
  -DZEMBU_SANITIZE=ON -DZEMBU_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/cmake.log"
cmake --build "$work/build" -j2 >>"$work/cmake.log"

rm -rf "$work/run" "$work/out"
cp -a "$here/files" "$work/run"
cd "$work/run"
# AFL++ sets the sanitizer options it needs itself.
unset ASAN_OPTIONS UBSAN_OPTIONS
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
afl-fuzz -V "$seconds" -i "$here/corpus" -o "$work/out" -x "$here/zembu.dict" -t 2000 \
  -f paper.tex -- "$work/build/zembu" paper >"$work/afl.log" 2>&1 || {
  tail -30 "$work/afl.log"
  exit 1
}

stats=$work/out/default/fuzzer_stats
grep -E '^(execs_done|execs_per_sec|corpus_count|bitmap_cvg|saved_crashes|saved_hangs) ' "$stats"
crashes=$(find "$work/out/default/crashes" -type f -name 'id:*' | wc -l)
hangs=$(find "$work/out/default/hangs" -type f -name 'id:*' | wc -l)
[ "$hangs" = 0 ] || echo "hangs saved in $work/out/default/hangs"
if [ "$crashes" != 0 ]; then
  echo "crashes saved in $work/out/default/crashes:"
  ls "$work/out/default/crashes"
  exit 1
fi
