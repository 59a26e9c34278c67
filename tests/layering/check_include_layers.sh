#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Layers, lowest first: platform < kernel < webmap < app, and inside the
# kernel model < view < api (only api includes from kernel/api/).
# Prints each wrong-way include as  <file>:<line>: includes <header>
# Usage: check_include_layers.sh <source root>
set -euo pipefail
root=${1:?usage: check_include_layers.sh <source root>}
cd "$root"

# "<folder of the including file> <folder it may not include from>"
forbidden="
kernel/model kernel/view
kernel/model kernel/api
kernel/view kernel/api
kernel/formats kernel/api
kernel/roads kernel/api
kernel/resources kernel/api
kernel/include kernel/api
kernel webmap
kernel app
webmap app
platform kernel
platform webmap
platform app
platform shims
"

folders=()
for folder in platform kernel webmap app shims; do
  [ -d "$folder" ] && folders+=("$folder")
done
[ ${#folders[@]} -gt 0 ] || { echo "no source folders under $root" >&2; exit 2; }

find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) | sort |
awk -v forbidden="$forbidden" '
  # "a/b/../c.h" -> "a/c.h"
  function normalise(path,    parts, n, i, out, k) {
    n = split(path, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == ".." && k > 0) { k--; continue }
      out[++k] = parts[i]
    }
    path = out[1]
    for (i = 2; i <= k; i++) path = path "/" out[i]
    return path
  }
  # The header an include names, as a path from the root; "" for a system header.
  function resolve(file, name,    dir, beside) {
    if (name ~ /^(kernel|webmap|app|platform|shims)\//) return name
    if (name == "polvex.h") return "kernel/include/polvex.h"
    dir = file; sub(/\/[^\/]*$/, "", dir)
    beside = normalise(dir "/" name)
    return (beside in sources) ? beside : ""
  }
  function under(path, folder) { return index(path, folder "/") == 1 }
  BEGIN {
    rules = split(forbidden, lines, "\n"); n = 0
    for (i = 1; i <= rules; i++)
      if (split(lines[i], pair, " ") == 2) { from[++n] = pair[1]; to[n] = pair[2] }
  }
  { sources[$0] = 1; order[++files] = $0 }
  END {
    bad = 0
    for (f = 1; f <= files; f++) {
      file = order[f]; line = 0
      while ((getline text < file) > 0) {
        line++
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*["<]/) continue
        name = text
        sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
        sub(/[">].*$/, "", name)
        header = resolve(file, name)
        if (header == "") continue
        for (r = 1; r <= n; r++)
          if (under(file, from[r]) && under(header, to[r])) {
            printf "%s:%d: includes %s\n", file, line, header
            bad = 1
            break
          }
      }
      close(file)
    }
    if (bad) {
      print "These includes point up the layers (platform < kernel < webmap < app; model < view < api)." > "/dev/stderr"
      exit 1
    }
  }'
