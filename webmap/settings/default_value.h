#pragma once
// Stored values: read once when their object is made, written once when it
// goes away. A class derives from TDefaultValue (or TDefaultIniValue) and
// overrides the four steps; MakeStored<T>(...) makes an object of it whose
// values are loaded at once and saved when it is destroyed.
#include "platform/ini_file.h"

#include <QString>

#include <memory>
#include <utility>

namespace pv {

class TDefaultValue {
 public:
  virtual ~TDefaultValue() = default;
  TDefaultValue(const TDefaultValue&) = delete;
  TDefaultValue& operator=(const TDefaultValue&) = delete;

  // Open, Load, Close.
  void LoadValues();
  // Open, Save, Close.
  void SaveValues();

 protected:
  TDefaultValue() = default;
  virtual void Open() {}
  virtual void Close() {}
  virtual void Load() {}
  virtual void Save() {}
};

// Values kept in an INI file. The file object exists only while the store
// is open; it writes each change to the file at once.
class TDefaultIniValue : public TDefaultValue {
 protected:
  explicit TDefaultIniValue(QString fileName) : FFileName(std::move(fileName)) {}
  void Open() override;
  void Close() override;

  QString FFileName;
  std::unique_ptr<platform::IniFile> FIniFile;
};

namespace detail {
template <class T>
class Stored final : public T {
 public:
  template <class... Args>
  explicit Stored(Args&&... args) : T(std::forward<Args>(args)...) {
    this->LoadValues();
  }
  ~Stored() override {
    try {
      this->SaveValues();
    } catch (...) {
      // A value object reports its own failures to save; nothing may leave a destructor.
    }
  }
};
}  // namespace detail

template <class T, class... Args>
std::unique_ptr<T> MakeStored(Args&&... args) {
  return std::make_unique<detail::Stored<T>>(std::forward<Args>(args)...);
}

}  // namespace pv
