#!/usr/bin/env bash
# Set-up, build and run for a fresh Debian machine.
#   tools/run.sh demo   build, then run the query program on the sample data folder
#   tools/run.sh test   build, then run every test (plain and sanitizer builds)
#                       and each fuzz target for a few seconds
# As root it installs what is missing with apt-get; otherwise it prints the
# one apt-get line to run and stops.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libgl-dev zlib1g-dev libgtest-dev
          fonts-ipafont-gothic fonts-dejavu-core fonts-liberation2 gemmi-dev tao-pegtl-dev python3-gemmi cod-tools
          clang libclang-rt-14-dev help2man dpkg-dev file chromium libjs-chart.js python3-cctbx
          libsymspg-dev python3-spglib python3-numpy)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "${CI:-}" = "true" ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${packages[@]}"
  elif [ ${#missing[@]} -gt 0 ]; then
    echo "Missing packages. Run as root:"
    echo "  apt-get update && apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DLYRD_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  demo)
    build "$top/build/release" -DLYRD_BUILD_TESTS=OFF
    cd "$top/data"
    export LYRD_DRIVE_D="$top/data"
    for s in sessions/demo-*.txt; do
      echo "== kavro4 --script $s"
      "$top/build/release/apps/kavro4" --script "$s"
    done
    echo
    echo "== lumet9 --batch over the files written"
    files=()
    for f in "$top/data/LYRD/Working"/*; do
      case $f in *.jst|*.out|*.cif) files+=("$(basename "$f")") ;; esac
    done
    "$top/build/release/apps/lumet9" --batch --data "$top/data/LYRD" "${files[@]}"
    echo
    echo "Output files and check reports are in $top/data/LYRD/Working:"
    ls -l "$top/data/LYRD/Working"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    build "$top/build/test"
    (cd "$top/build/test" && ctest -j "$jobs" --output-on-failure)
    # The Debian package of the tested build, left in build/test.
    (cd "$top/build/test" && cpack -G DEB > cpack.log && ls -1 "$top"/build/test/*.deb)
    build "$top/build/sanitize" -DLYRD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    (cd "$top/build/sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       ctest -j "$jobs" --output-on-failure)
    # Twelve fuzz targets, five seconds each: about a minute in all.
    FUZZ_BUILD_JOBS="$jobs" bash "$top/fuzz/run.sh" 5
    ;;
  *)
    echo "usage: tools/run.sh demo|test" >&2
    exit 2
    ;;
esac
