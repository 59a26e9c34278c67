// Makes the program's sample districts database: a SpatiaLite file with the
// table gr_rayons (ID, NAME, geom as MULTIPOLYGON in geographic degrees) of an
// invented region. Shapes and names are made up here from a fixed seed, so the
// file is the same on every build.
// Usage: make_sample_districts <output file>
#include <sqlite3.h>
// after sqlite3.h, whose types it uses
#include <spatialite.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The region: a grid of columns x rows districts around the program's default centre.
constexpr double kCentreLon = 92.8816;
constexpr double kCentreLat = 56.0322;
constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr double kCellLon = 0.11;
constexpr double kCellLat = 0.065;
// How far a grid corner and an edge's inner points wander, as parts of a cell.
constexpr double kCornerJitter = 0.28;
constexpr double kEdgeJitter = 0.12;
constexpr int kEdgeSteps = 4;

struct Point {
  double lon = 0, lat = 0;
};

uint64_t Mix(uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

// A number in [-1, 1) fixed by the three keys.
double Noise(int a, int b, int c) {
  const uint64_t key = Mix(Mix(Mix(static_cast<uint64_t>(a)) + static_cast<uint64_t>(b)) + static_cast<uint64_t>(c));
  return static_cast<double>(key >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// Grid corner (i, j); the outer corners wander too, so the region's edge is ragged.
Point Corner(int i, int j) {
  return {kCentreLon + (i - kColumns / 2.0 + kCornerJitter * Noise(i, j, 1)) * kCellLon,
          kCentreLat + (j - kRows / 2.0 + kCornerJitter * Noise(i, j, 2)) * kCellLat};
}

// The points from corner a to corner b, without b. Both neighbours of an edge
// get the same points (one in reverse), so the districts meet without gaps.
std::vector<Point> Edge(int ai, int aj, int bi, int bj) {
  const bool reversed = ai > bi || (ai == bi && aj > bj);
  if (reversed) {
    std::swap(ai, bi);
    std::swap(aj, bj);
  }
  const Point a = Corner(ai, aj), b = Corner(bi, bj);
  const int key = (ai * 31 + aj) * 1009 + bi * 31 + bj;
  std::vector<Point> points{a};
  for (int step = 1; step < kEdgeSteps; ++step) {
    const double t = static_cast<double>(step) / kEdgeSteps;
    const double along = std::sin(t * M_PI);  // the ends stay on the corners
    points.push_back({a.lon + (b.lon - a.lon) * t + along * kEdgeJitter * kCellLon * Noise(key, step, 3),
                      a.lat + (b.lat - a.lat) * t + along * kEdgeJitter * kCellLat * Noise(key, step, 4)});
  }
  points.push_back(b);
  if (reversed) std::reverse(points.begin(), points.end());
  points.pop_back();
  return points;
}

std::string DistrictWkt(int column, int row) {
  const std::array<std::array<int, 4>, 4> sides{{{column, row, column + 1, row},
                                                 {column + 1, row, column + 1, row + 1},
                                                 {column + 1, row + 1, column, row + 1},
                                                 {column, row + 1, column, row}}};
  std::vector<Point> ring;
  for (const auto& side : sides)
    for (const Point& p : Edge(side[0], side[1], side[2], side[3])) ring.push_back(p);
  ring.push_back(ring.front());
  std::string wkt = "MULTIPOLYGON(((";
  char number[64];
  for (size_t k = 0; k < ring.size(); ++k) {
    std::snprintf(number, sizeof number, "%s%.6f %.6f", k ? ", " : "", ring[k].lon, ring[k].lat);
    wkt += number;
  }
  return wkt + ")))";
}

// Invented names in the manner of the region's: a stem, a joint and an ending.
std::vector<std::string> DistrictNames(size_t count) {
  static const char* const kStems[] = {"Тарв", "Ольх", "Кедр", "Вельм", "Сарг", "Мирн", "Ужл", "Бород",
                                       "Сосн", "Яргл", "Талм", "Дубр", "Крес", "Луг",  "Зорн", "Полын"};
  static const char* const kJoints[] = {"ен", "ов", "ин", "ан", "ель"};
  static const char* const kEndings[] = {"ский", "ский", "ецкий"};
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (int n = 0; names.size() < count; ++n) {
    const auto pick = [n](int salt, size_t size) {
      return static_cast<size_t>((Noise(n, salt, 5) + 1.0) / 2.0 * static_cast<double>(size)) % size;
    };
    const std::string name = std::string(kStems[pick(1, std::size(kStems))]) + kJoints[pick(2, std::size(kJoints))] +
                             kEndings[pick(3, std::size(kEndings))];
    if (taken.insert(name).second) names.push_back(name);
  }
  return names;
}

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct CacheFreer {
  void operator()(void* cache) const { spatialite_cleanup_ex(cache); }
};
struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

void Run(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(std::string(sql).substr(0, 60) + ": " + text);
  }
}

void WriteDatabase(const std::filesystem::path& file) {
  // The connection's spatial cache is freed after the connection itself.
  std::unique_ptr<void, CacheFreer> cache(spatialite_alloc_connection());
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
  if (opened != SQLITE_OK) throw std::runtime_error("cannot create " + file.string());
  spatialite_init_ex(raw, cache.get(), 0);

  // Only the two systems the program reads the districts in: a small file.
  Run(raw, "select InitSpatialMetadata(1, 'NONE')");
  Run(raw, "select InsertEpsgSrid(4326)");
  Run(raw, "select InsertEpsgSrid(28416)");
  Run(raw, "create table gr_rayons (PKUID integer primary key, ID integer, NAME text)");
  Run(raw, "select AddGeometryColumn('gr_rayons', 'geom', 4326, 'MULTIPOLYGON', 'XY')");
  Run(raw, "begin");
  sqlite3_stmt* rawInsert = nullptr;
  if (sqlite3_prepare_v2(raw, "insert into gr_rayons (ID, NAME, geom) values (?1, ?2, MultiPolygonFromText(?3, 4326))",
                         -1, &rawInsert, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(raw));
  std::unique_ptr<sqlite3_stmt, StatementCloser> insert(rawInsert);
  const std::vector<std::string> names = DistrictNames(kColumns * kRows);
  int id = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::string wkt = DistrictWkt(column, row);
      const std::string& name = names[static_cast<size_t>(id)];
      sqlite3_bind_int(rawInsert, 1, ++id);
      sqlite3_bind_text(rawInsert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(rawInsert, 3, wkt.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(rawInsert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw));
      sqlite3_reset(rawInsert);
    }
  }
  insert.reset();
  Run(raw, "commit");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s <output file>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path target = argv[1];
  // Written beside the target and moved over it: never a half-written database.
  std::filesystem::path part = target;
  part += ".part";
  try {
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::remove(part);
    WriteDatabase(part);
    std::filesystem::rename(part, target);
  } catch (const std::exception& error) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    std::fprintf(stderr, "make_sample_districts: %s\n", error.what());
    return 1;
  }
  return 0;
}
