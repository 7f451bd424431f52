# \usepackage[siunitx]{zembu}: every value that is a number goes through
# siunitx's \num, so \sisetup sets a decimal comma, digit groups and the
# exponent's product sign; Inf, NaN and a failed value typeset without an
# error, and an empty value stays empty.
needs_sty siunitx
run_zembu paper 1
run_latex paper || return
expect_packed paper 'sci[6,63×10−34]' 'sig[1230]' 'half[0,500]' 'fix[2,50]' 'big[299792458]' \
  'neg[−6,6×10−34]' 'reg[−2,5]' 'plain[1234,50]' 'inf[Inf]' 'minf[-Inf]' 'nan[NaN]' 'failed[??]' 'empty[]' \
  'math[E=3,973×10−19]' 'unit[300Mms−1]' 'dot[6,63·10−34]' 'after[6,63×10−34]'
# the digits of 299792458 in groups of three
expect_words paper 'big[299 792 458]'
forbid_text paper 'e-34' '.'
count_text paper '??' 1
expect_line_warnings paper 'zembu could not compute this value: it is shown as ?? on input line 10.'
