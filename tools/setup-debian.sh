#!/usr/bin/env bash
# Installs everything Brausewind needs to build, test and run on Debian 12.
# Idempotent and quiet: packages already present are left alone.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source
    libjack-jackd2-dev
    libgtest-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    locales fonts-dejavu-core
    xvfb xdotool imagemagick x11-utils
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# A locale with a decimal comma, so the tests can prove number texts ignore
# the locale; the locale test fails without it.
comma_locale_present()
{
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'
}

if ! comma_locale_present; then
    # localedef also exits non-zero after mere warnings: what counts is whether the locale exists.
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || comma_locale_present || {
        echo "setup-debian.sh: could not create the locale de_DE.UTF-8" >&2
        exit 1
    }
fi
