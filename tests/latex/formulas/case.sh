# Formulas beside expressions, in amsmath's align (measured once before it is
# typeset) and in a tabularx body (typeset in trial passes, read three times
# by zembu with the names restored), each value in its place.
run_zembu paper
run_latex paper || return
expect_packed paper 'before[9.802]' 'reg[2.5]' 'g=[9.80]' 'T=[1.738]' 'r=[2.50]' 't[1]' 'mid[5]' \
  'c1[2]' 'c2[20]' 'c3[5]' 'c4[5.0]' 'after[2]' 'reg[5]'
# a minus sign in text mode is a hyphen
expect_packed paper 'end[-4]'
forbid_text paper '??'
expect_no_warning paper
