#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Layers, lowest first: platform < kernel < webmap < app. Inside the kernel
# and inside the program (app/) each folder has its place (kernel_order and
# app_order below, lowest first) and includes only from its own folder and
# those below it; folders of one rank in app/ include none of each other, and
# a folder of either that has no place is an error of its own. The stand-in
# libraries (shims/) stand beside the kernel: each includes only its own
# folder, platform/ and the kernel, never webmap/, app/ or another shim.
# Prints each wrong-way include as  <file>:<line>: includes <header>
# Usage: check_include_layers.sh <source root>
set -euo pipefail
root=${1:?usage: check_include_layers.sh <source root>}
cd "$root"

# The kernel's folders, lowest first; files directly in kernel/ come last.
kernel_order="
kernel/include
kernel/resources
kernel/codecs
kernel/model
kernel/roads
kernel/layerfiles
kernel/view
kernel/mapfile
kernel/api
"

# The program's folders with their ranks, lowest first; files directly in app/
# (the entry) come last.
app_order="
app/widgets 1
app/startup 2
app/map_window 3
app/search 4
app/spreadsheets 4
app/tool_windows 4
app/main_window 5
"

# "<folder of the including file> <folder it may not include from>"
forbidden="
kernel webmap
kernel app
webmap app
platform kernel
platform webmap
platform app
platform shims
shims webmap
shims app
"

folders=()
for folder in platform kernel webmap app shims; do
  [ -d "$folder" ] && folders+=("$folder")
done
[ ${#folders[@]} -gt 0 ] || { echo "no source folders under $root" >&2; exit 2; }

find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) | sort |
awk -v forbidden="$forbidden" -v kernel_order="$kernel_order" -v app_order="$app_order" '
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
  # The place of a kernel file: the rank of its folder, the root after every folder,
  # -1 for a folder that has none.
  function kernel_rank(path,    parts, n) {
    n = split(path, parts, "/")
    if (n == 2) return kernel_folders + 1
    return ((parts[1] "/" parts[2]) in rank) ? rank[parts[1] "/" parts[2]] : -1
  }
  # The place of an app file: the rank of its folder, the top after every folder,
  # -1 for a folder that has none.
  function app_rank(path,    parts, n) {
    n = split(path, parts, "/")
    if (n == 2) return app_top
    return ((parts[1] "/" parts[2]) in app_ranks) ? app_ranks[parts[1] "/" parts[2]] : -1
  }
  # The first two parts of a path: "shims/mitab/x.h" -> "shims/mitab".
  function folder_of(path,    parts) {
    split(path, parts, "/")
    return parts[1] "/" parts[2]
  }
  BEGIN {
    lines_n = split(app_order, app_lines, "\n"); app_top = 0
    for (i = 1; i <= lines_n; i++)
      if (split(app_lines[i], pair, " ") == 2) {
        app_ranks[pair[1]] = pair[2] + 0
        if (pair[2] + 0 > app_top) app_top = pair[2] + 0
      }
    app_top++
    kernel_folders = split(kernel_order, names, "\n"); k = 0
    for (i = 1; i <= kernel_folders; i++) if (names[i] != "") rank[names[i]] = ++k
    kernel_folders = k
    rules = split(forbidden, lines, "\n"); n = 0
    for (i = 1; i <= rules; i++)
      if (split(lines[i], pair, " ") == 2) { from[++n] = pair[1]; to[n] = pair[2] }
  }
  { sources[$0] = 1; order[++files] = $0 }
  END {
    bad = 0
    for (f = 1; f <= files; f++) {
      file = order[f]; line = 0
      own = under(file, "kernel") ? kernel_rank(file) : 0
      if (own < 0) {
        split(file, parts, "/")
        printf "%s: kernel/%s has no place in the kernel order\n", file, parts[2]
        bad = 1
        continue
      }
      own_app = under(file, "app") ? app_rank(file) : 0
      if (own_app < 0) {
        printf "%s: %s has no place in the app order\n", file, folder_of(file)
        bad = 1
        continue
      }
      while ((getline text < file) > 0) {
        line++
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*["<]/) continue
        name = text
        sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
        sub(/[">].*$/, "", name)
        header = resolve(file, name)
        if (header == "") continue
        if (under(file, "kernel") && under(header, "kernel") && kernel_rank(header) > own) {
          printf "%s:%d: includes %s\n", file, line, header
          bad = 1
          continue
        }
        if (under(file, "app") && under(header, "app") && app_rank(header) >= 0 &&
            (app_rank(header) > own_app ||
             (app_rank(header) == own_app && own_app < app_top && folder_of(header) != folder_of(file)))) {
          printf "%s:%d: includes %s\n", file, line, header
          bad = 1
          continue
        }
        if (under(file, "shims") && under(header, "shims") && folder_of(header) != folder_of(file)) {
          printf "%s:%d: includes %s\n", file, line, header
          bad = 1
          continue
        }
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
      print "These includes point up the layers (platform < kernel < webmap < app; inside the kernel and app/, docs/layout.md)." > "/dev/stderr"
      exit 1
    }
  }'
