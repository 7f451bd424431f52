# cmake --install puts the program, the package and the man page in their
# places under a prefix, and the example typesets against what was installed.
needs "${CMAKE_COMMAND:-cmake}"
prefix=$PWD/prefix
if ! "${CMAKE_COMMAND:-cmake}" --install "$builddir" --prefix "$prefix" >install.out 2>&1; then
  fail "cmake --install failed"
  cat install.out
  return
fi
for f in bin/zembu share/texmf/tex/latex/zembu/zembu.sty share/man/man1/zembu.1 \
  share/doc/zembu/latexmkrc; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/zembu" ] || fail "bin/zembu is not executable"

# the installed program and package, and nothing from the source tree
zembu=$prefix/bin/zembu
export TEXINPUTS="$prefix/share/texmf/tex/latex/zembu:"
cp "$srcdir/examples/paper.tex" "$srcdir/examples/chapter.tex" .
run_zembu paper
run_latex paper || return
grep -q "$prefix/share/texmf/tex/latex/zembu/zembu.sty" paper.log ||
  fail "pdflatex did not load the installed zembu.sty"
expect_packed paper 'The sides are 3.5 m and 1.25 m, so the area is 4.375 m2 and the diagonal 3.72 m.'
expect_packed paper 'A circle of diameter 3.72 m has the circumference 11.68 m'
forbid_text paper '??'
expect_no_warning paper

# the installed man page renders
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$prefix/share/man/man1/zembu.1" 2>&1 | grep -q '^EXIT STATUS$' ||
    fail "the installed man page does not render"
fi

# the guide for texdoc, where it was typeset
if [ -f "$builddir/latex/guide/zembu.pdf" ]; then
  [ -f "$prefix/share/texmf/doc/latex/zembu/zembu.pdf" ] || fail "the guide is not installed"
fi

# under the home folder, the package goes to the user's own TeX tree, where
# TeX finds it with no setup at all, and texdoc finds the guide
if command -v kpsewhich >/dev/null; then
  home=$PWD/home
  mkdir -p "$home"
  if ! HOME=$home "${CMAKE_COMMAND:-cmake}" --install "$builddir" --prefix "$home/.local" >install.out 2>&1; then
    fail "cmake --install under the home folder failed"
    cat install.out
    return
  fi
  found=$(cd / && HOME=$home TEXINPUTS= kpsewhich zembu.sty)
  [ "$found" = "$home/texmf/tex/latex/zembu/zembu.sty" ] ||
    fail "kpsewhich finds '$found', not the package in the home tree"
  if [ -f "$builddir/latex/guide/zembu.pdf" ] && command -v texdoc >/dev/null; then
    HOME=$home texdoc -l -M zembu 2>/dev/null | grep -q "$home/texmf/doc/latex/zembu/zembu.pdf" ||
      fail "texdoc does not find the guide in the home tree"
  fi
fi
