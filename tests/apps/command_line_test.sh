#!/usr/bin/env bash
# command_line_test.sh KAVRO4 LUMET9 DATA_DIR WITH_QT
set -u
kavro=$(readlink -f "$1") lumet=$(readlink -f "$2") data=$(readlink -f "$3") withQt=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

# A scratch copy of the data folder: tables in the current folder, D: mapped.
cp "$data"/*.txt "$work"/
mkdir -p "$work/LYRD/Working"
cp "$data"/LYRD/ORS?.txt "$work/LYRD/"
cd "$work"
export LYRD_DRIVE_D="$work"

check "help" bash -c "'$kavro' --help | grep -q -- '--script FILE'"
check "unknown argument" bash -c "'$kavro' --frobnicate 2>/dev/null; test \$? -eq 2"
check "missing script" bash -c "'$kavro' --script nosuch.txt 2>/dev/null; test \$? -eq 2"

for s in "$data"/sessions/demo-*.txt; do
  check "session $(basename "$s")" bash -c "'$kavro' --script '$s' > '$work/transcript.txt'"
done
check "extracted files" test -s LYRD/Working/CR903235.jst -a -s LYRD/Working/CR903235.out -a -s LYRD/Working/CR903235.cif
check "search wrote" bash -c "grep -q 'Text2=  検索を　終了しました。　出力件数　＝　1' transcript.txt"
check "standard input" bash -c "printf 'answer D:\\\\LYRD\nanswer 1\n' | '$kavro' --script - | grep -q 'List2| ID2 = D:\\\\LYRD\\\\Working'"
check "prompt without answer" bash -c "printf 'click Command1\n' | '$kavro' --script - >/dev/null 2>&1; test \$? -eq 2"
check "checker session" bash -c "printf 'answer D:\\\\LYRD\nclick Command11\ndump File1\n' | '$lumet' --script - | grep -q 'File1| CR903235.out'"
: > LYRD/Working/.gitkeep
check "checker lists no hidden file" bash -c "printf 'answer D:\\\\LYRD\nclick Command11\ndump File1\n' | '$lumet' --script - > '$work/files.txt' && grep -q 'File1| CR903235.out' '$work/files.txt' && ! grep -q 'File1| \\.gitkeep' '$work/files.txt'"

if [ "$withQt" = 1 ]; then
  check "kavro4 screenshot" bash -c "'$kavro' --screenshot '$work/k.png' >/dev/null 2>&1 && head -c 8 '$work/k.png' | grep -q PNG"
  check "lumet9 screenshot" bash -c "'$lumet' --screenshot '$work/l.png' >/dev/null 2>&1 && head -c 8 '$work/l.png' | grep -q PNG"
  check "no display" bash -c "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '$kavro' 2>/dev/null; test \$? -eq 2"
fi

finish
