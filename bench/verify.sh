#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
# SPDX-License-Identifier: MIT

# What reading every result back costs. In one run, alternating round by round, on the same 20
# medium (20-slide) decks and at the same --jobs, it times
#   plain:    slatemere-converter convert
#   verify:   slatemere-converter convert --verify
#   pictures: slatemere-converter convert --verify-pictures DIR
# and prints the medians and their ratios to plain (targets: verify at most 1.3, pictures at
# most 2). Every faithful result must be found the same: a run that flags one fails.
#
# Usage: bench/verify.sh [ROUNDS]      (default 5: the machine wanders, and the median steadies)
# Environment: BUILD (build folder, default build), CLI, SOFFICE, JOBS (default 2), KEEP=1 keeps
# the work folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
jobs=${JOBS:-2}

work=$(mktemp -d /tmp/slate-verify.XXXXXX)

# shellcheck source=bench/harness.sh
source "$repo/bench/harness.sh"

timed() {
  local variant=$1 out="$work/out" start end status=0 converted
  local -a extra=()
  [[ $variant == verify ]] && extra=(--verify)
  [[ $variant == pictures ]] && extra=(--verify-pictures "$work/pictures")
  rm -rf "$out" "$work/pictures"
  mkdir -p "$out"
  start=$(now)
  run_child "$cli" convert --quiet --jobs "$jobs" "${extra[@]}" -o "$out" "$work/decks" \
    2>"$work/err-$variant" || status=$?
  end=$(now)
  converted=$(find "$out" -name '*.ppt' | wc -l)
  if ((status != 0 || converted != 20)); then
    echo "round $r: $variant ended with $status and wrote $converted:" >&2
    cat "$work/err-$variant" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f\n", e - s}' >>"$work/time-$variant"
}

echo "Load before: $(uptime)"
echo "Generating 20 medium decks ..."
bash "$repo/bench/makedecks.sh" "$work/fodp" 0 20
run_child "$soffice" -env:UserInstallation="file://$work/profile-so" --headless --norestore \
  --convert-to odp --outdir "$work/decks" "$work"/fodp/*.fodp >/dev/null 2>&1
decks=("$work"/decks/*.odp)
if ((${#decks[@]} != 20)); then
  echo "Only ${#decks[@]} medium decks were generated." >&2
  exit 1
fi

# The command line keeps its office profiles between runs, as it does for a user.
export XDG_CACHE_HOME="$work/cli-cache"
mkdir -p "$work/warm"
run_child "$cli" convert --quiet --jobs "$jobs" -o "$work/warm" "$work/decks" >/dev/null

for ((r = 1; r <= rounds; r++)); do
  for variant in plain verify pictures; do timed "$variant"; done
  printf 'round %d: convert %.2f s  --verify %.2f s  --verify-pictures %.2f s\n' "$r" \
    "$(tail -1 "$work/time-plain")" "$(tail -1 "$work/time-verify")" \
    "$(tail -1 "$work/time-pictures")"
done

plain=$(median <"$work/time-plain")
verify=$(median <"$work/time-verify")
pictures=$(median <"$work/time-pictures")
echo
echo "Rounds: $rounds; --jobs $jobs; $(nproc) cores; 20 medium decks"
printf 'medians: convert %.2f s, convert --verify %.2f s; ratio %s (target at most 1.3)\n' \
  "$plain" "$verify" "$(ratio "$verify" "$plain")"
printf '         convert --verify-pictures %.2f s; ratio %s (target at most 2)\n' "$pictures" \
  "$(ratio "$pictures" "$plain")"
echo "Load after: $(uptime)"
