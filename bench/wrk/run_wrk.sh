#!/usr/bin/env bash
# Runs wrk against a URL (50 keep-alive connections, 10 s) and prints requests/s.
# Usage: bench/wrk/run_wrk.sh URL [seconds] [connections] [threads]
set -euo pipefail
url=${1:?usage: run_wrk.sh URL [seconds] [connections] [threads]}
seconds=${2:-10}
connections=${3:-50}
threads=${4:-2}
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
output=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency "$url")
echo "$output" >&2
echo "$output" | awk '/^Requests\/sec:/ {print "requests/s: " $2}'
