# A pendulum lab report with uncertainties, the example of the writer's
# guide: g from L and T, correlations through shared inputs (L - L, L*L),
# sqrt, a sum and a plain value beside them, in text and in mathematics;
# the display codes on a value with its uncertainty. Without siunitx the
# pair prints as 9.802 ± 0.052; with [siunitx] it goes through \num, so that
# siunitx's uncertainty modes apply (9.802(52) by default, separate on
# request) and its rule for a zero uncertainty (left out, unless retained).
needs_sty siunitx
run_zembu paper
run_latex paper || return
expect_packed paper 'L=0.7500±0.0020m' 'T=1.7380±0.0040s' '=9.802±0.052m/s2' 'of0.5%' \
  'L−L=0.00±0.00' 'L2=0.5625±0.0030' 'L=0.8660±0.0012' 'L+T=2.4880±0.0045' 'ever:2.50.' \
  'dec[9.802±0.052]' 'sci[(9.802±0.052)×100]' 'sig[9.8±0.1]' 'auto[(6.67430±0.00015)×10−11]' \
  'big[1230±570]' 'text[0.5625±0.0030]' 'val[9.8022]'
forbid_text paper '??' '+-' 'e-11'
expect_no_warning paper
[ -s zembu-paper.out ] && grep -q warning zembu-paper.out && fail "zembu warned: $(cat zembu-paper.out)"
# the example is the guide's, line for line
sed -n '/^\\qovf{L = 0.7500/,/^a plain value/p' paper.tex >example.tex
[ "$(wc -l <example.tex)" -gt 6 ] || fail "the example was not found in paper.tex"
while IFS= read -r line; do
  grep -qxF -- "$line" "$srcdir/docs/latex.md" || fail "docs/latex.md lacks the line: $line"
done <example.tex

run_zembu si
run_latex si || return
expect_packed si 'L=0.7500(20)m' 'T=1.7380(40)s' '=9.802(52)m/s2' '0.5%.' 'L−L=0.00,' \
  'L2=0.5625(30)' 'L=0.8660(12)' 'L+T=2.4880(45)' 'ever:2.50.' \
  'dec[9.802(52)]' 'sci[9.802(52)]' 'sig[9.8(1)]' 'auto[6.67430(15)×10−11]' 'big[1230(570)]' \
  'text[0.5625(30)]' 'val[9.8022]' 'sep[9.802±0.052]' 'zero[0.00]' 'kept[0.00(0)]'
forbid_text si '??' '+-'
expect_no_warning si
