# Plain text values and every decimals code, in one document.
run_zembu paper
run_latex paper || return
expect_words paper side1[3.5] side2[1.25] area[4.375] \
  r0[3] r1[2.8] r2[2.78] r3[2.781] r4[2.7812] r5[2.78125] r6[2.781250] \
  r7[2.7812500] r8[2.78125000] r9[2.78] plain[2.78] \
  t0[2] t1[2.7] t2[2.78] t3[2.781] t4[2.7812] t5[2.78125] t6[2.781250] \
  t7[2.7812500] t8[2.78125000] t9[2.78] \
  n1[-2.8] n4[-2.7812] nt1[-2.7] nt4[-2.7812] half[2] small[0.00] \
  inf[Inf] minf[-Inf] exp[33.1155] pow[4.787] \
  'empty[]' reg10[4] after[4.0]
# the expressions themselves are never typeset
forbid_text paper ':>' '??' '99'
expect_no_warning paper
grep -q '^SPACING same' paper.log || fail "an empty value changes the spacing"
