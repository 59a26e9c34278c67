/*
 * Shows one error message, in Windows-1251, saying that only Gauss-Krüger, UTM and geographic
 * coordinates are supported and that the layer was not converted, followed by the layer's source
 * file name.
 */
#include "kernel/model/projection/unconverted_layer.h"

#include <string>

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

void ReportUnconvertedLayer(TLayer& layer) {
  const std::string text =
      platform::Utf8ToCp1251("Поддерживаются только проекции Гаусса-Крюгера, UTM и географические координаты. "
                             "Слой не пересчитан: ") +
      layer.Source().name;
  layer.ShowError(text, platform::Utf8ToCp1251("Ошибка проекции"), platform::MB_OK);
}

}  // namespace polvex
