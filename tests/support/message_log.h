#pragma once
// The message boxes a test has caused: the lines that the message-box
// routine appended to the PV_MESSAGES file since this object was made.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pv_test {

class MessageLog {
 public:
  explicit MessageLog(std::string path = LogPath()) : path_(std::move(path)), start_(Contents().size()) {}

  static std::string LogPath() {
    const char* path = std::getenv("PV_MESSAGES");
    return path ? path : "";
  }

  std::vector<std::string> NewLines() const {
    std::vector<std::string> lines;
    const std::string text = Contents();
    std::istringstream added(text.size() > start_ ? text.substr(start_) : std::string());
    for (std::string line; std::getline(added, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string path_;
  size_t start_;
};

}  // namespace pv_test
