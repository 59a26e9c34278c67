/*
 * Turns a byte buffer into tokens and walks it forward for the caller. NextToken moves the cursor
 * past one piece of markup and keeps flags for being inside a tag, a comment or a processing
 * instruction. SkipTo repeats it and keeps the depth: up one per start tag, down one per end tag
 * or "/>". Navigation compares the depth before and after SkipTo to tell children, siblings and
 * the parent's end apart. LoadFromFile and SetBuffer reset neither depth nor flags, so Reset
 * follows them.
 */
#include "kernel/codecs/xml_buffer.h"

#include <QFile>

#include <algorithm>

#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsName(char c) { return IsBlank(c) || c == '<' || c == '>'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace

// The zero is appended before text_ is taken, since push_back may move the vector's storage; size_
// leaves the zero out of the content.
int TXMLBuffer::LoadFromFile(const std::string& fileName) {
  QFile file(platform::FromCp1251(fileName));
  if (!file.open(QIODevice::ReadOnly)) {
    platform::ShowMessageBox(QStringLiteral("Error"),
                             QStringLiteral("Ошибка открытия файла ") + platform::FromCp1251(fileName));
    return 0;
  }
  const QByteArray bytes = file.readAll();
  owned_.assign(bytes.begin(), bytes.end());
  owned_.push_back('\0');
  text_ = owned_.data();
  size_ = owned_.size() - 1;
  cursor_ = 0;
  saved_ = {};
  return 1;
}

// A null text gives an empty buffer whatever the length; owned_ is emptied because text_ now
// points into the caller's memory.
void TXMLBuffer::SetBuffer(const char* text, size_t length) {
  owned_.clear();
  text_ = text;
  size_ = text ? length : 0;
  cursor_ = 0;
  saved_ = {};
}

void TXMLBuffer::Reset() {
  depth_ = 0;
  cursor_ = 0;
  saved_ = {};
  inComment_ = inInstruction_ = inTag_ = false;
  SkipProlog();
}

void TXMLBuffer::SkipProlog() {
  const size_t start = cursor_;
  SkipBlanks();
  if (!LookingAt("<?xml")) {
    cursor_ = start;
    return;
  }
  while (!AtEnd() && !LookingAt("?>")) ++cursor_;
  cursor_ = std::min(cursor_ + 2, size_);
}

void TXMLBuffer::RestorePos() {
  cursor_ = std::min(saved_.cursor, size_);
  depth_ = saved_.depth;
  inComment_ = saved_.inComment;
  inInstruction_ = saved_.inInstruction;
  inTag_ = saved_.inTag;
}

bool TXMLBuffer::LookingAt(std::string_view s) const {
  for (size_t i = 0; i < s.size(); ++i)
    if (At(i) != s[i]) return false;
  return true;
}

bool TXMLBuffer::Advance() {
  if (!AtEnd()) ++cursor_;
  return !AtEnd();
}

void TXMLBuffer::SkipBlanks() {
  while (!AtEnd() && IsBlank(At(0))) ++cursor_;
}

int TXMLBuffer::NextTokenInside(std::string_view closing, int kind) {
  while (!AtEnd() && !LookingAt(closing)) ++cursor_;
  if (AtEnd()) return XML_END_OF_BUFFER;
  cursor_ += closing.size();
  inComment_ = inInstruction_ = false;
  return kind;
}

// For <a x="1>2">t</a>: START_TAG with the cursor on a, the quoted 1>2 passed over, TAG_END, the
// text passed byte by byte, END_TAG, TAG_END.
int TXMLBuffer::NextToken() {
  if (inComment_) return NextTokenInside("-->", XML_COMMENT_END);
  if (inInstruction_) return NextTokenInside("?>", XML_PI_END);
  while (!AtEnd()) {
    const char c = At(0);
    if (c == '"' && inTag_) {
      ++cursor_;
      while (!AtEnd() && At(0) != '"') ++cursor_;
      if (AtEnd()) return XML_END_OF_BUFFER;
      ++cursor_;
      continue;
    }
    if (c == '<') {
      ++cursor_;
      if (At(0) == '/') {
        ++cursor_;
        inTag_ = false;
        return XML_END_TAG;
      }
      if (At(0) == '?') {
        ++cursor_;
        inInstruction_ = true;
        inTag_ = false;
        return XML_PI_START;
      }
      if (LookingAt("!--")) {
        cursor_ += 3;
        inComment_ = true;
        inTag_ = false;
        return XML_COMMENT_START;
      }
      inTag_ = true;
      return XML_START_TAG;
    }
    if (c == '>') {
      ++cursor_;
      inTag_ = false;
      return XML_TAG_END;
    }
    if (LookingAt("/>")) {
      cursor_ += 2;
      inTag_ = false;
      return XML_EMPTY_END;
    }
    ++cursor_;
  }
  return XML_END_OF_BUFFER;
}

// Every token passed changes the depth, not only the one sought, so the count stays right across
// skipped markup; the cursor ends just past the token found.
int TXMLBuffer::SkipTo(int kind) {
  for (;;) {
    const int token = NextToken();
    if (token == XML_START_TAG) ++depth_;
    if (token == XML_END_TAG || token == XML_EMPTY_END) --depth_;
    if (token == kind) return 1;
    if (token == XML_END_OF_BUFFER) return 0;
  }
}

template <typename Stop>
std::string TXMLBuffer::Collect(Stop stop) {
  const size_t from = cursor_;
  while (!AtEnd() && !stop()) ++cursor_;
  return std::string(text_ + from, cursor_ - from);
}

std::string TXMLBuffer::ReadName() {
  SkipBlanks();
  std::string name = Collect([&] { return EndsName(At(0)) || LookingAt("/>"); });
  return AtEnd() ? std::string() : name;
}

std::string TXMLBuffer::ReadAttrName() {
  SkipBlanks();
  if (At(0) == '=') {
    // The previous attribute's value was not read: pass over it.
    ++cursor_;
    if (At(0) == '"') {
      ++cursor_;
      while (!AtEnd() && At(0) != '"') ++cursor_;
      Advance();
      SkipBlanks();
    } else {
      Collect([&] { return EndsName(At(0)) || LookingAt("/>"); });
    }
  }
  std::string name = Collect([&] { return At(0) == '=' || EndsName(At(0)) || LookingAt("/>"); });
  return AtEnd() ? std::string() : name;
}

std::string TXMLBuffer::ReadAttrValue() {
  if (At(0) != '=') return {};
  ++cursor_;
  if (At(0) == '"') {
    ++cursor_;
    std::string value = Collect([&] { return At(0) == '"'; });
    // Also "" when the closing quote is the buffer's last byte, because Advance then reports the
    // end.
    if (AtEnd() || !Advance()) return {};
    return value;
  }
  std::string value = Collect([&] { return EndsName(At(0)) || LookingAt("/>"); });
  return AtEnd() ? std::string() : value;
}

// Attributes are read in order from the cursor, so one already passed cannot be found again. At
// the tag's ">" or "/>" the name read is empty, which ends the search with "".
std::string TXMLBuffer::GetAttribute(std::string_view name) {
  for (;;) {
    const std::string found = ReadAttrName();
    if (found.empty()) return {};
    if (SameName(found, name)) return ReadAttrValue();
  }
}

// For <t>abc</t> with the cursor on a, SkipTo stops on the end tag's name, and two bytes back is
// "<", giving abc; nested markup stays in the text.
std::string TXMLBuffer::ReadTextUntilEndTag() {
  const size_t from = cursor_;
  if (!SkipTo(XML_END_TAG)) return {};
  // Back before "</": the end tag is read again by the next step.
  cursor_ -= 2;
  // SkipTo lowered the depth for this end tag; raising it again keeps the count right when the tag
  // is read a second time.
  ++depth_;
  return std::string(text_ + from, cursor_ - from);
}

std::string TXMLBuffer::GetText() {
  for (;;) {
    const int token = NextToken();
    if (token == XML_TAG_END) return ReadTextUntilEndTag();
    if (token == XML_EMPTY_END) {
      cursor_ -= 2;  // "/>" closes the element when read next, as after a text
      return {};
    }
    if (token == XML_END_OF_BUFFER) return {};
  }
}

// From depth d a child's start tag lies at d + 1. After "</a><b>" it lies at d again, giving "",
// and the passed tokens stay consumed.
std::string TXMLBuffer::FirstChild() {
  const int d = depth_;
  if (!SkipTo(XML_START_TAG) || depth_ != d + 1) return {};
  return ReadName();
}

// Deeper start tags (descendants) are passed; a tag back at d is the next sibling, and one at d -
// 1 means the parent closed first, giving "".
std::string TXMLBuffer::NextElement() {
  const int d = depth_;
  do {
    if (!SkipTo(XML_START_TAG)) return {};
  } while (depth_ > d);
  return depth_ == d ? ReadName() : std::string();
}

std::string TXMLBuffer::EndElement() {
  const int d = depth_;
  do {
    if (!SkipTo(XML_START_TAG)) return {};
  } while (depth_ >= d);
  return ReadName();
}

int TXMLBuffer::FindSibling(std::string_view name) {
  for (;;) {
    const std::string found = NextElement();
    if (found.empty()) return 0;
    if (SameName(found, name)) return 1;
  }
}

int TXMLBuffer::FindPath(std::string_view path) { return path.empty() ? 0 : FindPathSegments(path); }

// For "/a/b" the first child must be a, or else one of its siblings, and the rest "/b" then looks
// below it. An empty segment, as in "//b", takes whichever child comes first.
int TXMLBuffer::FindPathSegments(std::string_view path) {
  if (path.front() != '/') {
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) return FindSibling(path);
    if (!FindSibling(path.substr(0, slash))) return 0;
    return FindPathSegments(path.substr(slash));
  }
  const std::string child = FirstChild();
  if (child.empty()) return 0;
  const std::string_view rest = path.substr(1);
  const size_t slash = rest.find('/');
  const std::string_view segment = rest.substr(0, slash);
  const bool here = segment.empty() || SameName(segment, child);
  if (slash == std::string_view::npos) return here ? 1 : FindSibling(segment);
  if (!here && !FindSibling(segment)) return 0;
  return FindPathSegments(rest.substr(slash));
}

std::string NextAtDepth(TXMLBuffer& xml, int depth) {
  for (;;) {
    // Saved before each step, so a shallower tag that is found is put back with its depth, and the
    // next call meets it again.
    xml.SavePos();
    if (!xml.SkipTo(XML_START_TAG)) return {};
    if (xml.Depth() == depth) return xml.ReadName();
    if (xml.Depth() < depth) {
      xml.RestorePos();
      return {};
    }
  }
}

}  // namespace polvex
