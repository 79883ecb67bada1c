#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
# SPDX-License-Identifier: MIT

# Fails when the reader the office loads exports anything but a UNO component's entry points.
# Usage: readerexports.sh READER_SO
set -euo pipefail
expected=$'component_getFactory\ncomponent_getImplementationEnvironment'
exported=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort)
if [[ $exported != "$expected" ]]; then
  echo "$1 exports other symbols than its entry points:" >&2
  diff <(echo "$expected") <(echo "$exported") >&2 || true
  exit 1
fi
