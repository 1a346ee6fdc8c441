#!/bin/sh
# Regenerates the sample database data/LYRD/ORSA.txt and ORSB.txt from the
# CIFs in tools/sample-db/cif/ with the importer cif2orsdb, with the records
# added by hand in tools/sample-db/supplement.txt.
#
#   tools/make_sample_db.sh [BUILD_DIR]     (default: build-data)
#
# Build the importer first:
#   cmake -S . -B build-data && cmake --build build-data --target cif2orsdb
# The importer's notes (values rounded, cut or left out) are kept in
# tools/sample-db/import-notes.txt for review.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-data}
case $build in /*) ;; *) build=$root/$build ;; esac
exe=$build/tools/cif2orsdb/cif2orsdb
if [ ! -x "$exe" ]; then
  echo "make_sample_db.sh: $exe not found; build the target cif2orsdb first" >&2
  exit 1
fi

cifs=$root/tools/sample-db/cif
supplement=$root/tools/sample-db/supplement.txt
out=$root/data/LYRD
notes=$root/tools/sample-db/import-notes.txt
mkdir -p "$out/Working"
: > "$out/Working/.gitkeep"
: > "$notes"

crlf() { printf '%s\r\n' "$1"; }

# entries DB PREFIX FIRST: imports the CIFs listed on standard input, one
# "FILE [OPTIONS]" a line, as PREFIX+FIRST, PREFIX+FIRST+1, ...
entries() {
  db=$1 prefix=$2 n=$3
  while read -r file opts; do
    [ -n "$file" ] || continue
    # shellcheck disable=SC2086
    "$exe" --prefix "$prefix" --start "$n" --supplement "$supplement" $opts \
      --output "$out/$db" "$cifs/$file" 2>> "$notes"
    n=$((n + 1))
  done
}

{
  crlf "* ORSA.txt: sample structure database, the entries whose accession numbers"
  crlf "* begin with CR. Written by tools/make_sample_db.sh with cif2orsdb from"
  crlf "* published structures of the Crystallography Open Database; records added"
  crlf "* by hand are named in comment lines before their entry."
} > "$out/ORSA.txt"
{
  crlf "* ORSB.txt: sample structure database, the entries of other prefixes: AM for"
  crlf "* structures from the American Mineralogist Crystal Structure Database, TH"
  crlf "* for a computed structure. Written by tools/make_sample_db.sh with"
  crlf "* cif2orsdb; records added by hand are named in comment lines."
} > "$out/ORSB.txt"

# CR903235, the number the query program offers at start, is 2010787.cif.
entries ORSA.txt CR 903230 <<'EOF'
08755.cif
1000026-MgB2.cif
1000035.cif
1000039.cif
1000049.cif
2010787.cif
1000002-test-hm.cif
1000002-unique-axis-c.cif
1000054.cif --cards
1000125-cell-diff.cif
1000451.cif --cards
10010.cif
1001627-spacegroup-A-1.cif
1004008-90-dot.cif
1008954.cif
1010246.cif
1010879.cif
1011060-graphite.cif
1100015.cif
1100772.cif
1100910-simple-fractions.cif --thermal-as-b
12801.cif
1557929.cif
20000097.cif
2000135.cif
2000334.cif
2000380-example-of-R3-H.cif
2003005.cif
2011406-xy-simple-fract.cif
2101923-value-with-precision.cif
8103382.cif
cifdata_7009762.cif
EOF

entries ORSB.txt AM 1 <<'EOF'
9000133-annealed.cif
9000618.cif
9001432-initially-annealed.cif
9001432-origin-1.cif
9006276-deg-C.cif
9010105-for-one-month.cif
9010219-synthesized.cif
9010219-rhombohedral.cif
9012273-annealed.cif
9013186-pressure-hist.cif
amcsd-00599.cif
EOF

entries ORSB.txt TH 1 <<'EOF'
10000001.cif
EOF

# The notes name the build folder's path nowhere; keep them stable.
sed -i 's/^cif2orsdb: [0-9]* entr[a-z]* written$//' "$notes"
sed -i '/^$/d' "$notes"
echo "make_sample_db.sh: $(grep -vc '^\*' "$out/ORSA.txt") lines in ORSA.txt, $(grep -vc '^\*' "$out/ORSB.txt") in ORSB.txt"
