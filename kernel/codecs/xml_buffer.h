#pragma once
// A small forward-reading XML tokenizer over one byte buffer read in place: a
// cursor that only moves on, an element depth counted as it goes, and names,
// attributes and texts made into strings only when asked for. It knows start,
// end and empty-element tags, attributes in double quotes, text, comments and
// processing instructions; names the caller gives are compared without regard
// to letter case. Entity references come back as they stand. No step reads
// beyond the end of the buffer; every step that meets it gives 0 or "".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace polvex {

// What NextToken met.
enum TXMLToken : int {
  XML_START_TAG = 0,      // "<" and a name (the cursor is on the name)
  XML_TAG_END = 1,        // ">"
  XML_END_TAG = 2,        // "</"
  XML_EMPTY_END = 3,      // "/>"
  XML_COMMENT_START = 4,  // "<!--"
  XML_COMMENT_END = 5,    // "-->"
  XML_PI_START = 6,       // "<?"
  XML_PI_END = 7,         // "?>"
  XML_END_OF_BUFFER = 8,
};

class TXMLBuffer {
 public:
  TXMLBuffer() = default;
  TXMLBuffer(const TXMLBuffer&) = delete;
  TXMLBuffer& operator=(const TXMLBuffer&) = delete;

  // Reads the whole file (a Windows-1251 name) into memory of its own; 0 after
  // the message "Ошибка открытия файла <name>" when it cannot be opened.
  int LoadFromFile(const std::string& fileName);
  // Works on the caller's text in place; it must outlive the reading.
  void SetBuffer(const char* text, size_t length);
  // Depth 0, cursor at the start, flags cleared, XML declaration skipped.
  void Reset();
  // Moves past an XML declaration when the buffer begins with one (blanks before it allowed).
  void SkipProlog();

  bool Advance();
  void SkipBlanks();
  // The next token from the cursor (TXMLToken). A double quote inside a tag
  // hides markup up to the next one; inside a comment or a processing
  // instruction only its end counts.
  int NextToken();
  // Tokens up to the first of that kind (1), counting the depth; 0 at the end.
  int SkipTo(int kind);

  // The name at the cursor, up to a blank, "<", ">" or "/>".
  std::string ReadName();
  // Attributes of the start tag whose name was just read.
  std::string ReadAttrName();
  std::string ReadAttrValue();
  std::string GetAttribute(std::string_view name);
  // Raw text up to the next end tag, the cursor left before it.
  std::string ReadTextUntilEndTag();
  // The text of the element whose start tag the cursor is in ("" for "<x/>").
  std::string GetText();

  // Navigation from the element whose start tag was read last.
  std::string FirstChild();
  std::string NextElement();
  std::string EndElement();
  int FindSibling(std::string_view name);
  // Each "/" descends one level; a segment names the element wanted there, an
  // empty one takes whatever element is there. 1 when found.
  int FindPath(std::string_view path);

  // Remembers the cursor with the depth and flags that belong to it, and goes back there.
  void SavePos() { saved_ = {cursor_, depth_, inComment_, inInstruction_, inTag_}; }
  void RestorePos();

  int Depth() const { return depth_; }
  size_t Position() const { return cursor_; }
  size_t Size() const { return size_; }

 private:
  char At(size_t offset) const { return cursor_ + offset < size_ ? text_[cursor_ + offset] : '\0'; }
  bool LookingAt(std::string_view s) const;
  bool AtEnd() const { return cursor_ >= size_; }
  // Text from the cursor up to a byte the stop test accepts (or the end).
  template <typename Stop>
  std::string Collect(Stop stop);
  int NextTokenInside(std::string_view closing, int kind);
  int FindPathSegments(std::string_view path);

  std::vector<char> owned_;
  const char* text_ = nullptr;
  size_t size_ = 0;
  size_t cursor_ = 0;
  struct SavedPos {
    size_t cursor = 0;
    int depth = 0;
    bool inComment = false, inInstruction = false, inTag = false;
  } saved_;
  int depth_ = 0;
  bool inComment_ = false;
  bool inInstruction_ = false;
  bool inTag_ = false;
};

// The name of the next start tag at that depth, passing deeper ones; "" with
// the cursor put back when a tag of a shallower level comes first, or at the end.
std::string NextAtDepth(TXMLBuffer& xml, int depth);

}  // namespace polvex
