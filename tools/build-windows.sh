#!/usr/bin/env bash
# Cross-builds the Windows deliverables on Debian 12: build-windows/Brausewind.exe
# and build-windows/Brausewind.vst3 (64-bit, statically linked, stripped), with the
# tests that run under Wine. A second run only rebuilds what changed.
#   build-windows.sh [--no-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
deps=$out/deps
prefix=$deps/prefix

with_tests=ON
[ "${1:-}" = "--no-tests" ] && with_tests=OFF

packages=(
    build-essential cmake ninja-build dpkg-dev libgtest-dev juce-modules-source
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    wine64 wine icoutils
)
bash "$root/tools/install-packages.sh" "${packages[@]}"

toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${BRAUSEWIND_JOBS:-$(nproc)}

# JUCE's image code takes libpng and libjpeg from the system, and Debian ships
# neither for MinGW: build both static from Debian's own source packages. The
# private source list and apt state keep the system's apt settings untouched.
build_image_libraries() {
    local apt=$deps/apt src=$deps/src
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$src"
    cat >"$apt/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
EOF
    local apt_options=(
        -o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
        -o APT::Sandbox::User=root -qq
    )
    apt-get "${apt_options[@]}" update
    (cd "$src" && apt-get "${apt_options[@]}" source libpng1.6 libjpeg-turbo >/dev/null)

    local png jpeg
    png=$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)
    jpeg=$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
    local common=(
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
    )

    cmake -S "$png" -B "$deps/build-png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON >/dev/null
    cmake --build "$deps/build-png" -j "$jobs" >/dev/null
    cmake --install "$deps/build-png" >/dev/null

    cmake -S "$jpeg" -B "$deps/build-jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
    cmake --build "$deps/build-jpeg" -j "$jobs" >/dev/null
    cmake --install "$deps/build-jpeg" >/dev/null

    # JUCE's loader asks for the library's internals and includes it inside a
    # namespace after windows.h: it needs jpegint.h, and a boolean of its own.
    cp "$jpeg/jpegint.h" "$prefix/include/"
    sed -i 's/^#ifndef __RPCNDR_H__.*$/#if 1/' "$prefix/include/jconfig.h"
    touch "$prefix/.complete"
}

if [ ! -f "$prefix/.complete" ]; then
    echo "building libpng and libjpeg-turbo for MinGW"
    rm -rf "$deps"
    build_image_libraries
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRAUSEWIND_WINDOWS_DEPS="$prefix" \
    -DBRAUSEWIND_BUILD_TESTS=$with_tests -DBRAUSEWIND_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$out" -j "$jobs"

# Both deliverables where the README says.
artefacts=$out/Brausewind_artefacts/Release
rm -rf "$out/Brausewind.vst3"
cp -r "$artefacts/VST3/Brausewind.vst3" "$out/"
cp "$artefacts/Standalone/Brausewind.exe" "$out/"
echo "built $out/Brausewind.exe and $out/Brausewind.vst3"
