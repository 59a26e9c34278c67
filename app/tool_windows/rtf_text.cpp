/*
 * Reads RTF bytes into styled runs by a single left-to-right pass. The reader keeps a stack of
 * group states (bold, italic, skipped, fallback length), pushed on '{' and popped on '}'. Text
 * collects in a buffer that is flushed into a run whenever the style may change, so each run holds
 * text of one style. Any malformed input stops the pass with ERtfError.
 */
#include "app/tool_windows/rtf_text.h"

#include "platform/cp1251.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

namespace pv {

namespace {

// Limits on nesting and on the lengths of a control word and its digits, so damaged input fails
// rather than growing or overflowing.
constexpr int kMaxDepth = 100;
constexpr size_t kMaxWordLength = 32;
constexpr size_t kMaxParameterLength = 10;

// Destinations whose contents are no text of the document.
constexpr std::array<std::string_view, 14> kSkippedDestinations = {
    "fonttbl", "colortbl", "stylesheet", "info",   "pict",       "header",     "footer",
    "headerl", "headerr",  "footerl",    "footerr", "listtable", "listoverridetable", "object"};

struct State {
  bool bold = false;
  bool italic = false;
  bool skipped = false;
  int fallbackLength = 1;  // characters after \uN that stand in for it
};

class Reader {
 public:
  explicit Reader(std::string_view rtf) : rtf_(rtf) {}

  // Reading ends at the '}' that closes the outermost group; everything after it may only be white
  // space or NUL bytes.
  std::vector<TRtfRun> Read() {
    if (rtf_.substr(0, 5) != "{\\rtf") throw ERtfError("not an RTF document");
    while (pos_ < rtf_.size()) {
      const char c = rtf_[pos_++];
      if (c == '{') {
        OpenGroup();
      } else if (c == '}') {
        CloseGroup();
        if (stack_.empty()) break;
      } else if (c == '\\') {
        ControlSequence();
      } else if (c != '\r' && c != '\n') {
        Byte(c);
      }
    }
    // Text outside every group throws in Byte, so the buffer is already empty here and the final
    // Flush never calls Current() on an empty stack.
    if (!stack_.empty()) throw ERtfError("a group is not closed");
    for (size_t i = pos_; i < rtf_.size(); ++i)
      if (!std::isspace(static_cast<unsigned char>(rtf_[i])) && rtf_[i] != '\0')
        throw ERtfError("text after the document's end");
    Flush();
    return std::move(runs_);
  }

 private:
  State& Current() { return stack_.back(); }

  void OpenGroup() {
    if (static_cast<int>(stack_.size()) >= kMaxDepth) throw ERtfError("groups nested too deeply");
    Flush();
    // The outermost group starts from the defaults; a nested one copies its parent, so \b inside a
    // group ends at its '}'.
    stack_.push_back(stack_.empty() ? State{} : Current());
  }

  void CloseGroup() {
    if (stack_.empty()) throw ERtfError("a group is closed that was not opened");
    // Flushing before the pop puts the group's text in the group's own style.
    Flush();
    stack_.pop_back();
  }

  void ControlSequence() {
    if (stack_.empty()) throw ERtfError("a control word outside the document");
    if (pos_ >= rtf_.size()) throw ERtfError("the document ends inside a control word");
    const char c = rtf_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    const size_t start = pos_;
    while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
    const std::string_view word = rtf_.substr(start, pos_ - start);
    if (word.size() > kMaxWordLength) throw ERtfError("a control word is too long");
    std::optional<int> parameter;
    const size_t numberStart = pos_;
    // A '-' with no digits after it is no parameter; the position goes back to it at the else
    // below.
    if (pos_ < rtf_.size() && rtf_[pos_] == '-') ++pos_;
    const size_t digitsStart = pos_;
    while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
    // At most ten digits with a sign always fit a long long, so stoll cannot overflow before the
    // int32 range check.
    if (pos_ - digitsStart > kMaxParameterLength) throw ERtfError("a parameter is too long");
    if (pos_ > digitsStart) {
      const long long value = std::stoll(std::string(rtf_.substr(numberStart, pos_ - numberStart)));
      if (value < INT32_MIN || value > INT32_MAX) throw ERtfError("a parameter is out of range");
      parameter = static_cast<int>(value);
    } else {
      pos_ = numberStart;
    }
    // One space after a control word is its delimiter and is not text.
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;
    ControlWord(word, parameter);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Byte(c);
        break;
      case '~':
        Character(QChar(0x00A0));
        break;
      case '_':
        Character(QChar('-'));
        break;
      case '\'':
        Byte(static_cast<char>(HexByte()));
        break;
      // \* marks a destination this reader skips whole, up to its group's '}'.
      case '*':
        Flush();
        Current().skipped = true;
        break;
      // A backslash before a line break is a paragraph break.
      case '\r':
      case '\n':
        Character(QChar('\n'));
        break;
      default:
        break;  // \- and other symbols add nothing
    }
  }

  int HexByte() {
    if (pos_ + 2 > rtf_.size()) throw ERtfError("the document ends inside \\'");
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      const char h = rtf_[pos_++];
      if (!std::isxdigit(static_cast<unsigned char>(h))) throw ERtfError("a bad \\' escape");
      // For example, "e9" gives 14 * 16 + 9 = 233.
      value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
    }
    return value;
  }

  void ControlWord(std::string_view word, std::optional<int> parameter) {
    for (std::string_view skipped : kSkippedDestinations)
      if (word == skipped) {
        Flush();
        Current().skipped = true;
        return;
      }
    if (word == "par" || word == "line") {
      Character(QChar('\n'));
    } else if (word == "tab") {
      Character(QChar('\t'));
    } else if (word == "b" || word == "i") {
      Flush();
      (word == "b" ? Current().bold : Current().italic) = parameter.value_or(1) != 0;
    } else if (word == "plain") {
      Flush();
      Current().bold = Current().italic = false;
    } else if (word == "uc") {
      Current().fallbackLength = std::max(0, parameter.value_or(1));
    } else if (word == "u" && parameter) {
      Character(QChar(static_cast<char16_t>(*parameter < 0 ? *parameter + 65536 : *parameter)));
      SkipFallback();
    }
  }

  // The characters after \uN that readers without Unicode show instead.
  void SkipFallback() {
    // An \'xx escape counts as one fallback character; a group brace or any other control sequence
    // ends the fallback early and is left for the main loop.
    for (int left = Current().fallbackLength; left > 0 && pos_ < rtf_.size(); --left) {
      const char c = rtf_[pos_];
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        if (pos_ + 1 < rtf_.size() && rtf_[pos_ + 1] == '\'') {
          pos_ += 2;
          HexByte();
          continue;
        }
        return;
      }
      ++pos_;
    }
  }

  void Byte(char c) {
    if (stack_.empty()) throw ERtfError("text outside the document");
    if (Current().skipped) return;
    // Each byte is decoded on its own, as Windows-1251 has one byte per character.
    text_ += platform::FromCp1251(std::string_view(&c, 1));
  }

  void Character(QChar c) {
    if (Current().skipped) return;
    text_ += c;
  }

  // Ends the run in the current style.
  void Flush() {
    // A run in the same style as the last one is merged into it, so splitting at style words that
    // change nothing leaves no extra runs.
    if (text_.isEmpty()) return;
    const State& state = Current();
    if (!runs_.empty() && runs_.back().bold == state.bold && runs_.back().italic == state.italic)
      runs_.back().text += text_;
    else
      runs_.push_back({text_, state.bold, state.italic});
    text_.clear();
  }

  std::string_view rtf_;
  size_t pos_ = 0;
  std::vector<State> stack_;
  std::vector<TRtfRun> runs_;
  QString text_;
};

}  // namespace

std::vector<TRtfRun> ReadRtfText(std::string_view rtf) { return Reader(rtf).Read(); }

}  // namespace pv
