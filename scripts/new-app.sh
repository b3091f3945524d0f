#!/usr/bin/env bash
# Writes a starter application: a folder with its CMakeLists.txt, a main
# module, one main form (description, class, a click handler) and a README
# with the commands that build and run it. It builds against an installed SDK
# (cmake --install build --prefix DIR, or the libzeb-dev package).
#
# Usage: scripts/new-app.sh NAME [DIR]     (installed: zeb-new-app NAME [DIR])
#   NAME  the program's name, also its CMake project and target: a letter,
#         then letters, digits, "_" or "-" (at most 64), none of the names
#         CMake keeps for its own targets (all, help, install, test, package,
#         ...) and none of the folders the build or the running program makes
#         beside it (CMakeFiles, log, cache, ...)
#   DIR   the folder the application's folder NAME is made in (default: .)
# A refused NAME or a missing DIR ends it with a message and exit code 2,
# before anything is written.
set -euo pipefail

die() { echo "new-app: $*" >&2; exit 2; }
if [ $# -lt 1 ] || [ $# -gt 2 ]; then die "usage: new-app.sh NAME [DIR]"; fi
name=$1
parent=${2:-.}

# Text the shell reads back as one word, as it stands: unchanged when it
# holds only characters no shell treats specially, else in single quotes
# (each ' inside written '\'').
shell_word() {
  local squote="'" escaped="'\\''"
  if [[ $1 =~ ^[A-Za-z0-9_./:=@%+,-]+$ ]]; then
    printf '%s' "$1"
  else
    printf "'%s'" "${1//"$squote"/"$escaped"}"
  fi
}

# Why NAME cannot be the program's name, or nothing when it can.
name_problem() {
  local n=$1
  if ! [[ $n =~ ^[A-Za-z][A-Za-z0-9_-]{0,63}$ ]]; then
    echo "NAME must be a letter followed by letters, digits, _ or - (at most 64): $(shell_word "$n")"
  elif [[ $n =~ ^(Experimental|Nightly|Continuous)(Start|Update|Configure|Build|Test|Coverage|MemCheck|Submit)?$ ]]; then
    echo "NAME must not be $n: CMake keeps it as the name of a target of CTest's dashboards"
  else
    case $n in
      # Targets CMake's generators make themselves, or make once a project
      # installs (install()), tests (enable_testing) or packages (CPack).
      all | ALL_BUILD | help | clean | preinstall | install | INSTALL | list_install_components | \
      edit_cache | rebuild_cache | ZERO_CHECK | test | RUN_TESTS | package | PACKAGE | package_source | \
      NightlyMemoryCheck)
        echo "NAME must not be $n: CMake keeps it as the name of a target of its own" ;;
      # Folders beside the program: the build's own, and those the server
      # writes next to its executable; the program build/NAME would be one.
      CMakeFiles | Testing | log | records | cache | files | temp)
        echo "NAME must not be $n: the program build/$n would take the place of the folder $n/ that the build or the server makes there" ;;
    esac
  fi
}
problem=$(name_problem "$name")
[ -z "$problem" ] || die "$problem"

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
  if [ "$prefix" != /usr ] && [ "$prefix" != /usr/local ]; then
    prefix_arg=" $(shell_word "-DCMAKE_PREFIX_PATH=$prefix")"
  fi
else
  die "no starter templates beside $0"
fi

[ -d "$parent" ] || die "no folder $parent"
target=$parent/$name
[ ! -e "$target" ] || die "$target already exists"
mkdir -- "$target"

# sed replacement texts: "\", "&" and the delimiter "|" taken literally.
quote() { printf '%s' "$1" | sed -e 's/[\\&|]/\\&/g'; }
for template in "$templates"/*.in; do
  file=$(basename "$template" .in)
  sed -e "s|@APP@|$(quote "$name")|g" \
      -e "s|@PREFIX_ARG@|$(quote "$prefix_arg")|g" \
      -e "s|@RUNTIME_HINT@|$(quote "$runtime_hint")|g" \
      "$template" > "$target/$file"
done

# The command to paste: a folder beginning with "-" would be read as an option of cd.
shown=$target
if [[ $shown == -* ]]; then shown=./$shown; fi
echo "new-app: wrote $target"
echo "  cd $(shell_word "$shown") && cmake -S . -B build$prefix_arg && cmake --build build && build/$name"
if [ "$templates" = "$here/starter" ]; then
  echo "  (against an installed SDK: cmake --install build installs it under /usr/local, where CMake finds it;"
  echo "   under another prefix, add -DCMAKE_PREFIX_PATH=PREFIX)"
fi
