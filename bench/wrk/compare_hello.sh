#!/usr/bin/env bash
# Starts the bare Beast hello and the transport hello and measures both with
# wrk, alternating for a few rounds (the machine is shared, so single runs are
# noisy); prints each figure and the best of each with their ratio.
# Usage: bench/wrk/compare_hello.sh BUILD_DIR [seconds] [rounds]
set -euo pipefail
build=${1:?usage: compare_hello.sh BUILD_DIR [seconds] [rounds]}
seconds=${2:-10}
rounds=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
declare -A best=([beast]=0 [transport]=0)
for round in $(seq "$rounds"); do
  for name in beast transport; do
    port=$((18090 + RANDOM % 1000))
    "$build/bench/bench_http_hello_$name" "$port" >/dev/null &
    pid=$!
    sleep 0.5
    rate=$("$here/run_wrk.sh" "http://127.0.0.1:$port/" "$seconds" 2>/dev/null | awk '{print $2}')
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "round $round $name: $rate requests/s"
    if awk -v a="$rate" -v b="${best[$name]}" 'BEGIN{exit !(a>b)}'; then best[$name]=$rate; fi
  done
done
echo "best beast: ${best[beast]}  best transport: ${best[transport]}  ratio: $(awk -v a="${best[transport]}" -v b="${best[beast]}" 'BEGIN{printf "%.0f%%", 100*a/b}')"
