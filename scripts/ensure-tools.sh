#!/usr/bin/env bash
# scripts/ensure-tools.sh build|tests
# Checks that what the program's build needs (build), or the tests' build
# and runs too (tests), is present and, as root on a Debian-like machine,
# installs what is missing.
set -euo pipefail
what="${1:-tests}"

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v ninja >/dev/null || missing+=(ninja-build)
[ -e /usr/include/zlib.h ] || missing+=(zlib1g-dev)
[ -e /usr/include/bzlib.h ] || missing+=(libbz2-dev)
[ -e /usr/include/lzma.h ] || missing+=(liblzma-dev)
[ -e /usr/include/zstd.h ] || missing+=(libzstd-dev)
# Zip archives are read through libarchive.
[ -e /usr/include/archive.h ] || missing+=(libarchive-dev)
if [ "$what" = tests ]; then
    [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
    # The tests read the JSON records back with a parser of their own.
    [ -e /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
    # The sanitizer, thread-sanitizer and fuzz builds.
    command -v clang++ >/dev/null || missing+=(clang)
    # The HTML page is tested in a real browser, headless.
    [ -x /usr/bin/chromium ] || missing+=(chromium)
fi

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing: ${missing[*]}" >&2
        apt-get update -qq >&2
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
    else
        echo "tarnwick: missing build tools: ${missing[*]} (install them and run again)" >&2
        exit 1
    fi
fi
