#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
# SPDX-License-Identifier: MIT

# One file, cold. In one run, alternating round by round (and which goes first), it times
#   (a) slatemere-converter convert -q -o OUT tiny.odp   (no office running before the call;
#       its profile kept from an untimed first call, as it is for a user)
#   (b) soffice --headless --convert-to ppt --outdir OUT2 tiny.odp   (its own profile, made by an
#       untimed first call)
# each on a quiet machine and on a busy one (a busy loop on every core, started and stopped by
# this script), and prints the medians and the ratios a/b. "Quiet" means nothing this script
# adds: the load average it prints says what else the machine was doing.
#
# Usage: bench/coldcall.sh [ROUNDS]      (default 5)
# Environment: BUILD (build folder, default build), CLI, SOFFICE, BUSY (busy loops, default one
# per core), KEEP=1 keeps the work folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
busy=${BUSY:-$(nproc)}
[ -x /usr/bin/convert ] || command -v convert >/dev/null || { echo "ImageMagick's convert not found" >&2; exit 2; }

work=$(mktemp -d /tmp/slate-coldcall.XXXXXX)

# shellcheck source=bench/harness.sh
source "$repo/bench/harness.sh"

# The busy loops: plain shell loops at the same priority as the calls they compete with.
loaders=()
start_load() {
  local i
  for ((i = 0; i < busy; i++)); do
    (while :; do :; done) &
    loaders+=($!)
  done
  # Let them take the cores before the first call starts.
  sleep 0.5
}
stop_load() {
  local status=$?
  if ((${#loaders[@]} > 0)); then
    kill "${loaders[@]}" 2>/dev/null || true
    wait "${loaders[@]}" 2>/dev/null || true
  fi
  loaders=()
  return "$status"
}
trap 'stop_load; cleanup' EXIT

echo "Load before: $(uptime)"
bash "$repo/bench/makedecks.sh" "$work/fodp" 1 0 >/dev/null
run_child "$soffice" -env:UserInstallation="file://$work/profile-generate" --headless --norestore \
  --convert-to odp --outdir "$work/decks" "$work/fodp/small-01.fodp" >/dev/null 2>&1
tiny=$work/tiny.odp
mv "$work/decks/small-01.odp" "$tiny"

export XDG_CACHE_HOME="$work/cli-cache"
profile="file://$work/profile-so"

# Appends the seconds of one call to $work/time-VARIANT-LOAD.
timed() {
  local variant=$1 load=$2 out="$work/out-$1" start end status=0
  rm -rf "$out"
  mkdir -p "$out"
  start=$(now)
  case $variant in
    a) run_child "$cli" convert -q -o "$out" "$tiny" || status=$? ;;
    b) run_child "$soffice" -env:UserInstallation="$profile" --headless --convert-to ppt \
         --outdir "$out" "$tiny" >/dev/null 2>&1 || status=$? ;;
  esac
  end=$(now)
  if ((status != 0)) || [[ ! -s $out/tiny.ppt ]]; then
    echo "round $r ($load): $variant ended with $status and wrote no tiny.ppt" >&2
    exit 1
  fi
  if [[ -n $(offices_of_this_run) ]]; then
    echo "round $r ($load): an office of $variant is still running after the call" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f\n", e - s}' >>"$work/time-$variant-$load"
}

# Untimed first calls make both profiles.
r=0
timed a warm
timed b warm

for ((r = 1; r <= rounds; r++)); do
  for load in quiet busy; do
    [[ $load == busy ]] && start_load
    if ((r % 2)); then order=(a b); else order=(b a); fi
    for variant in "${order[@]}"; do timed "$variant" "$load"; done
    stop_load
    printf 'round %d, %s: (a) %.2f s  (b) %.2f s\n' "$r" "$load" \
      "$(tail -1 "$work/time-a-$load")" "$(tail -1 "$work/time-b-$load")"
  done
done

echo
echo "Rounds: $rounds; $(nproc) cores; busy = $busy busy loops"
for load in quiet busy; do
  a=$(median <"$work/time-a-$load")
  b=$(median <"$work/time-b-$load")
  printf '%-5s (a) convert %.3f s  (b) soffice --convert-to %.3f s  a/b %s   (target at most 1)\n' \
    "$load" "$a" "$b" "$(ratio "$a" "$b")"
done
echo "Load after: $(uptime)"
