#!/usr/bin/env bash
# The layer check on a small tree: it must name exactly the wrong-way
# includes and pass a tree that has none.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_include_layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# "<file> <include line>" — one include per file, each a case of its own.
cases='
kernel/model/layer.h                      #include "kernel/include/polvex.h"
kernel/model/up_to_view.cpp               #include "kernel/view/map_view.h"
kernel/model/up_to_api_relative.cpp       #include "../api/export_guard.h"
kernel/model/same_folder.cpp              #include "layer.h"
kernel/model/styles/up_to_view.cpp        #include "kernel/view/map_view.h"
kernel/model/styles/other_topic.cpp       #include "kernel/model/geometry/geometry.h"
kernel/model/up_to_roads.cpp              #include "kernel/roads/road_graph.h"
kernel/model/up_to_layer_files.cpp        #include "kernel/layerfiles/shp_reader.h"
kernel/codecs/up_to_model.cpp             #include "kernel/model/layer.h"
kernel/codecs/up_to_webmap.cpp            #include "webmap/settings/params.h"
kernel/codecs/down_to_include.cpp         #include "kernel/include/polvex.h"
kernel/roads/up_to_layer_files.cpp        #include "kernel/layerfiles/shp_reader.h"
kernel/roads/up_to_app.cpp                #include "app/main_window.h"
kernel/layerfiles/shp_reader.h            #include "kernel/model/layer.h"
kernel/layerfiles/up_to_view.cpp          #include "kernel/view/map_view.h"
kernel/view/map_view.h                    #include "kernel/model/layer.h"
kernel/view/layer_writing.cpp             #include "kernel/layerfiles/shp_reader.h"
kernel/view/up_to_map_file.cpp            #include "kernel/mapfile/map_bin_reader.h"
kernel/view/up_to_api.cpp                 #  include <kernel/api/export_guard.h>
kernel/mapfile/map_bin_reader.h           #include "kernel/view/map_view.h"
kernel/mapfile/up_to_api.cpp              #include "kernel/api/export_guard.h"
kernel/api/export_guard.h                 #include "kernel/mapfile/map_bin_reader.h"
kernel/library_entry.cpp                  #include "kernel/api/export_guard.h"
kernel/formats/up_to_nowhere.cpp          #include "kernel/include/polvex.h"
kernel/view/up_to_shims.cpp               #include "shims/mitab/mitab_cdecl.h"
kernel/api/up_to_tools.cpp                #include "tools/kernel_bitmaps/kernel_bitmap_art.h"
webmap/settings/params.h                  #include "polvex.h"
webmap/server/up_to_app.cpp               #include "app/main_window.h"
webmap/util/commented_out.cpp             // #include "app/main_window.h"
webmap/tiles/tile_layer.cpp               #include "webmap/cache/tile_cache.h"
webmap/catalog/map_source.h               #include "webmap/settings/params.h"
webmap/util/up_to_catalog.cpp             #include "webmap/catalog/map_source.h"
webmap/web/up_to_sibling.cpp              #include "webmap/script/script_runner.h"
webmap/extras/up_to_nowhere.cpp           #include "webmap/util/files.h"
webmap/up_to_loose_file.cpp               #include "webmap/util/files.h"
app/main_window.h                         #include "webmap/settings/params.h"
app/up_to_bench.cpp                       #include "bench/agreement.h"
bench/draws_points.cpp                    #include "app/spreadsheets/points_table.h"
bench/up_to_tools.cpp                     #include "tools/kernel_bitmaps/kernel_bitmap_art.h"
tools/kernel_bitmaps/pen_art.cpp          #include "kernel/model/patterns/pen_style_layout.h"
tools/kernel_bitmaps/up_to_bench.cpp      #include "bench/agreement.h"
app/entry.cpp                             #include "app/main_window/main_window.h"
app/main_window/main_window.cpp           #include "app/search/search_window.h"
app/search/search_window.h                #include "app/map_window/map_window.h"
app/map_window/map_window.h               #include "app/startup/splash.h"
app/startup/splash.h                      #include "app/widgets/lamp.h"
app/widgets/lamp.h                        #include "platform/ini_file.h"
app/widgets/up_to_startup.cpp             #include "app/startup/splash.h"
app/startup/up_to_entry.cpp               #include "app/entry.h"
app/map_window/up_to_main_window.cpp      #include "app/main_window/main_window.h"
app/search/up_to_sibling.cpp              #include "app/tool_windows/about.h"
app/tool_windows/about.h                  #include "app/map_window/map_window.h"
app/extras/up_to_nowhere.cpp              #include "app/widgets/lamp.h"
shims/mitab/state.h                       #include "kernel/model/projection/record.h"
shims/mitab/up_to_webmap.cpp              #include "webmap/settings/params.h"
shims/dicom/up_to_other_shim.cpp          #include "shims/mitab/state.h"
platform/up_to_kernel.h                   #include "polvex.h"
platform/up_to_shims.cpp                  #include "shims/stand_in.h"
platform/system_header.cpp                #include <QString>
'
expected='app/extras/up_to_nowhere.cpp: app/extras has no place in the app order
app/map_window/up_to_main_window.cpp:1: includes app/main_window/main_window.h
app/search/up_to_sibling.cpp:1: includes app/tool_windows/about.h
app/startup/up_to_entry.cpp:1: includes app/entry.h
app/up_to_bench.cpp:1: includes bench/agreement.h
app/widgets/up_to_startup.cpp:1: includes app/startup/splash.h
bench/up_to_tools.cpp:1: includes tools/kernel_bitmaps/kernel_bitmap_art.h
kernel/api/up_to_tools.cpp:1: includes tools/kernel_bitmaps/kernel_bitmap_art.h
kernel/codecs/up_to_model.cpp:1: includes kernel/model/layer.h
kernel/codecs/up_to_webmap.cpp:1: includes webmap/settings/params.h
kernel/formats/up_to_nowhere.cpp: kernel/formats has no place in the kernel order
kernel/layerfiles/up_to_view.cpp:1: includes kernel/view/map_view.h
kernel/mapfile/up_to_api.cpp:1: includes kernel/api/export_guard.h
kernel/model/styles/up_to_view.cpp:1: includes kernel/view/map_view.h
kernel/model/up_to_api_relative.cpp:1: includes kernel/api/export_guard.h
kernel/model/up_to_layer_files.cpp:1: includes kernel/layerfiles/shp_reader.h
kernel/model/up_to_roads.cpp:1: includes kernel/roads/road_graph.h
kernel/model/up_to_view.cpp:1: includes kernel/view/map_view.h
kernel/roads/up_to_app.cpp:1: includes app/main_window.h
kernel/roads/up_to_layer_files.cpp:1: includes kernel/layerfiles/shp_reader.h
kernel/view/up_to_api.cpp:1: includes kernel/api/export_guard.h
kernel/view/up_to_map_file.cpp:1: includes kernel/mapfile/map_bin_reader.h
kernel/view/up_to_shims.cpp:1: includes shims/mitab/mitab_cdecl.h
platform/up_to_kernel.h:1: includes kernel/include/polvex.h
platform/up_to_shims.cpp:1: includes shims/stand_in.h
shims/dicom/up_to_other_shim.cpp:1: includes shims/mitab/state.h
shims/mitab/up_to_webmap.cpp:1: includes webmap/settings/params.h
tools/kernel_bitmaps/up_to_bench.cpp:1: includes bench/agreement.h
webmap/extras/up_to_nowhere.cpp: webmap/extras has no place in the webmap order
webmap/server/up_to_app.cpp:1: includes app/main_window.h
webmap/up_to_loose_file.cpp: webmap/ holds only its folders
webmap/util/up_to_catalog.cpp:1: includes webmap/catalog/map_source.h
webmap/web/up_to_sibling.cpp:1: includes webmap/script/script_runner.h'

while read -r file include; do
  [ -n "$file" ] || continue
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$include" > "$tree/$file"
done <<<"$cases"
mkdir -p "$tree/kernel/include" "$tree/shims" && touch "$tree/kernel/include/polvex.h" "$tree/shims/stand_in.h"
for header in app/entry.h app/main_window/main_window.h app/search/search_window.h app/map_window/map_window.h \
              app/startup/splash.h platform/ini_file.h kernel/model/projection/record.h; do
  mkdir -p "$tree/$(dirname "$header")" && [ -f "$tree/$header" ] || touch "$tree/$header"
done

status=0
reported=$("$check" "$tree" 2>/dev/null) || status=$?
if [ "$status" -ne 1 ] || [ "$reported" != "$expected" ]; then
  echo "wrong-way tree: exit $status, reported:" >&2
  echo "$reported" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  exit 1
fi

# Without the wrong-way files the same tree passes.
find "$tree" -name 'up_to_*' -delete
if ! "$check" "$tree"; then
  echo "a tree without wrong-way includes failed the check" >&2
  exit 1
fi
echo "layer check: names every wrong-way include and passes a clean tree"
