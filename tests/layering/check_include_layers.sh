#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Layers, lowest first: platform < kernel < webmap < app. Inside the kernel,
# the web-map engine (webmap/) and the program (app/) each folder has its
# place (kernel_order and ranked_order below, lowest first) and includes only
# from its own folder and those below it; folders of one rank in webmap/ or
# app/ include none of each other, and a folder of any of the three that has
# no place is an error of its own. The stand-in libraries (shims/) stand
# beside the kernel: each includes only its own folder, platform/ and the
# kernel, never webmap/, app/ or another shim, and the kernel never includes
# them (it loads them by name). The benchmarks (bench/) and the tools that
# make files (tools/) stand above everything: they include from every layer
# but not from each other, and no layer includes them.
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

# The web-map engine's and the program's folders with their ranks, lowest
# first; files directly in app/ (the entry) come last. webmap/ holds only its
# folders.
ranked_order="
webmap/util 1
webmap/web 1
webmap/script 1
webmap/settings 2
webmap/projection 2
webmap/sqlite 2
webmap/layer 2
webmap/catalog 3
webmap/spatialite 3
webmap/cache 4
webmap/server 4
webmap/tiles 5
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
kernel shims
webmap app
platform kernel
platform webmap
platform app
platform shims
shims webmap
shims app
bench tools
tools bench
"
for layer in platform kernel shims webmap app; do
  forbidden+="$layer bench
$layer tools
"
done

folders=()
for folder in platform kernel webmap app shims bench tools; do
  [ -d "$folder" ] && folders+=("$folder")
done
[ ${#folders[@]} -gt 0 ] || { echo "no source folders under $root" >&2; exit 2; }

find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) | sort |
awk -v forbidden="$forbidden" -v kernel_order="$kernel_order" -v ranked_order="$ranked_order" '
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
    if (name ~ /^(kernel|webmap|app|platform|shims|bench|tools)\//) return name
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
  # The layer of a file whose folders are ranked ("webmap", "app"), or "".
  function ranked_layer(path) {
    return under(path, "webmap") ? "webmap" : under(path, "app") ? "app" : ""
  }
  # The place of a file of a ranked layer: the rank of its folder, the top
  # after every folder for a file directly in app/, -1 for a folder (or a
  # file directly in webmap/) that has none.
  function folder_rank(path,    parts, n) {
    n = split(path, parts, "/")
    if (n == 2) return parts[1] == "app" ? top[parts[1]] : -1
    return ((parts[1] "/" parts[2]) in ranks) ? ranks[parts[1] "/" parts[2]] : -1
  }
  # The first two parts of a path: "shims/mitab/x.h" -> "shims/mitab".
  function folder_of(path,    parts) {
    split(path, parts, "/")
    return parts[1] "/" parts[2]
  }
  BEGIN {
    lines_n = split(ranked_order, ranked_lines, "\n")
    for (i = 1; i <= lines_n; i++)
      if (split(ranked_lines[i], pair, " ") == 2) {
        ranks[pair[1]] = pair[2] + 0
        split(pair[1], parts, "/")
        if (pair[2] + 0 > top[parts[1]]) top[parts[1]] = pair[2] + 0
      }
    for (layer in top) top[layer]++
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
      layer = ranked_layer(file)
      own_ranked = layer != "" ? folder_rank(file) : 0
      if (own_ranked < 0 && split(file, parts, "/") == 2) {
        printf "%s: %s/ holds only its folders\n", file, layer
        bad = 1
        continue
      }
      if (own_ranked < 0) {
        printf "%s: %s has no place in the %s order\n", file, folder_of(file), layer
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
        if (layer != "" && ranked_layer(header) == layer && folder_rank(header) >= 0 &&
            (folder_rank(header) > own_ranked ||
             (folder_rank(header) == own_ranked && own_ranked < top[layer] && folder_of(header) != folder_of(file)))) {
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
      print "These includes point up the layers (platform < kernel < webmap < app < bench, tools; inside the kernel, webmap/ and app/, docs/layout.md)." > "/dev/stderr"
      exit 1
    }
  }'
