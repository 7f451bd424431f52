# zembu stops at an expression it cannot evaluate (status 3) and leaves
# paper.qov without its closing lines. LaTeX must not choke on that file.
run_zembu paper 3
grep -q 'fi}' paper.qov && fail "paper.qov is complete; the case needs a broken one"
run_latex paper || return
expect_words paper one[??] two[??] bad[??] four[??]
expect_warning paper "\`paper.qov' is incomplete: zembu stopped with an error" \
  'There were missing values (4 of 4 shown as ??)' \
  "Run \`zembu paper' and then LaTeX again"
expect_line_warnings paper \
  'This value is missing: it is shown as ?? on input line 4.' \
  'This value is missing: it is shown as ?? on input line 4.' \
  'This value is missing: it is shown as ?? on input line 4.' \
  'This value is missing: it is shown as ?? on input line 4.'
