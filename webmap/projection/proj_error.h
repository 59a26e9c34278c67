#pragma once
// Errors of the PROJ binding; the message starts with "Proj4: ".
#include <stdexcept>
#include <string>

namespace pv {

class EProj4Error : public std::runtime_error {
 public:
  explicit EProj4Error(const std::string& detail) : std::runtime_error("Proj4: " + detail) {}
};

}  // namespace pv
