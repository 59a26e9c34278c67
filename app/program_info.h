#pragma once
// The program's name, caption and version.

namespace pv {

inline constexpr char kProgramTitle[] = "Tavrix";
inline constexpr char kMainCaption[] = "Карта Тарвенского края";
inline constexpr char kProgramVersion[] = "1.0.0.0";

}  // namespace pv
