#!/usr/bin/env bash
# Installs what the build needs, builds, and assembles the runnable server folder.
# Idempotent: every step checks first and does nothing when its result is there.
#
# Usage: scripts/setup.sh [TARGET...]
#   builds only the named targets (run.sh: zebserver or zebtutorial); without
#   targets everything, tests and benchmarks included (test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${ZEB_BUILD_DIR:-$ROOT/build}
DEPS=$ROOT/.deps
RUNTIME=$BUILD_DIR/runtime
EXT_VERSION=6.2.0
JQUERY_VERSION=1.11.2
ZEB_FOLDER=zeb-0.99.95.1296

# media-types: /etc/mime.types, read at start-up beside the built-in MIME table.
# fonts-liberation2: the text font the pages and the theme measurements use.
# lld: the linker the build uses (faster than the default one).
# sqlite3: the shell with which the tutorial's browser test reads its database file.
# socat: talks to HAProxy's admin socket in the cluster recipe (README).
APT_PACKAGES=(g++ lld cmake ninja-build ccache pkg-config libboost-dev libssl-dev zlib1g-dev
              libgtest-dev libgmock-dev libbenchmark-dev
              libsqlite3-dev libicu-dev libpng-dev libjpeg-dev libgif-dev nodejs openssl wrk nginx-light chromium
              media-types fonts-liberation2 haproxy sqlite3 socat)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come with a Node.js that is not Debian's; only its command matters.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Browser-side files from the npm registry, kept as tarballs between builds.
mkdir -p "$DEPS"
fetch_npm() { # name version
  local tgz="$DEPS/$1-$2.tgz"
  if [ ! -s "$tgz" ]; then
    echo "setup: fetching $1@$2"
    (cd "$DEPS" && npm pack --silent "$1@$2" >/dev/null)
  fi
}
fetch_npm extjs-gpl "$EXT_VERSION"
fetch_npm jquery "$JQUERY_VERSION"

# Build.
# ZEB_CMAKE_ARGS: extra configuration of a new build folder (test.sh uses it
# for the sanitizer build).
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # shellcheck disable=SC2086
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ZEB_CMAKE_ARGS:-} >/dev/null
fi
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
cmake --build "$BUILD_DIR" "${targets[@]}" -- -j"$(nproc)" ${NINJA_FLAGS:-}

# Runnable server folder: the Ext root holds only what the start-up page loads.
EXT_DIR=$RUNTIME/ext-$EXT_VERSION
if [ ! -f "$EXT_DIR/.complete" ]; then
  echo "setup: unpacking Ext JS $EXT_VERSION into $EXT_DIR"
  rm -rf "$EXT_DIR" && mkdir -p "$EXT_DIR"
  tar xzf "$DEPS/extjs-gpl-$EXT_VERSION.tgz" -C "$EXT_DIR" --strip-components=1 --wildcards \
    'package/build/ext-all*.js' 'package/build/classic/theme-*' 'package/build/classic/locale' \
    'package/build/packages/font-*'
  touch "$EXT_DIR/.complete"
fi
# The pages' text font (zeb-ext.css names it), from Debian's fonts-liberation2.
FONTS=$RUNTIME/$ZEB_FOLDER/fonts
for face in Regular Bold; do
  src=/usr/share/fonts/truetype/liberation2/LiberationSans-$face.ttf
  if ! cmp -s "$src" "$FONTS/LiberationSans-$face.ttf"; then
    mkdir -p "$FONTS"
    cp "$src" "$FONTS/"
  fi
done
JQ=$RUNTIME/$ZEB_FOLDER/jQuery/jquery-$JQUERY_VERSION.min.js
if [ ! -s "$JQ" ]; then
  mkdir -p "$(dirname "$JQ")"
  tar xzf "$DEPS/jquery-$JQUERY_VERSION.tgz" -O package/dist/jquery.min.js > "$JQ"
fi
