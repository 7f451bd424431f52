# zembu stops at an error (status 2 to 4) and leaves its .qov without the
# closing lines. LaTeX typesets every value the file holds and ?? from the
# first one it lacks, and never reads a line that zembu did not finish.

# a failed value, then register 401: status 3 at the fourth value
run_zembu paper 3
grep -q 'fi}' paper.qov && fail "paper.qov is complete; the case needs a broken one"
run_latex paper || return
expect_words paper one[2.50] two[4.00] failed[??] bad[??] four[??]
expect_warning paper "\`paper.qov' is incomplete: zembu stopped with an error" \
  'There were missing values (2 of 5 shown as ??)' \
  "The first value that \`paper.qov' lacks is on input line 5 of \`paper.tex'" \
  "Run \`zembu paper' and then LaTeX again"
end_warnings paper | grep -qF 'out of step' && fail "an incomplete file is called out of step"
expect_line_warnings paper \
  'zembu could not compute this value: it is shown as ?? on input line 4.' \
  'This value is missing: it is shown as ?? on input line 5.' \
  'This value is missing: it is shown as ?? on input line 6.'

# an \include of a file that does not exist: status 2 there
run_zembu include 2
run_latex include || return
expect_words include before[1] after[??]
expect_warning include "\`include.qov' is incomplete: zembu stopped with an error" \
  'There were missing values (1 of 2 shown as ??)' \
  "The first value that \`include.qov' lacks is on input line 6 of \`include.tex'"

# a file cut in the middle of a value line, as a killed run leaves it: the
# half line is never read, the values before it are
run_zembu cut
sed -n '1,/qov@tmp{2}/p' cut.qov >cut.cut
printf '%s' '\def\@qov@tmp{3.2' >>cut.cut && mv cut.cut cut.qov
run_latex cut || return
expect_words cut one[1] two[2] three[??]
expect_warning cut "\`cut.qov' is incomplete: zembu stopped with an error" \
  'There were missing values (1 of 3 shown as ??)'

# cut before its first value line: no value at all
head -n 4 cut.qov >cut.cut && mv cut.cut cut.qov
run_latex cut || return
expect_words cut one[??] two[??] three[??]
expect_warning cut "\`cut.qov' is incomplete: zembu stopped with an error" \
  'There were missing values (3 of 3 shown as ??)'
