#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-14, ASan + UBSan) and runs each briefly:
# first every file of its corpus in fuzz/corpus/<target> once (the regression
# cases), then fresh inputs for a few seconds.
#   tools/fuzz-smoke.sh [seconds per target, default 20]
# Build directory ${FUZZ_BUILD_DIR:-build-fuzz}; new inputs go to fuzz-corpus-work/<target>
# (not committed); JOBS sets the build parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}
targets=(fuzz_scala fuzz_state_text fuzz_state fuzz_process)

start=$SECONDS
echo "== fuzz: building in $dir"
cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DBRAUSEWIND_FUZZ=ON -DBRAUSEWIND_BUILD_PLUGIN=ON \
    -DBRAUSEWIND_BUILD_TESTS=OFF -DBRAUSEWIND_BUILD_BENCH=OFF -DBRAUSEWIND_WERROR=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_fuzzer() # <target> <what> <arguments...>
{
    local target=$1 what=$2 log
    shift 2
    log=$(mktemp)
    if ! "$dir/fuzz/$target" "$@" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        rm -f "$log"
        echo "== fuzz: $target failed $what (failing input saved under fuzz-corpus-work/$target/)" >&2
        exit 1
    fi
    grep -E "^stat::number_of_executed_units" "$log" | sed "s/^/   $what: /" || true
    rm -f "$log"
}

for target in "${targets[@]}"; do
    corpus=fuzz/corpus/$target
    work=fuzz-corpus-work/$target
    mkdir -p "$work"
    options=(-timeout=25 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$work/")
    [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
    case "$target" in
        # JUCE interns every new XML name in its Identifier pool and frees them
        # only in a periodic clean-up, so nearly every input looks like a leak
        # to libFuzzer's per-input check (a full leak scan each time). Leaks are the ASan unit
        # tests' job (tools/sanitize.sh).
        fuzz_state) options+=(-detect_leaks=0 -max_len=16384) ;;
        fuzz_process) options+=(-max_len=1024) ;;
    esac

    echo "== fuzz: $target"
    run_fuzzer "$target" "on its corpus" "${options[@]}" -runs=0 "$corpus"
    run_fuzzer "$target" "in ${seconds} s" "${options[@]}" -max_total_time="$seconds" "$work" "$corpus"
done
echo "== fuzz-smoke.sh: clean ($((SECONDS - start)) s)"
