# The display codes of formulas, typeset in text and in mathematics (an
# exponent as x 10 with the exponent raised), floor, ceil, degrees and
# statistics, formulas over several lines with comments (one of them longer
# than the 255 characters that a formula once held), blanks inside the
# display codes, the exact cut above 2^53, and the warnings for values whose
# text hides them, each on its line.
run_zembu paper
run_latex paper || return
expect_packed paper 'sci[6.63×10−34]' 'na[6.02×1023]' 'hc[1.9864×10−25]' 'zero[0.00×100]' \
  'sig[1230]' 'nas[6.022×1023]' 'half[0.500]' 'small[1.23×10−5]' \
  'blank[6.63]' 'blank2[6.6×10−34]' 'E=3.734×10−19' 'N=6.02×1023' 'math[−6.63×10−34]' \
  'floor[-3]' 'ceil[-2]' 'deg[0.500]' 'sum[6.5]' 'mean[9.808]' 'sd[0.017]' \
  'cut1[999999999999.00000000]' 'cut2[999999999999.00000000]' 'cut3[-4495073145951784.5]' 'cut4[2.67]' \
  'hid[0.00]' 'noise[602214075999999987023872]' 'reg[0.00]' 'inf[Inf]' 'nan[NaN]' 'end[2]' 'long[9.820]'
forbid_text paper '??' 'e-34' '>'
expect_no_warning paper
# zembu's warnings, at the line and the column of each
for w in \
  'paper.tex:21:25: warning: the value prints as '"'"'999999999999.00000000'"'" \
  'paper.tex:21:36: warning: register 7 prints as' \
  'paper.tex:24:5: warning: the value 6.62607e-34 prints as '"'"'0.00'"'" \
  'paper.tex:24:30: warning: the value prints as '"'"'602214075999999987023872'"'" \
  'paper.tex:24:40: warning: register 5 holds 6.62607e-34' \
  'paper.tex:25:11: warning: the number '"'"'1e400'"'"' is too large' \
  'paper.tex:25:29: warning: the number '"'"'1e309'"'"' is too large'; do
  grep -qF -- "$w" zembu-paper.out || fail "zembu did not warn: $w"
done
[ "$(grep -c ': warning: ' zembu-paper.out)" = 7 ] || fail "zembu warned other than 7 times: $(cat zembu-paper.out)"
