#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR WITH_QT [PACKAGE]
# The programs as installed: a prefix install moved elsewhere, run from a
# folder without reference tables; with PACKAGE=1 also the Debian package,
# unpacked into a scratch root (and, as root under CI, installed with apt-get).
set -u
build=$(readlink -f "$1") src=$(readlink -f "$2") withQt=$3 package=${4:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"
sample=1011060-graphite.cif
# A report without its date and time line, which differ between runs.
undated() { grep -v '^ Date: ' "$1"; }

# The reference run: in a folder holding the tables, as the programs always ran.
mkdir -p "$work/ref/LYRD/Working"
cp "$src"/data/*.txt "$work/ref/"
cp "$src/tools/sample-db/cif/$sample" "$work/ref/LYRD/Working/"
(cd "$work/ref" && "$build/apps/lumet9" --batch --data LYRD "$sample" > "$work/ref.out" 2>&1)
check "reference report" test -s "$work/ref/LYRD/Working/${sample%.cif}.tlr"

check "install" bash -c "cmake --install '$build' --prefix '$work/prefix' > '$work/install.log'"
mv "$work/prefix" "$work/moved"
bin=$work/moved/bin
for prog in kavro4 lumet9; do
  check "$prog --version" bash -c "test \"\$('$bin/$prog' --version)\" = '$prog $(sed -n 's/^project(lyrd_programs VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")'"
  check "$prog manual page" test -s "$work/moved/share/man/man1/$prog.1.gz"
done
check "tables installed" test -s "$work/moved/share/lyrd/ATMDAT2.txt" -a -s "$work/moved/share/lyrd/SPGR.txt" \
  -a -s "$work/moved/share/lyrd/hmskr.txt" -a -s "$work/moved/share/lyrd/Code-N.txt"
check "sample data installed" test -s "$work/moved/share/lyrd/LYRD/ORSA.txt" -a -d "$work/moved/share/lyrd/LYRD/Working"

# Another folder, no tables in it: the installed ones are found and named.
mkdir -p "$work/elsewhere/LYRD/Working"
cp "$src/tools/sample-db/cif/$sample" "$work/elsewhere/LYRD/Working/"
(cd "$work/elsewhere" && env -u LYRD_TABLES "$bin/lumet9" --batch --data LYRD "$sample" > "$work/else.out" 2> "$work/else.err")
check "same report from any folder" diff <(undated "$work/ref/LYRD/Working/${sample%.cif}.tlr" | grep -v '^ Input File\|^ Output File') \
  <(undated "$work/elsewhere/LYRD/Working/${sample%.cif}.tlr" | grep -v '^ Input File\|^ Output File')
check "same table from any folder" diff "$work/ref.out" "$work/else.out"
check "tables' origin named" grep -q "ATMDAT2.txt read from $work/moved/share/lyrd" "$work/else.err"
# A file given by its path, no --data: its report beside it, the same again.
mkdir -p "$work/loose"
cp "$src/tools/sample-db/cif/$sample" "$work/loose/"
(cd "$work/loose" && env -u LYRD_TABLES "$bin/lumet9" --batch "$sample" > /dev/null 2>&1)
check "a file by its path, report beside it" diff <(undated "$work/ref/LYRD/Working/${sample%.cif}.tlr" | grep -v '^ Input File\|^ Output File') \
  <(undated "$work/loose/${sample%.cif}.tlr" | grep -v '^ Input File\|^ Output File')
(cd "$work/elsewhere" && env -u LYRD_TABLES "$bin/lumet9" --batch --json --out "$work/out" "$work/loose/$sample" > "$work/loose.json" 2>/dev/null)
check "--out and an absolute path" test -s "$work/out/${sample%.cif}.tlr"
check "JSON names the tables' folder" grep -q "\"tables\": {\"ATMDAT2.txt\": \"$work/moved/share/lyrd\"" "$work/loose.json"
check "a missing file is not read" bash -c "cd '$work/elsewhere' && '$bin/lumet9' --batch nosuch.cif > '$work/none.out' 2>&1; test \$? -eq 1 && grep -q 'nosuch.cif *not read' '$work/none.out'"
# Without element data anywhere nothing is checked and no report written.
mkdir -p "$work/bare"
cp -a "$work/moved" "$work/bare/tree" && rm "$work/bare/tree/share/lyrd/ATMDAT2.txt"
cp "$src/tools/sample-db/cif/$sample" "$work/bare/"
check "no element data: status 1, no report" bash -c "cd '$work/bare' && env -u LYRD_TABLES '$work/bare/tree/bin/lumet9' --batch '$sample' > /dev/null 2>&1; test \$? -eq 1 && test ! -e '${sample%.cif}.tlr'"

# LYRD_TABLES comes before the installed tables.
mkdir -p "$work/tables"
cp "$src"/data/*.txt "$work/tables/"
(cd "$work/elsewhere" && LYRD_TABLES="$work/tables" "$bin/lumet9" --batch --data LYRD "$sample" > /dev/null 2> "$work/env.err")
check "LYRD_TABLES named" grep -q "ATMDAT2.txt read from $work/tables" "$work/env.err"
mkdir -p "$work/elsewhere/DB/Working"
cp "$src"/data/LYRD/ORS?.txt "$work/elsewhere/DB/"
check "query program finds its tables" bash -c "cd '$work/elsewhere' && env -u LYRD_TABLES '$bin/kavro4' --batch --data DB \
  --format cif CR903235 > '$work/k.out' 2>&1 && grep -q 'SPGR.txt read from $work/moved/share/lyrd' '$work/k.out' \
  && test -s '$work/elsewhere/DB/Working/CR903235.cif'"
check "kavro4 --out" bash -c "cd '$work/elsewhere' && env -u LYRD_TABLES '$bin/kavro4' --batch --data DB --out written \
  --format std CR903235 > /dev/null 2>&1 && test -s '$work/elsewhere/written/CR903235.out' && test ! -e '$work/elsewhere/DB/Working/CR903235.out'"

if [ "$withQt" = 1 ]; then
  check "window module found from a moved tree" bash -c "cd '$work/elsewhere' && QT_QPA_PLATFORM=offscreen '$bin/lumet9' --screenshot '$work/l.png' >/dev/null 2>&1 && head -c 8 '$work/l.png' | grep -q PNG"
fi

if [ "$package" = 1 ]; then
  check "package built" bash -c "cd '$work' && cpack --config '$build/CPackConfig.cmake' -B '$work/pkg' > '$work/cpack.log' 2>&1"
  deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -1)
  check "package file" test -n "$deb"
  if [ -n "$deb" ]; then
    check "package depends on Qt" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6"
    check "package unpacked" dpkg-deb -x "$deb" "$work/root"
    mkdir -p "$work/pkgrun/LYRD/Working"
    cp "$src/tools/sample-db/cif/$sample" "$work/pkgrun/LYRD/Working/"
    check "unpacked checker runs" bash -c "cd '$work/pkgrun' && '$work/root/usr/bin/lumet9' --batch --data LYRD '$sample' > '$work/pkg.out' 2>/dev/null && diff '$work/ref.out' '$work/pkg.out'"
    check "unpacked query program runs" bash -c "'$work/root/usr/bin/kavro4' --version | grep -q kavro4"
    if [ "$(id -u)" = 0 ] && [ "${CI:-}" = true ]; then
      check "apt-get installs the package" bash -c "DEBIAN_FRONTEND=noninteractive apt-get install -y '$deb' > '$work/apt.log' 2>&1"
      mkdir -p "$work/aptrun/LYRD/Working"
      cp "$src/tools/sample-db/cif/$sample" "$work/aptrun/LYRD/Working/"
      check "installed checker runs" bash -c "cd '$work/aptrun' && /usr/bin/lumet9 --batch --data LYRD '$sample' > '$work/apt.out' 2>/dev/null && diff '$work/ref.out' '$work/apt.out'"
      check "apt-get purges the package" bash -c "DEBIAN_FRONTEND=noninteractive apt-get purge -y lyrd > '$work/apt-remove.log' 2>&1"
    fi
  fi
fi

finish
