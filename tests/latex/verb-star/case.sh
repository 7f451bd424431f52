# \verb*|...| is the starred form with | as its delimiter, and
# \verbatiminput is another command: neither may swallow the values after it.
run_zembu paper
run_latex paper || return
expect_words paper before[1] mid[2] 'shown[\qov{9:60>}]' after[3] last[4]
# the starred form shows its blank as a visible space
expect_packed paper 'a␣b␣\qov{9:50>}'
forbid_text paper '??' 50] 60]
expect_no_warning paper
