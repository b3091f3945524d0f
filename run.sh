#!/usr/bin/env bash
# Sets up, builds and runs the server in the foreground: port 8077 on every
# interface (http://127.0.0.1:8077/ on this machine). Only what runs is built;
# ./test.sh builds the tests and benchmarks.
# Arguments are passed to the server, e.g. ./run.sh /port=9000 or ./run.sh /d.
# ./run.sh --example [arguments] runs the tutorial application instead.
set -euo pipefail
cd "$(dirname "$0")"
program=zebserver
if [ "${1:-}" = "--example" ]; then
  shift
  program=zebtutorial
fi
scripts/setup.sh "$program"
exec "${ZEB_BUILD_DIR:-build}/runtime/$program" "$@"
