#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
# SPDX-License-Identifier: MIT

# The per-user service. In one run, alternating round by round, it times
#   (a) convert -q -o out tiny.odp through a warm service
#   (b) the same call on offices of its own (--no-service)
#   (c) 20 medium (20-slide) decks through the service
#   (d) the same 20 decks with convert -j auto --no-service
# and prints the medians, a/b (target at most 0.2, with a at most 0.3 s), c/d (target at most
# 1.05) and the load the machine was under.
#
# Usage: bench/service.sh [ROUNDS]      (default 5)
# Environment: BUILD (build folder, default build), CLI, SOFFICE, KEEP=1 keeps the work folder.
# The service and every office run on folders inside the work folder and are ended on exit.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}

work=$(mktemp -d /tmp/slate-service.XXXXXX)

# shellcheck source=bench/harness.sh
source "$repo/bench/harness.sh"

echo "Generating 1 tiny and 20 medium (20-slide) decks ..."
bash "$repo/bench/makedecks.sh" "$work/fodp" 1 20
run_child "$soffice" -env:UserInstallation="file://$work/profile-generate" --headless --norestore \
  --convert-to odp --outdir "$work/decks" "$work"/fodp/*.fodp >/dev/null 2>&1
mkdir -p "$work/medium"
mv "$work"/decks/medium-*.odp "$work/medium/"
tiny=$work/decks/small-01.odp
[[ -f $tiny && $(find "$work/medium" -name '*.odp' | wc -l) == 20 ]] ||
  { echo "The decks were not generated." >&2; exit 1; }

# The service's socket and every profile live in the work folder, apart from the user's own.
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$work/run"
"$cli" service -j auto --idle-exit 3600 2>"$work/service.err" &
# The harness ends this pid on exit, and sweeps up the offices started from the work folder.
sampler=$!
for _ in $(seq 600); do
  status=$("$cli" service --status 2>/dev/null || true)
  [[ -n $status && $status != *starting* ]] && break
  sleep 0.2
done
echo "$status"

timed() { # FILE COMMAND...: appends the wall time of COMMAND to FILE
  local file=$1 start end
  shift
  start=$(now)
  run_child "$@" || { echo "failed: $*" >&2; exit 1; }
  end=$(now)
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f\n", e - s}' >>"$file"
}

: >"$work/a" >"$work/b" >"$work/c" >"$work/d"
loads=()
for ((r = 1; r <= rounds; r++)); do
  rm -rf "$work"/out-*
  mkdir -p "$work"/out-{a,b,c,d}
  loads+=("$(cut -d' ' -f1 /proc/loadavg)")
  timed "$work/a" "$cli" convert -q -o "$work/out-a" "$tiny"
  timed "$work/b" "$cli" convert --no-service -q -o "$work/out-b" "$tiny"
  timed "$work/c" "$cli" convert -q -o "$work/out-c" "$work/medium"
  timed "$work/d" "$cli" convert --no-service -q -j auto -o "$work/out-d" "$work/medium"
  for x in c d; do
    n=$(find "$work/out-$x" -name '*.ppt' | wc -l)
    ((n == 20)) || { echo "round $r: $x wrote $n of 20" >&2; exit 1; }
  done
  printf 'round %d: (a) %.2f s  (b) %.2f s  (c) %.2f s  (d) %.2f s  load %s\n' "$r" \
    "$(tail -1 "$work/a")" "$(tail -1 "$work/b")" "$(tail -1 "$work/c")" "$(tail -1 "$work/d")" \
    "${loads[-1]}"
done
"$cli" service --stop >/dev/null
wait "$sampler" || true
sampler=

a=$(median <"$work/a") b=$(median <"$work/b") c=$(median <"$work/c") d=$(median <"$work/d")
echo
echo "Rounds: $rounds on $(nproc) cores; load average at each round's start: ${loads[*]}"
printf '(a) one tiny file, warm service      median %.3f s   (target at most 0.3 s)\n' "$a"
printf '(b) one tiny file, no service        median %.3f s\n' "$b"
printf '(c) 20 medium decks, service         median %.3f s\n' "$c"
printf '(d) 20 medium decks, -j auto alone   median %.3f s\n' "$d"
echo "a/b $(ratio "$a" "$b")   (target at most 0.2)"
echo "c/d $(ratio "$c" "$d")   (target at most 1.05)"
