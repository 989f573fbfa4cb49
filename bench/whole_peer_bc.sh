#!/bin/sh
# GNU bc as a whole process on the batch files (with the shell around it):
# reads CONFIG.INI (line 2, the places) and input.txt, computes, writes
# output.txt (temporary file, flushed, renamed) and empties input.txt. Used by
# run_batch_bench.sh.
places=$(sed -n '2{s/\r$//;p;q}' CONFIG.INI)
{ IFS= read -r a; IFS= read -r op; IFS= read -r b; } <input.txt
a=$(printf '%s' "$a" | tr -d '\r' | tr , .)
op=$(printf '%s' "$op" | cut -c1)
b=$(printf '%s' "$b" | tr -d '\r' | tr , .)
case $op in
  r) expr="scale=$places; sqrt($a)" ;;
  '\') expr="scale=0; ($a)/($b)" ;;
  '|') expr="scale=0; ($a)%($b)" ;;
  '/') expr="scale=$places; ($a)/($b)" ;;
  *) expr="($a)$op($b)" ;;
esac
printf '%s\n' "$expr" | BC_LINE_LENGTH=0 bc | tr . , | sed 's/$/\r/' >.output.txt.tmp
sync -d .output.txt.tmp
mv .output.txt.tmp output.txt
: >input.txt
