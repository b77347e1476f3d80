#!/usr/bin/env bash
# Builds the unit tests with clang's sanitizers and runs them.
#   asan: AddressSanitizer + UndefinedBehaviorSanitizer, all unit tests
#   tsan: ThreadSanitizer, the engine tests (gtest filter TSAN_TEST_FILTER, default all of them:
#         every test that runs more than one thread is among them, and the rest cost little) and
#         the editor's threaded tests (TSAN_EDITOR_FILTER, default *Concurrency*)
#   all:  both (the default)
# Build directories: ${SANITIZE_BUILD_PREFIX:-build-}asan and ...tsan; JOBS sets the build parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=${1:-all}
prefix=${SANITIZE_BUILD_PREFIX:-build-}
jobs=${JOBS:-$(nproc)}
tsan_filter=${TSAN_TEST_FILTER:-*}
tsan_editor_filter=${TSAN_EDITOR_FILTER:-*Concurrency*}

case "$mode" in
    asan|tsan|all) ;;
    *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac

configure_and_build() # <dir> <sanitizer flags>
{
    local dir=$1 flags=$2
    # -O1 keeps the instrumented JUCE build short and the stack traces readable.
    # clang and JUCE disagree on some warnings: errors stay the job of the main build.
    cmake -S . -B "$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
        -DBRAUSEWIND_BUILD_TESTS=ON -DBRAUSEWIND_BUILD_PLUGIN=ON \
        -DBRAUSEWIND_BUILD_BENCH=OFF -DBRAUSEWIND_FUZZ=OFF -DBRAUSEWIND_WERROR=OFF >/dev/null
    cmake --build "$dir" -j "$jobs" --target tuning_tests engine_tests editor_tests
}

# A hung suite fails the run instead of holding it until CI gives up.
suite_limit=1200

run_asan()
{
    local dir=${prefix}asan
    echo "== ASan + UBSan: building in $dir"
    configure_and_build "$dir" "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -fsanitize-ignorelist=$root/tools/sanitizers/ubsan.ignorelist"
    export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0
    echo "== ASan + UBSan: tuning_tests"
    timeout "$suite_limit" "$dir/tests/tuning_tests" --gtest_brief=1
    echo "== ASan + UBSan: engine_tests"
    timeout "$suite_limit" "$dir/tests/engine_tests" --gtest_brief=1
    echo "== ASan + UBSan: editor_tests"
    timeout "$suite_limit" "$dir/tests/editor_tests" --gtest_brief=1
}

run_tsan()
{
    local dir=${prefix}tsan
    echo "== TSan: building in $dir"
    configure_and_build "$dir" "-fsanitize=thread -fno-omit-frame-pointer"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/sanitizers/tsan.supp"
    local suite filter count
    for suite in engine_tests editor_tests; do
        # The engine's tests are cheap enough to run whole; of the editor's, those that run threads.
        filter=$tsan_filter
        [ "$suite" = editor_tests ] && filter=$tsan_editor_filter
        count=$("$dir/tests/$suite" --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ' || true)
        if [ "$count" -eq 0 ]; then
            echo "== TSan: no test of $suite matches '$filter'" >&2
            return 1
        fi
        echo "== TSan: $suite --gtest_filter='$filter' ($count tests)"
        timeout "$suite_limit" "$dir/tests/$suite" --gtest_brief=1 --gtest_filter="$filter"
    done
}

start=$SECONDS
case "$mode" in
    asan) run_asan ;;
    tsan) run_tsan ;;
    all) run_asan; run_tsan ;;
esac
echo "== sanitize.sh $mode: clean ($((SECONDS - start)) s)"
