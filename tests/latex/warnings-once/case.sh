# Each ?? is named once, with its input line, where LaTeX typesets the same
# value more than once: tabularx's trial passes (which swallow every \write),
# a caption wider than a line (typeset twice), amsmath's measuring and the
# four copies of \text. First without paper.qov (missing values), then with
# values that zembu could not compute.
run_latex paper || return
expect_line_warnings paper \
  'This value is missing: it is shown as ?? on input line 6.' \
  'This value is missing: it is shown as ?? on input line 10.' \
  'This value is missing: it is shown as ?? on input line 10.' \
  'This value is missing: it is shown as ?? on input line 10.' \
  'This value is missing: it is shown as ?? on input line 12.' \
  'This value is missing: it is shown as ?? on input line 16.' \
  'This value is missing: it is shown as ?? on input line 16.' \
  'This value is missing: it is shown as ?? on input line 17.'
# the table takes trial passes, or the case does not test what it claims
[ "$(grep -c '^(tabularx) *[0-9.]*pt' paper.log)" -ge 2 ] || fail "tabularx made fewer than two trial passes"

run_zembu paper 1
run_latex paper || return
expect_packed paper 't[??]' 'x[2.5]' 'y[??]' 'c[??]' 'a=[??]' 'b[??]' 'end[2.5]'
f='zembu could not compute this value: it is shown as ??'
expect_line_warnings paper "$f on input line 10." "$f on input line 10." \
  "$f on input line 12." "$f on input line 16." "$f on input line 16."
[ -z "$(end_warnings paper)" ] || fail "a warning at the end of the run: $(end_warnings paper)"
