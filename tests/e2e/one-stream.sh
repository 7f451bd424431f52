#!/usr/bin/env bash
# zembu with standard output and standard error in one file, pipe or
# terminal (2>&1, as latexmk and editors run it): every message starts a line
# of its own, where an editor finds it, and the console's bytes are those of
# a run that keeps the two apart. On a terminal zembu also says why it waits
# after an error.
#
#   one-stream.sh ZEMBU
set -u
zembu=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0

# Messages in the middle of the progress line, after an include's lines,
# and the closing line.
printf '%s\n' '\usepackage{zembu}' '\qov{1:2=}\qov{1:2:/=3>} \qov{*>} \qov{1:>}' '\include{ch1}' \
  '\qovf{x = 1/0} \qov{1:>.12}' >paper.tex
printf '%s\n' '\qov{*>}\qov{1:>}' >ch1.tex

"$zembu" paper </dev/null >out 2>err
apart=$?
"$zembu" paper </dev/null >both 2>&1
merged=$?
"$zembu" paper </dev/null 2>&1 | cat >piped
[ "$apart" = 1 ] && [ "$merged" = 1 ] || { echo "statuses $apart and $merged, not 1"; fail=1; }
cmp -s both piped || { echo "a pipe gets other bytes than a file:"; diff both piped | head; fail=1; }
grep -q ': error: ' err && grep -q ': warning: ' err || { echo "the document gives no errors and warnings"; fail=1; }

# Every line of standard error stands whole, on a line of its own, in the
# merged text, in order; taking them out, and the line ends put before them
# where the console's line was open, leaves the console's bytes.
python3 - out err both <<'EOF_PY' || fail=1
import sys
out, err, both = (open(f, 'rb').read() for f in sys.argv[1:4])
lines = err.splitlines(keepends=True)
# A search over (merged, console, message line) positions: a console line end
# and one put before a message look alike, so each way is tried.
todo, seen, far = [(0, 0, 0)], set(), 0
while todo:
    i, j, k = todo.pop()
    if (i, j, k) in seen:
        continue
    seen.add((i, j, k))
    far = max(far, i)
    if i == len(both) and j == len(out) and k == len(lines):
        break
    if k < len(lines) and (i == 0 or both[i - 1:i] == b'\n') and both.startswith(lines[k], i):
        todo.append((i + len(lines[k]), j, k + 1))
    if (k < len(lines) and both[i:i + 1] == b'\n' and j > 0 and out[j - 1:j] != b'\n'
            and both.startswith(lines[k], i + 1)):
        todo.append((i + 1, j, k))
    if i < len(both) and j < len(out) and both[i] == out[j]:
        todo.append((i + 1, j + 1, k))
else:
    sys.exit('the merged text is not the console with the messages on lines of their own, from byte %d: %r'
             % (far, both[far:far + 60]))
EOF_PY

# A terminal for all three streams: the messages start their lines, and after
# the error zembu says why it waits; Enter ends it. Without a terminal on
# standard input it says nothing of the kind (the other runs above).
printf '%s\n' '\usepackage{zembu}' '\qov{1:>} \qov{401:>}' >bad.tex
python3 - "$zembu" <<'EOF_PY' || fail=1
import os, pty, select, subprocess, sys, time
master, slave = pty.openpty()
p = subprocess.Popen([sys.argv[1], 'bad'], stdin=slave, stdout=slave, stderr=slave)
os.close(slave)
text = b''
deadline = time.time() + 20
while b'press Enter' not in text and time.time() < deadline:
    if not select.select([master], [], [], 1)[0]:
        continue
    try:
        text += os.read(master, 4096)
    except OSError:
        break
os.write(master, b'\n')
try:
    status = p.wait(timeout=20)
except subprocess.TimeoutExpired:
    p.kill()
    sys.exit('no end after Enter')
text = text.replace(b'\r\n', b'\n')
if status != 3:
    sys.exit('status %d after the error, not 3' % status)
if b'\nbad.tex:2:11: error: ' not in text:
    sys.exit('the error does not start a line on the terminal: %r' % text)
if not text.endswith(b'zembu: after an error zembu waits, so that its messages can be read: press Enter\n'):
    sys.exit('no line that says why zembu waits: %r' % text[-200:])
EOF_PY
grep -q 'press Enter' err both && { echo "a run without a terminal says it waits"; fail=1; }

[ $fail = 0 ] && echo "one stream: ok"
exit $fail
