# No paper.qov: every value is a placeholder, and one warning at the end names
# the command to run. zembu has not run.
run_latex paper || return
count_text paper '??' 13
expect_packed paper main1[??] input1[??] ch1a[??] 'float[??]' back[??]
grep -qx 'No file paper.qov.' paper.log || fail "no 'No file paper.qov.' in the log"
expect_warning paper "File \`paper.qov' not found" \
  'There were missing values (13 of 13 shown as ??)' \
  "Run \`zembu paper' and then LaTeX again"
# and each ?? is named with its input line, in the file it stands in
expect_line_warnings paper \
  'This value is missing: it is shown as ?? on input line 8.' \
  'This value is missing: it is shown as ?? on input line 8.' \
  'This value is missing: it is shown as ?? on input line 9.' \
  'This value is missing: it is shown as ?? on input line 1.' \
  'This value is missing: it is shown as ?? on input line 1.' \
  'This value is missing: it is shown as ?? on input line 11.' \
  'This value is missing: it is shown as ?? on input line 2.' \
  'This value is missing: it is shown as ?? on input line 2.' \
  'This value is missing: it is shown as ?? on input line 4.' \
  'This value is missing: it is shown as ?? on input line 6.' \
  'This value is missing: it is shown as ?? on input line 6.' \
  'This value is missing: it is shown as ?? on input line 13.' \
  'This value is missing: it is shown as ?? on input line 13.'
# the summing-up warning is the last word of the run, after the last page
tail -n 30 paper.log | grep -q '^Package zembu Warning' || fail "the warning is not at the end of the log"

# Once zembu has run, the same document typesets cleanly.
run_zembu paper
run_latex paper || return
forbid_text paper '??'
expect_no_warning paper
