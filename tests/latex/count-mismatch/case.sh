# The document takes a number of values that differs from the number of value
# lines: the end-of-run check says so.

# an expression that zembu reports as an error (result -1): one value short
run_zembu paper
grep -q 'Error in expression 2' zembu-paper.out || fail "zembu did not report expression 2"
run_latex paper || return
expect_words paper one[2.50] bad[4.00] three[??]
expect_warning paper "The document took 3 values, but \`paper.qov' holds 2: values may be out of step" \
  'An expression that zembu reported as an error leaves no value and shifts all later ones; so does \includeonly with one chapter name inside another' \
  'There were missing values (1 of 3 shown as ??)'

# \includeonly{ch10}: zembu reads ch1 as well, LaTeX does not: one value too many
run_zembu book
run_latex book || return
expect_words book main[1] ch10[5]
forbid_text book '??'
expect_warning book "The document took 3 values, but \`book.qov' holds 4"
