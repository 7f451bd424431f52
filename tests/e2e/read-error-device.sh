#!/usr/bin/env bash
# zembu on a disk that fails in the middle of a file: the file system lies on
# a loop device that is cut short after it is mounted, so the file's first
# 128 KiB read well and the next read fails with EIO, as on a damaged disk.
# A read error is never taken for the end of the file: inside a verbatim body
# it is no unclosed environment (status 4), inside a \qov argument no missing
# brace (status 3); the run ends with "could not read", status 2.
#
#   read-error-device.sh ZEMBU
# Needs root, a free loop device and ext2; skipped (status 77) where the
# machine has none of them to give.
set -u
zembu=$(realpath "$1")
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "loop devices need root"
for tool in losetup mount umount mkfs.ext2 debugfs; do
  command -v "$tool" >/dev/null || skip "no $tool"
done
grep -qw ext2 /proc/filesystems || skip "the kernel has no ext2"

work=$(mktemp -d)
dev=""
cleanup() {
  if [ -n "$dev" ]; then
    umount "$work/mnt" 2>/dev/null
    losetup -d "$dev" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
mkdir mnt

good=131072 # bytes of the file that read well: 32 blocks of 4 KiB
# Puts the file DOC on a new ext2 image as NAME, mounts it at mnt, and cuts
# the device just before the file's byte $good.
brokendisk() { # DOC NAME
  if [ -n "$dev" ]; then
    umount mnt && losetup -d "$dev" || { echo "cannot release $dev"; exit 1; }
    dev=""
  fi
  rm -f img
  truncate -s 1M img
  mkfs.ext2 -q -F -b 4096 img >/dev/null 2>&1 || skip "mkfs.ext2 fails"
  debugfs -w -R "write $1 $2" img >/dev/null 2>&1 || skip "debugfs cannot write"
  local before cut
  before=$(debugfs -R "bmap $2 $((good / 4096 - 1))" img 2>/dev/null)
  cut=$(debugfs -R "bmap $2 $((good / 4096))" img 2>/dev/null)
  [[ $before =~ ^[0-9]+$ && $cut =~ ^[0-9]+$ && $before -lt $cut ]] || skip "unexpected block layout"
  dev=$(losetup -f --show img 2>/dev/null) || { dev=""; skip "no free loop device"; }
  mount -o ro "$dev" mnt 2>/dev/null || skip "cannot mount ext2 from a loop device"
  truncate -s $((cut * 4096)) img
  losetup -c "$dev" || skip "cannot change the size of a loop device"
}

fail=0
# Runs zembu on paper.tex in the work folder; compares the status, the end
# of the console and standard error.
check() { # CASE CONSOLE-END STDERR
  rm -f paper.qog paper.qov
  "$zembu" paper </dev/null >stdout 2>stderr
  local status=$?
  if [ $status != 2 ]; then echo "$1: status $status, not 2"; fail=1; fi
  if [ "$(tail -c ${#2} stdout; echo .)" != "$2." ]; then
    echo "$1: the console does not end in $(printf %q "$2"):"; tail -3 stdout; fail=1
  fi
  if [ "$(cat stderr)" != "$3" ]; then
    echo "$1: standard error is not $(printf %q "$3"):"; head -5 stderr; fail=1
  fi
  if grep -q 'end of file' paper.qog; then
    echo "$1: the log tells an end of file:"; grep 'end of file' paper.qog; fail=1
  fi
}

pad() { head -c "$1" /dev/zero | tr '\0' x; }
io='Input/output error'

# A verbatim body across the damage.
{ printf '\\usepackage{zembu}\\qov{1:1>}\\begin{verbatim}\n'; pad $((2 * good)); printf '\n\\end{verbatim}\n'; } >doc
brokendisk doc paper.tex
ln -sf mnt/paper.tex paper.tex
check "verbatim body" $'\n> Error:   could not read texfile \'paper.tex\' \n' \
  "paper.tex: error: cannot read the file to its end: $io"

# A \qov argument whose text ends where the damage begins.
head='\usepackage{zembu}\qov{1:1>}'
tail='\qov{2:'
{ printf '%s' "$head"; pad $((good - ${#head} - ${#tail})); printf '%s2>}\n' "$tail"; } >doc
brokendisk doc paper.tex
check "qov argument" $'.\n> Error:   could not read texfile \'paper.tex\' \n' \
  "paper.tex: error: cannot read the file to its end: $io"
if [ "$(grep -c 'qov@tmp{' paper.qov)" != 1 ]; then echo "qov argument: the value line of the first expression is lost"; fail=1; fi

# A verbatim body in an input file, the main file on a sound disk.
{ printf '\\begin{verbatim}\n'; pad $((2 * good)); printf '\n\\end{verbatim}\n'; } >doc
brokendisk doc ch.tex
rm -f paper.tex
printf '\\usepackage{zembu}\n\\input{mnt/ch.tex}\n\\qov{1:1>}\n' >paper.tex
check "input file" $'\n> Error:   could not read inputfile \'mnt/ch.tex\' \n' \
  "mnt/ch.tex: error: cannot read the file to its end: $io"

[ $fail = 0 ] && echo "read error on a damaged disk: ok"
exit $fail
