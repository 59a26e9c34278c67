#!/usr/bin/env bash
# Builds the picture generator and redraws the program's pictures into
# app/resources/ (they are committed; run this only to change them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -Wall -Wextra "$here/make_program_pictures.cpp" -o "$work/make_program_pictures" \
  $(pkg-config --cflags --libs Qt6Gui)
mkdir -p "$top/app/resources"
"$work/make_program_pictures" "$top/app/resources"
