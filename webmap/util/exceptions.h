#pragma once
// The program's own exceptions. Messages are UTF-8 (what() gives them).
#include <stdexcept>
#include <string>

namespace pv {

class EProgramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A map folder whose projection is missing or not supported.
class EProjError : public EProgramError {
 public:
  using EProgramError::EProgramError;
  static EProjError NotGiven() { return EProjError("Не задана проекция карты."); }
  static EProjError NotSupported() { return EProjError("Недопустимое значение проекции карты."); }
};

// A map folder marked as a layer while layer maps are switched off.
class EDontLoad : public EProgramError {
 public:
  EDontLoad() : EProgramError("Загрузка слоёв выключена.") {}
};

// A tile-URL script that returned no address.
class EEmptyTileURL : public EProgramError {
 public:
  EEmptyTileURL() : EProgramError("Пустой результат скрипта.") {}
};

// A tile-URL script that failed to run.
class EScriptFail : public EProgramError {
 public:
  EScriptFail() : EProgramError("Сбой скрипта.") {}
};

// A conditional tile request answered "not modified".
class ENotModified_304Code : public EProgramError {
 public:
  ENotModified_304Code() : EProgramError("NotModified_304Code") {}
};

}  // namespace pv
