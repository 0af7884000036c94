#!/bin/sh
# The committed boards file is what scripts/make-minifour-boards makes today
# from the installed word lists (run the script and commit when it is not).
#   boards_regenerate.sh SOURCE_DIR
set -eu
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$src/scripts/make-minifour-boards" --out "$work/boards.txt" >/dev/null
cmp "$src/resources/miniFour/boards.txt" "$work/boards.txt"
