#!/usr/bin/env bash
# Builds the sheet generator and redraws the kernel's sample sheets into
# kernel/resources/ (they are committed; run this only to change them).
# A test draws them again and compares, so the committed files stay in step.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -Wall -Wextra -I"$top" "$here"/*.cpp -o "$work/make_kernel_bitmaps" \
  $(pkg-config --cflags --libs Qt6Gui)
mkdir -p "$top/kernel/resources"
"$work/make_kernel_bitmaps" "$top/kernel/resources"
