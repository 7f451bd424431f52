#!/usr/bin/env bash
# The man page renders through groff and man without a single warning.
#   manpage.sh PAGE
set -u
page=$1
command -v groff >/dev/null || { echo "SKIP: groff not found"; exit 77; }
status=0
warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
if [ -n "$warnings" ]; then echo "FAIL: groff -ww warns:"; echo "$warnings"; status=1; fi
if command -v man >/dev/null; then
  out=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
  if [ -n "$out" ]; then echo "FAIL: man -l warns:"; echo "$out"; status=1; fi
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "EXPRESSION LANGUAGE" "THE LATEX SIDE" FILES "EXIT STATUS"; do
    grep -q "^$section\$" <<<"$text" || { echo "FAIL: no section $section"; status=1; }
  done
fi
[ "$status" = 0 ] && echo "PASS manpage"
exit "$status"
