#!/usr/bin/env bash
# Checks that the build tools are present and, as root on a Debian-like
# machine, installs the missing ones.
set -euo pipefail

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v ninja >/dev/null || missing+=(ninja-build)
[ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -e /usr/include/zlib.h ] || missing+=(zlib1g-dev)
[ -e /usr/include/bzlib.h ] || missing+=(libbz2-dev)
[ -e /usr/include/lzma.h ] || missing+=(liblzma-dev)
[ -e /usr/include/zstd.h ] || missing+=(libzstd-dev)
[ -e /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
command -v clang++ >/dev/null || missing+=(clang)
# The HTML page is tested in a real browser, headless.
[ -x /usr/bin/chromium ] || missing+=(chromium)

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
