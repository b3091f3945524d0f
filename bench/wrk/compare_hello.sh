#!/usr/bin/env bash
# Starts the bare Beast hello and the transport hello one after the other and
# measures both with wrk. Usage: bench/wrk/compare_hello.sh BUILD_DIR [seconds]
set -euo pipefail
build=${1:?usage: compare_hello.sh BUILD_DIR [seconds]}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
for name in beast transport; do
  port=$((18090 + RANDOM % 1000))
  "$build/bench/bench_http_hello_$name" "$port" >/dev/null &
  pid=$!
  sleep 0.5
  echo "== $name"
  "$here/run_wrk.sh" "http://127.0.0.1:$port/" "$seconds" 2>/dev/null
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
