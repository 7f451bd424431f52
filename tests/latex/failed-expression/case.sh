# An expression that zembu reports as failed (result -1): the run writes
# everything, with a failed value line in its place, and ends with status 1.
# The package shows that value as a bold ?? with a warning that names the
# input line, and every later value stays in its place.
run_zembu paper 1
grep -q 'Error in expression 2' zembu-paper.out || fail "zembu did not report expression 2"
grep -qxF '\def\@qov@tmp{\@qov@failed}\or%' paper.qov || fail "paper.qov has no failed value line"
run_latex paper || return
expect_words paper one[2.50] bad[??] three[4.00] four[10.00]
count_text paper '??' 1
# one warning, at the failed value; the counts agree, so no end-of-run warning
w=$(zembu_warnings paper)
[ "$(grep -c . <<<"$w")" = 1 ] || fail "paper.log holds other zembu warnings than one: $w"
# (TeX breaks log lines at 79 characters, in the middle of a word too)
tr -d '\n' <paper.log | grep -qF 'Package zembu Warning: zembu could not compute this value: it is shown as ?? on input line 6.' ||
  fail "no warning for the failed value on input line 6: $w"
