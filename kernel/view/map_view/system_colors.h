#pragma once
// Colours as hosts give them: 0x00BBGGRR, or a system colour (high byte set,
// the low byte the Windows system-colour index), which is resolved from the
// application palette whenever a colour is stored.
#include "kernel/include/polvex.h"

#include <QColor>

namespace polvex {

pv_colorref ResolveColor(pv_colorref color);
pv_colorref ColorRefOf(const QColor& color);

}  // namespace polvex
