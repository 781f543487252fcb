#!/usr/bin/env bash
# run-smoke.sh FUZZER RUNS SEED_DIR... : runs the fuzzer for RUNS inputs from
# seed 1 on a fresh corpus made of the seed folders' files. Crashes are
# written to fuzz/crashes/ and fail the run.
set -euo pipefail
fuzzer="$1"
runs="$2"
shift 2
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
for folder in "$@"; do
    find "$folder" -type f \( -name '*.pgn' -o -name '*.pgn.*' -o -name '*.res' \) -exec cp {} "$corpus"/ \; 2>/dev/null || true
done
crashes="$(dirname "$0")/crashes"
mkdir -p "$crashes"
"$fuzzer" -runs="$runs" -seed=1 -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" 2>&1 | tail -15
