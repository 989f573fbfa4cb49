#!/usr/bin/env bash
# The installed Numelio, as a new user meets it:
#   install_test.sh BUILD_DIR SOURCE_DIR
# installs the build into a temporary prefix, checks the tree, validates the
# desktop entry, the metainfo and the manual page, runs the installed programs
# with fresh home folders from a foreign current folder (batch mode, the window
# showing a help page, two starts at once, every folder error), and checks that
# nothing was written under the prefix.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
id=example.numelio.Numelio

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in desktop-file-validate appstreamcli man readelf; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash scripts/install-deps.sh installs it)"; exit 1; }
done

t=$(mktemp -d)
cleanup() { chmod -R u+w "$t" 2>/dev/null || true; rm -rf "$t"; }
trap cleanup EXIT
prefix="$t/prefix"
foreign="$t/foreign"
mkdir -p "$foreign"

cmake --install "$build" --prefix "$prefix" >/dev/null

# --- The tree -----------------------------------------------------------------
expected=(
  bin/numelio
  libexec/numelio/numelio-gui
  libexec/numelio/numelio-page-trial
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/numelio.1.gz
  share/doc/numelio/copyright
  share/doc/numelio/changelog.gz
  share/lintian/overrides/numelio
  share/numelio/licence.txt
)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
expected+=(share/doc/numelio/screenshots/main-window.png)
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "tree: $f is missing"; done
[ -x "$prefix/bin/numelio" ] && [ -x "$prefix/libexec/numelio/numelio-gui" ] &&
  [ -x "$prefix/libexec/numelio/numelio-page-trial" ] || fail "tree: the programs are not executable"
# Nothing else outside share/numelio, whose help/ and Publ/ are data/'s.
extra=$(cd "$prefix" && find . -type f ! -path './share/numelio/*' | sed 's|^\./||' | sort |
        comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "tree: unexpected files: $extra"
for d in help Publ; do
  diff -r "$source/data/$d" "$prefix/share/numelio/$d" >/dev/null || fail "tree: share/numelio/$d differs from data/$d"
done
for size in 16 48 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" 2>/dev/null | grep -q "$size x $size" ||
    fail "tree: the ${size}px icon is not $size x $size"
done

# The batch program is a static PIE: no interpreter, no shared library, and a
# position-independent image, so its addresses are randomised. (A sanitizer
# build links the sanitizers' shared runtime: there it is only a PIE.)
elf="$prefix/bin/numelio"
if grep -q '^NUMELIO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  { readelf -h "$elf" | grep -q 'Type: *DYN' && readelf -d "$elf" | grep -q 'FLAGS_1.*PIE'; } ||
    fail "bin/numelio is not position-independent: $(readelf -h "$elf" | grep Type:)"
else
  { readelf -h "$elf" | grep -q 'Type: *DYN' && ! readelf -l "$elf" | grep -q INTERP &&
    ! readelf -d "$elf" | grep -q NEEDED && readelf -d "$elf" | grep -q 'FLAGS_1.*PIE'; } ||
    fail "bin/numelio is not a static PIE: $(readelf -h "$elf" | grep Type:) $(readelf -l "$elf" | grep -c INTERP) interpreter(s)"
fi

# --- Desktop entry, metainfo, manual page --------------------------------------
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$t/appstream.log" 2>&1 ||
  { cat "$t/appstream.log"; fail "appstreamcli validate"; }
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
               "$prefix/share/man/man1/numelio.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "manual page warnings: $man_warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/numelio.1.gz" 2>/dev/null | grep -q "WORKING FOLDER" ||
  fail "manual page: no WORKING FOLDER section"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
grep -qx 'Categories=Utility;Calculator;Math;Science;' "$desktop" || fail "desktop entry: categories"
for category in Utility Calculator Math Science; do
  grep -q "<category>$category</category>" "$metainfo" || fail "metainfo: no category $category"
done
# Every translatable key of the desktop entry in Spanish and Portuguese.
for key in $(sed -n 's/^\(Name\|GenericName\|Comment\|Keywords\)=.*/\1/p' "$desktop"); do
  for lang in es pt; do grep -q "^$key\[$lang\]=." "$desktop" || fail "desktop entry: no $key[$lang]"; done
done
# The screenshot the metainfo names is the one shipped, at its size.
shot="$prefix/share/doc/numelio/screenshots/main-window.png"
size=$(sed -n 's/.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*main-window.png<.*/\1 x \2/p' "$metainfo")
[ -n "$size" ] && file "$shot" | grep -q ", $size," || fail "metainfo: screenshot size '$size' is not the shipped one's"
# One release per changelog entry, the newest this version, each with its notes.
changelog_versions=$(zcat "$prefix/share/doc/numelio/changelog.gz" | sed -n 's/^numelio (\([^)]*\)).*/\1/p')
metainfo_versions=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
version=$(sed -n 's/^project(Numelio VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$changelog_versions" = "$metainfo_versions" ] || fail "metainfo releases ($metainfo_versions) are not the changelog's ($changelog_versions)"
[ "$(echo "$changelog_versions" | head -1)" = "$version" ] || fail "changelog: the newest entry is not $version"
[ "$(grep -c '<li>' "$metainfo")" -eq "$(zcat "$prefix/share/doc/numelio/changelog.gz" | grep -c '^  \* ')" ] ||
  fail "metainfo: the release notes are not the changelog's"

# What the prefix holds now; compared again at the end.
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
snapshot >"$t/prefix.before"

# run HOME [ENV...] -- PROGRAM ARGS...: runs from the foreign folder in a clean
# environment (no display unless given); stdout to $t/out, stderr to $t/err.
run() {
  local home=$1; shift
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  status=0
  (cd "$foreign" && timeout 60 env -i PATH="$PATH" HOME="$home" "${env[@]}" "$@" >"$t/out" 2>"$t/err") || status=$?
}
per_user() { echo "$1/.local/share/numelio"; }
# The per-user folder holds every shipped file as shipped (and may hold more).
check_seeded() {
  local folder=$1 what=$2
  [ -f "$folder/.numelio-shipped" ] || fail "$what: no record of the seed in $folder"
  for d in help Publ; do
    diff -r "$prefix/share/numelio/$d" "$folder/$d" >"$t/diff" 2>&1 || true
    ! grep -v "^Only in $folder" "$t/diff" >/dev/null || fail "$what: $folder/$d is not the installed $d: $(head -3 "$t/diff")"
  done
  cmp -s "$prefix/share/numelio/licence.txt" "$folder/licence.txt" || fail "$what: licence.txt not seeded"
}

# --- Batch mode, as the manual page shows it -----------------------------------
home="$t/home-batch"
mkdir -p "$home/calc" "$(per_user "$home")"
printf '%s\r\n' ',S.11' 50 60 200 0SSNS SSS "$home/calc" >"$(per_user "$home")/CONFIG.INI"
printf '2\r\n+\r\n3\r\n' >"$home/calc/input.txt"
run "$home" -- "$prefix/bin/numelio"
[ $status -eq 0 ] || fail "batch: status $status: $(cat "$t/err")"
printf '5,0\r\n' | cmp -s - "$home/calc/output.txt" || fail "batch: output.txt is not 5,0"
[ -s "$home/calc/Memory.txt" ] || fail "batch: no Memory.txt where CONFIG.INI says"
[ -z "$(ls -A "$foreign")" ] || fail "batch: files written in the current folder: $(ls -A "$foreign")"
check_seeded "$(per_user "$home")" "batch"
# The batch files in the caller's folder follow the caller's file-creation
# mask; the per-user folder's files are private.
caller_mode=$(printf '%o' $((0666 & ~0$(umask))))
[ "$(stat -c %a "$home/calc/output.txt")" = "$caller_mode" ] ||
  fail "batch: output.txt is $(stat -c %a "$home/calc/output.txt"), not $caller_mode as the caller's mask makes it"
shared=$(find "$(per_user "$home")" -type f -perm /077 ! -name CONFIG.INI -printf '%P %m\n')
[ -z "$shared" ] || fail "batch: files others may open in the per-user folder (but the test's CONFIG.INI): $shared"
# A caller with its own folder: --folder and NUMELIO_FOLDER.
mkdir -p "$t/caller"
printf '%s\r\n' ',S.11' 50 60 200 0SSNS SNN '' >"$t/caller/CONFIG.INI"
printf '7\r\n*\r\n6\r\n' >"$t/caller/input.txt"
run "$t/home-none" -- "$prefix/bin/numelio" --folder "$t/caller"
{ [ $status -eq 0 ] && printf '42,0\r\n' | cmp -s - "$t/caller/output.txt"; } ||
  fail "batch --folder: status $status, output $(cat "$t/caller/output.txt" 2>/dev/null): $(cat "$t/err")"
printf '9\r\n-\r\n4\r\n' >"$t/caller/input.txt"
run "$t/home-none" NUMELIO_FOLDER="$t/caller" -- "$prefix/bin/numelio"
{ [ $status -eq 0 ] && printf '5,0\r\n' | cmp -s - "$t/caller/output.txt"; } || fail "batch NUMELIO_FOLDER: status $status"
[ ! -e "$t/home-none" ] || fail "batch --folder: the per-user folder was created too"
[ "$(stat -c %a "$t/caller/output.txt")" = "$caller_mode" ] ||
  fail "batch --folder: output.txt is $(stat -c %a "$t/caller/output.txt"), not $caller_mode as the caller's mask makes it"
# Batch files in the per-user folder itself (line 7 empty) are private.
home="$t/home-batch-own"
mkdir -p "$(per_user "$home")"
printf '%s\r\n' ',S.11' 50 60 200 0SSNS SSS '' >"$(per_user "$home")/CONFIG.INI"
printf '2\r\n+\r\n3\r\n' >"$(per_user "$home")/input.txt"
run "$home" -- "$prefix/bin/numelio"
[ $status -eq 0 ] || fail "batch in the per-user folder: status $status: $(cat "$t/err")"
for f in output.txt last.txt Memory.txt; do
  [ "$(stat -c %a "$(per_user "$home")/$f" 2>/dev/null)" = 600 ] ||
    fail "batch in the per-user folder: $f is $(stat -c %a "$(per_user "$home")/$f" 2>&1), not 600"
done

# --- The window program: seeds a fresh folder and shows a help page from it ----
home="$t/home-window"
mkdir -p "$home"
run "$home" QT_QPA_PLATFORM=offscreen NUMELIO_TEST_SHOW_HELP=1 -- "$prefix/bin/numelio"
[ $status -eq 0 ] || fail "window: status $status: $(cat "$t/err")"
check_seeded "$(per_user "$home")" "window"
grep -q '^help text: Getting started' "$t/out" || fail "window: no help page shown: $(cat "$t/out")"
# The page comes from the per-user folder: an edit there shows.
sed -i 's/Getting started/Edited start page/' "$(per_user "$home")/help/StartEN.Html"
run "$home" QT_QPA_PLATFORM=offscreen NUMELIO_TEST_SHOW_HELP=1 -- "$prefix/bin/numelio"
grep -q '^help text: Edited start page' "$t/out" || fail "window: the help page is not the per-user folder's: $(cat "$t/out")"
[ -z "$(ls -A "$foreign")" ] || fail "window: files written in the current folder: $(ls -A "$foreign")"
# The per-user tree is this user's alone: the folders made for it 0700, every
# file in it 0600 (the home folder itself keeps its permissions).
home_mode=$(stat -c %a "$home")
for d in "$home/.local" "$home/.local/share" "$(per_user "$home")"; do
  [ "$(stat -c %a "$d")" = 700 ] || fail "window: $d is $(stat -c %a "$d"), not 700"
done
shared=$(find "$(per_user "$home")" -perm /077 -printf '%P %m\n')
[ -z "$shared" ] || fail "window: files others may open in the per-user folder: $shared"
[ "$(stat -c %a "$home")" = "$home_mode" ] || fail "window: the home folder's permissions changed"
# The window program started by itself chooses and seeds the same way.
home="$t/home-window-alone"
mkdir -p "$home"
run "$home" QT_QPA_PLATFORM=offscreen NUMELIO_TEST_SHOW_HELP=1 -- "$prefix/libexec/numelio/numelio-gui"
[ $status -eq 0 ] || fail "window alone: status $status: $(cat "$t/err")"
check_seeded "$(per_user "$home")" "window alone"
grep -q '^help text: Getting started' "$t/out" || fail "window alone: no help page shown: $(cat "$t/out")"

# --- Two starts at once on a fresh account -------------------------------------
for round in 1 2 3 4 5; do
  home="$t/home-twice-$round"
  mkdir -p "$home"
  (cd "$foreign" && env -i PATH="$PATH" HOME="$home" timeout 60 "$prefix/bin/numelio" >/dev/null 2>"$t/err1") &
  first=$!
  (cd "$foreign" && env -i PATH="$PATH" HOME="$home" timeout 60 "$prefix/bin/numelio" >/dev/null 2>"$t/err2") &
  second=$!
  wait $first || true
  wait $second || true
  # No display: each ends with that message alone, after seeding.
  for e in "$t/err1" "$t/err2"; do
    grep -q 'no display' "$e" && [ "$(wc -l <"$e")" -eq 1 ] || fail "two at once: $(cat "$e")"
  done
  check_seeded "$(per_user "$home")" "two at once, round $round"
done

# --- Folder errors: a clear message and status 1, no other folder used ---------
expect_error() {
  local what=$1 pattern=$2
  [ $status -eq 1 ] || fail "$what: status $status, not 1"
  grep -q "^numelio: .*$pattern" "$t/err" || fail "$what: no clear message: $(cat "$t/err")"
}
home="$t/home-errors"
mkdir -p "$home"
run "$home" -- "$prefix/bin/numelio" --folder "$t/missing"
expect_error "--folder missing" "does not exist"
[ ! -e "$t/missing" ] || fail "--folder missing: the folder was created"
touch "$t/a-file"
run "$home" -- "$prefix/bin/numelio" --folder "$t/a-file"
expect_error "--folder a file" "is not a folder"
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$t/locked" && chmod a-w "$t/locked"
  locked="$t/locked"
else
  locked=/proc  # root writes anywhere else
fi
run "$home" -- "$prefix/bin/numelio" --folder "$locked"
expect_error "--folder unwritable" "cannot write in"
run "$home" NUMELIO_FOLDER="$t/missing" -- "$prefix/bin/numelio"
expect_error "NUMELIO_FOLDER missing" "named by NUMELIO_FOLDER"
run "$home" -- "$prefix/bin/numelio" --folder
expect_error "--folder without a value" "needs the folder"
[ ! -e "$(per_user "$home")" ] || fail "folder errors: fell back to the per-user folder"
# The per-user folder cannot be made: a file in its place, an unwritable home.
mkdir -p "$t/home-file/.local/share" && touch "$t/home-file/.local/share/numelio"
run "$t/home-file" -- "$prefix/bin/numelio"
expect_error "a file in place of the per-user folder" "cannot create"
run /proc -- "$prefix/bin/numelio"
expect_error "unwritable home" "cannot create"
# A seed cut short by a full disk (here a file size limit) is reported, and
# the next start completes it.
home="$t/home-full"
mkdir -p "$home"
status=0
(cd "$foreign" && ulimit -f 2 && env -i PATH="$PATH" HOME="$home" timeout 60 "$prefix/bin/numelio" >"$t/out" 2>"$t/err") ||
  status=$?
expect_error "seed on a full disk" "cannot write"
[ ! -e "$(per_user "$home")/.numelio-shipped" ] || fail "seed on a full disk: recorded as complete"
run "$home" -- "$prefix/bin/numelio"
check_seeded "$(per_user "$home")" "seed completed after a full disk"
# The window program says so in a message, and ends with status 1.
run "$home" QT_QPA_PLATFORM=offscreen NUMELIO_TEST_ANSWER_MESSAGES=1 -- "$prefix/bin/numelio" --folder "$t/missing"
expect_error "window, --folder missing (standard error)" "does not exist"
grep -q '^message: Numelio cannot start: .*does not exist' "$t/out" || fail "window: no message: $(cat "$t/out")"

# --- The command line: --help, --version, a wrong option ----------------------
# Answered by both programs without a display, a window or a working folder.
home="$t/home-command-line"
for program in bin/numelio libexec/numelio/numelio-gui; do
  name=${program##*/}
  run "$home" -- "$prefix/$program" --help
  [ $status -eq 0 ] && [ ! -s "$t/err" ] || fail "$name --help: status $status: $(cat "$t/err")"
  for word in 'Usage: numelio' '--folder DIR' '--version' NUMELIO_FOLDER NUMELIO_LOCK_WAIT input.txt 'man numelio'; do
    grep -qF -- "$word" "$t/out" || fail "$name --help: no '$word' in the usage"
  done
  run "$home" -- "$prefix/$program" --version
  { [ $status -eq 0 ] && [ "$(cat "$t/out")" = "Numelio $(sed -n 's/^project(Numelio VERSION \([0-9.]*\).*/\1/p' \
      "$source/CMakeLists.txt")" ]; } || fail "$name --version: status $status, printed $(cat "$t/out")"
  run "$home" QT_QPA_PLATFORM=offscreen -- "$prefix/$program" --bogus
  { [ $status -eq 2 ] && [ ! -s "$t/out" ] && [ "$(head -1 "$t/err")" = "$name: unknown option '--bogus'" ] &&
    grep -q '^Usage: numelio' "$t/err"; } || fail "$name --bogus: status $status: $(head -2 "$t/err")"
done
[ ! -e "$home" ] || fail "the command line's answers created $home"
# The manual page tells the same.
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/numelio.1.gz" 2>/dev/null >"$t/man.txt"
for word in --help --version NUMELIO_LOCK_WAIT 75; do
  grep -qF -- "$word" "$t/man.txt" || fail "manual page: no '$word'"
done

# --- Nothing written under the prefix ------------------------------------------
snapshot >"$t/prefix.after"
cmp -s "$t/prefix.before" "$t/prefix.after" || fail "the prefix changed: $(diff "$t/prefix.before" "$t/prefix.after" | head -5)"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree and programs: all checks passed"
