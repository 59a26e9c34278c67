#pragma once
// The program's name and version: the title of its messages and the version it reports.

namespace pv {

inline constexpr char kProgramTitle[] = "Tavrix";
inline constexpr char kProgramVersion[] = "1.0.0.0";

}  // namespace pv
