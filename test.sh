#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# playwright-core for the browser tests (Debian's chromium is the browser).
if [ ! -d tests/browser/node_modules/playwright-core ]; then
  (cd tests/browser && npm install --no-audit --no-fund --silent)
fi
(cd "${ZEB_BUILD_DIR:-build}" && ctest --output-on-failure -j2 "$@")

# The unit and integration suites again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of their own (lean: -O1, line tables
# only, no benchmarks; the browser tests are not repeated). The fuzz tests run
# longer there.
ZEB_BUILD_DIR=${ZEB_ASAN_BUILD_DIR:-$PWD/build-asan} \
ZEB_CMAKE_ARGS="-DZEB_SANITIZE=ON -DZEB_BUILD_BENCH=OFF" \
  scripts/setup.sh
(cd "${ZEB_ASAN_BUILD_DIR:-build-asan}" && ctest --output-on-failure -j2 -E '^browser$' "$@")
