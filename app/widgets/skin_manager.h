#pragma once
// Skins: a style sheet "<name>.qss" in the program's skins folder, applied to
// the whole application while skinning is on.
#include <QString>

namespace pv {

class TSkinManager {
 public:
  static constexpr char kDefaultSkinName[] = "MacMetal";

  TSkinManager() = default;
  ~TSkinManager();
  TSkinManager(const TSkinManager&) = delete;
  TSkinManager& operator=(const TSkinManager&) = delete;

  QString SkinDirectory;
  QString SkinName = QString::fromLatin1(kDefaultSkinName);

  // Applies the skin or takes it off. True when a skin is applied: the name
  // is a plain file name and its style sheet could be read.
  bool SetActive(bool active);
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

}  // namespace pv
