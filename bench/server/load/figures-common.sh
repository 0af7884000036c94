# Sourced by load-figures.sh and fleet-figures.sh: the options both take, the
# checks both make and the device client id their accounts sign up with.
# The caller sets `script` and its own defaults first, and may define
# `own_option NAME VALUE` (exit status 0 when it took the option).
bin_dir=build/release/bin
bench_dir=$root/../shared/bench
players=20000
conns=1000
seconds=10
rounds=2
only=
data=

parse_figures_options() {
  while [[ $# -gt 0 ]]; do
    case $1 in
      --bin-dir) bin_dir=$2 ;;
      --bench-dir) bench_dir=$2 ;;
      --players) players=$2 ;;
      --conns) conns=$2 ;;
      --seconds) seconds=$2 ;;
      --rounds) rounds=$2 ;;
      --answers-seconds) answers_seconds=$2 ;;
      --only) only=$2 ;;
      --data-dir) data=$2 ;;
      -h|--help) sed -n "2,${usage_lines}p" "$0"; exit 0 ;;
      *)
        if ! declare -F own_option > /dev/null || ! own_option "$1" "${2:-}"; then
          echo "$script: unknown option $1" >&2
          exit 2
        fi ;;
    esac
    shift 2
  done
  sbs=$bench_dir/side-by-side
  [[ -x $sbs ]] || { echo "$script: no side-by-side in $bench_dir (--bench-dir)" >&2; exit 2; }
  [[ -x $bin_dir/wyrazomat-legacy ]] || { echo "$script: no servers in $bin_dir (build the release first)" >&2; exit 2; }
  ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"
  client_id=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["clientId"]["other"])' config/wyrazomat.json)
}
