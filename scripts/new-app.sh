#!/usr/bin/env bash
# Writes a starter application: a folder with its CMakeLists.txt, a main
# module, one main form (description, class, a click handler) and a README
# with the commands that build and run it. It builds against an installed SDK
# (cmake --install build --prefix DIR, or the libzeb-dev package).
#
# Usage: scripts/new-app.sh NAME [DIR]     (installed: zeb-new-app NAME [DIR])
#   NAME  the program's name: a letter, then letters, digits, "_" or "-"
#   DIR   the folder the application's folder NAME is made in (default: .)
set -euo pipefail

die() { echo "new-app: $*" >&2; exit 2; }
if [ $# -lt 1 ] || [ $# -gt 2 ]; then die "usage: new-app.sh NAME [DIR]"; fi
name=$1
parent=${2:-.}
[[ $name =~ ^[A-Za-z][A-Za-z0-9_-]{0,63}$ ]] || die "NAME must be a letter followed by letters, digits, _ or - (at most 64): $name"

# The templates: beside this script in the source tree (scripts/starter/),
# or in the SDK's share/zeb/starter/ when installed as bin/zeb-new-app.
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
prefix_arg=''
runtime_hint='the SDK'"'"'s share/zebserver/'
if [ -d "$here/starter" ]; then
  templates=$here/starter
elif [ -d "$here/../share/zeb/starter" ]; then
  templates=$(cd "$here/../share/zeb/starter" && pwd)
  prefix=$(cd "$here/.." && pwd)
  runtime_hint="$prefix/share/zebserver/"
  # CMake finds an SDK under /usr or /usr/local by itself.
  if [ "$prefix" != /usr ] && [ "$prefix" != /usr/local ]; then prefix_arg=" -DCMAKE_PREFIX_PATH=$prefix"; fi
else
  die "no starter templates beside $0"
fi

[ -d "$parent" ] || die "no folder $parent"
target=$parent/$name
[ ! -e "$target" ] || die "$target already exists"
mkdir "$target"

# sed replacement texts: "\", "&" and the delimiter "|" taken literally.
quote() { printf '%s' "$1" | sed -e 's/[\\&|]/\\&/g'; }
for template in "$templates"/*.in; do
  file=$(basename "$template" .in)
  sed -e "s|@APP@|$(quote "$name")|g" \
      -e "s|@PREFIX_ARG@|$(quote "$prefix_arg")|g" \
      -e "s|@RUNTIME_HINT@|$(quote "$runtime_hint")|g" \
      "$template" > "$target/$file"
done

echo "new-app: wrote $target"
echo "  cd $target && cmake -S . -B build$prefix_arg && cmake --build build && build/$name"
if [ "$templates" = "$here/starter" ]; then
  echo "  (against an installed SDK: cmake --install build installs it under /usr/local, where CMake finds it;"
  echo "   under another prefix, add -DCMAKE_PREFIX_PATH=PREFIX)"
fi
