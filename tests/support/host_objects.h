#pragma once
// A host's picture surface and painting canvas as the kernel's interface takes them.
#include "polvex.h"

#include <QImage>
#include <QPainter>

namespace pv::test {

inline PvPicture* AsPicture(QImage* image) { return reinterpret_cast<PvPicture*>(image); }
inline PvCanvas* AsCanvas(QPainter* painter) { return reinterpret_cast<PvCanvas*>(painter); }

}  // namespace pv::test
