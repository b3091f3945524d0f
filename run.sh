#!/usr/bin/env bash
# Sets up, builds and runs the server in the foreground (default 127.0.0.1:8077).
# Arguments are passed to the server, e.g. ./run.sh /port=9000 or ./run.sh /d.
# ./run.sh --example [arguments] runs the tutorial application instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
if [ "${1:-}" = "--example" ]; then
  shift
  exec build/runtime/zebtutorial "$@"
fi
exec build/runtime/zebserver "$@"
