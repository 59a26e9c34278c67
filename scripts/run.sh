#!/usr/bin/env bash
# Sets everything up, builds only the program and what it loads, then starts
# it (under xvfb-run when there is no display).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
SETUP_TARGET=program "$top/scripts/setup.sh"
program="$top/build/bin/tavrix"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
