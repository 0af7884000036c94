#!/bin/sh
# The committed resource files are exactly what scripts/make-resources makes
# today: regenerates everything into a scratch copy and compares byte for
# byte, both ways. A difference means a script or a skin changed without the
# files being made again (run scripts/make-resources and commit).
#   regenerates.sh SOURCE_DIR
set -eu
src=$1
res=$src/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/res"
cp -R "$res/skins" "$work/res/skins"
"$src/scripts/make-resources" "$work/res" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }

# The skin previews are shots of the app (scripts/make-skin-previews), not made here.
list() { (cd "$1" && find . -type f ! -path './skins/*' ! -path './img/skins/*' ! -name LICENSES.md | sort); }
list "$work/res" >"$work/made"
list "$res" >"$work/committed"
status=0
if ! diff -u "$work/committed" "$work/made" >"$work/names"; then
  echo "files made and files committed differ (- committed only, + made only):"
  grep '^[-+]\./' "$work/names"
  status=1
fi
while read -r f; do
  [ -f "$res/$f" ] || continue
  cmp -s "$res/$f" "$work/res/$f" || { echo "stale: resources/${f#./}"; status=1; }
done <"$work/made"
[ "$status" = 0 ] && echo "all $(wc -l <"$work/made") generated files match"
exit "$status"
