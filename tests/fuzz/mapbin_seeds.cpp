// Writes the seed files of the map-file fuzz target with the kernel's own
// writer: the sample map with every object and field type, the same with an
// empty object slot, a map in a Gauss-Krueger zone, and a map without layers.
//   make_mapbin_seeds <folder>
#include "kernel/view/drawing/view_projection.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/kernel_formats/sample_map.h"
#include "kernel/mapfile/map_bin_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using polvex::TMapView;

bool Write(TMapView& view, const std::string& path) {
  if (polvex::WriteToBinFile(view, path) == 1) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

// Empties the object slot of the first layer.
bool EmptySlot(const std::string& path, size_t slot) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return static_cast<size_t>(v);
  };
  const size_t block = 610 + i32(610);
  const size_t table = block + 4 + i32(block + 4);
  const size_t link = table + 8 + 4 * slot;
  const int32_t zero = 0;
  file.seekp(static_cast<std::streamoff>(link));
  file.write(reinterpret_cast<const char*>(&zero), 4);
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_mapbin_seeds <folder>\n");
    return 2;
  }
  pv::fuzz::StartQtApplication();
  const std::string folder = argv[1];
  bool ok = true;

  auto sample = pv::test::DevicelessView();
  pv::test::FillSampleMap(*sample);
  ok &= Write(*sample, folder + "/sample");
  ok &= Write(*sample, folder + "/empty_slot") && EmptySlot(folder + "/empty_slot", 2);

  auto zone = pv::test::DevicelessView();
  polvex::SetProj(*zone, 3, 16, 7);
  pv::test::AddRegionsLayer(*zone);
  ok &= Write(*zone, folder + "/zone");

  auto empty = pv::test::DevicelessView();
  ok &= Write(*empty, folder + "/no_layers");
  return ok ? 0 : 1;
}
