#pragma once
// A named bitmap the host handed to a view; layers look symbol names up among them.
#include <QImage>

#include <string>

namespace polvex {

struct TAssocBitmap {
  std::string name;  // Windows-1251
  QImage bitmap;
};

}  // namespace polvex
