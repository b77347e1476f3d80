#!/usr/bin/env bash
# Installs what is needed, builds everything and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-debian.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"

# The benchmark is no test: only check that it starts.
if [ -x build/bench/brausewind_bench ]; then
    build/bench/brausewind_bench --quick --gui >/dev/null
fi

if [ -f tools/sanitize.sh ]; then
    bash tools/sanitize.sh all
fi
if [ -f tools/fuzz-smoke.sh ]; then
    bash tools/fuzz-smoke.sh
fi

# A hung test fails instead of holding the run.
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# The Windows deliverables, cross-built and tested under Wine.
bash tools/test-windows.sh
