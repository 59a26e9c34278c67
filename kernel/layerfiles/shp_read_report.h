#pragma once
// What a shapefile's reading could not take as it stands, gathered for one
// message each at its end: shapes the library could not read (their records
// become objects without geometry) and shapes of types the layer does not
// hold (Z and M types, MultiPatch), which are left out.
#include <string>
#include <utility>
#include <vector>

namespace polvex {

class TShpReadReport {
 public:
  // Record `record` (from 0) whose shape could not be read.
  void Unreadable(int record);
  // A shape of `shapeType` left out.
  void LeftOut(int shapeType);

  bool HasUnreadable() const { return unreadableCount_ > 0; }
  // ", записи без геометрии: 2, 3" in Windows-1251, records counted from 1,
  // the first ten named and the rest counted; empty when every shape was read.
  std::string UnreadableText() const;
  // "Не прочитаны фигуры типа PolygonZ (3): " and the file's name in
  // Windows-1251, each type with its count; empty when nothing was left out.
  std::string LeftOutText(const std::string& fileName) const;

 private:
  std::vector<int> unreadable_;  // the first ones, from 0
  int unreadableCount_ = 0;
  std::vector<std::pair<int, int>> leftOut_;  // shape type, count
};

}  // namespace polvex
