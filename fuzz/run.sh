#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and runs each for a bounded time.
#   fuzz/run.sh [SECONDS] [TARGET...]
# SECONDS per target (default 5); TARGET names without "_fuzzer" (default
# all). Each target starts from its seeds in fuzz/corpus/NAME, copied into
# build/fuzz/corpus/NAME, which keeps what the run adds; crash and hang inputs
# go to build/fuzz/artifacts/NAME/. An input that runs longer than
# FUZZ_TIMEOUT seconds (default 10) counts as a hang. Prints one line of
# figures per target and exits 1 when any target found a fault.
# FUZZ_BUILD_JOBS sets the build's job count (default: the processors).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
shift || true
build="$top/build/fuzz"
timeout=${FUZZ_TIMEOUT:-10}

all=(store_mf formula_parser chem_q space_group_question cell_question space_group_table journal_codes
     equivalent_positions element_data rd_out rd_cif rd_jct xyz_to_mv session)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DLYRD_FUZZ=ON -DLYRD_WITH_QT=OFF \
  -DLYRD_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_targets -j "${FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
printf '%-22s %12s %8s %6s  %s\n' target executions exec/s status finding
for name in "${targets[@]}"; do
  bin="$build/fuzz/${name}_fuzzer"
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$top/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
  dict=()
  [ -f "$top/fuzz/dict/$name.dict" ] && dict=(-dict="$top/fuzz/dict/$name.dict")
  log="$build/$name.log"
  status=0
  "$bin" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${dict[@]}" "$corpus" >"$log" 2>&1 || status=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  finding=$(grep -m1 -o -E 'ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer): [a-z-]+|runtime error: .*|ALARM: working on the last Unit for [0-9]+ seconds|==[0-9]+== ERROR: .*' "$log" || true)
  printf '%-22s %12s %8s %6s  %s\n' "$name" "$execs" "$rate" "$status" "${finding:-none}"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "---- $log (last lines); inputs in $artifacts" >&2
    tail -n 40 "$log" >&2
  fi
done
exit $failed
