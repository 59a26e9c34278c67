/*
 * Asks the open table, through the optional text-readings call, how many values were guessed as
 * Windows-1251 and how many letters became '?'. When either count is positive, it shows one
 * combined message through the layer's error report, ending with the layer's source name.
 */
#include "kernel/layerfiles/tab_text_report.h"

#include <string>

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

constexpr int kCp1251Values = 1;
constexpr int kLackingLetters = 2;

}  // namespace

void ReportTableText(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table) {
  // Without this entry in the calls, no report is made.
  if (!mitab.get_text_readings) return;
  const int guessed = mitab.get_text_readings(table, kCp1251Values);
  const int lacking = mitab.get_text_readings(table, kLackingLetters);
  std::string text;
  if (lacking > 0)
    text += "Буквы, которых нет в кодировке Windows-1251, заменены на '?' (" + std::to_string(lacking) + "). ";
  if (guessed > 0)
    text += "Кодировка текста в таблице не указана: значения не в UTF-8 прочитаны как Windows-1251 (" +
            std::to_string(guessed) + ") и будут записаны в этой кодировке. ";
  // Nothing is shown when both counts are zero or negative.
  if (text.empty()) return;
  layer.ShowError(platform::Utf8ToCp1251(text + "Таблица: ") + std::string(layer.Source().name), "Error",
                  platform::MB_OK);
}

}  // namespace polvex
