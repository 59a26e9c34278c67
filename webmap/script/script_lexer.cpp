/*
 * Turns script source into tokens in a single forward pass. Run alternates between skipping blanks
 * and comments and reading one token chosen by its first character. Each token is stamped with the
 * line and column where it starts. The list always ends with an End token at end of text, and
 * malformed input throws ScriptCompileError at the token's or comment's start. Describe maps kinds
 * back to readable text for messages, reusing the keyword table.
 */
#include "webmap/script/script_lexer.h"

#include <array>
#include <charconv>
#include <utility>

#include "webmap/script/script_errors.h"
#include "webmap/script/script_names.h"

namespace pv::script {
namespace {

// Spellings are uppercase. ReadWord compares against uppercased names, and Describe lowercases
// them for messages.
constexpr std::array<std::pair<std::string_view, Tok>, 43> kKeywords{{
    {"AND", Tok::And},         {"ARRAY", Tok::Array},     {"BEGIN", Tok::Begin},
    {"BREAK", Tok::Break},     {"CASE", Tok::Case},       {"CLASS", Tok::Class},
    {"CONST", Tok::Const},     {"CONTINUE", Tok::Continue}, {"DIV", Tok::Div},
    {"DO", Tok::Do},           {"DOWNTO", Tok::Downto},   {"ELSE", Tok::Else},
    {"END", Tok::EndKw},       {"EXCEPT", Tok::Except},   {"EXIT", Tok::Exit},
    {"FINALLY", Tok::Finally}, {"FOR", Tok::For},         {"FUNCTION", Tok::Function},
    {"GOTO", Tok::Goto},       {"IF", Tok::If},           {"IN", Tok::In},
    {"LABEL", Tok::Label},     {"MOD", Tok::Mod},         {"NOT", Tok::Not},
    {"OF", Tok::Of},           {"OR", Tok::Or},           {"PROCEDURE", Tok::Procedure},
    {"PROGRAM", Tok::Program}, {"RAISE", Tok::Raise},     {"RECORD", Tok::Record},
    {"REPEAT", Tok::Repeat},   {"SHL", Tok::Shl},         {"SHR", Tok::Shr},
    {"THEN", Tok::Then},       {"TO", Tok::To},           {"TRY", Tok::Try},
    {"TYPE", Tok::Type},       {"UNTIL", Tok::Until},     {"USES", Tok::Uses},
    {"VAR", Tok::Var},         {"WHILE", Tok::While},     {"WITH", Tok::With},
    {"XOR", Tok::Xor},
}};

// Only ASCII letters and underscore start a name, so bytes at or above 0x80 reach ReadSymbol and
// are rejected.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Lexer {
 public:
  explicit Lexer(std::string_view source) : src_(source) {}

  // The final End token records the position after trailing blanks and comments.
  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipBlanksAndComments();
      Token token;
      token.line = line_;
      token.column = Column();
      if (pos_ >= src_.size()) {
        tokens.push_back(std::move(token));
        return tokens;
      }
      ReadToken(token);
      tokens.push_back(std::move(token));
    }
  }

 private:
  // Counted in bytes from the last newline, starting at 1.
  int Column() const { return static_cast<int>(pos_ - lineStart_) + 1; }
  // Returns '\0' past the end, so lookahead tests fail at end of input without separate bounds
  // checks.
  char Peek(std::size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }

  [[noreturn]] void Fail(const std::string& message, int line, int column) const {
    throw ScriptCompileError(message, line, column);
  }

  void Advance() {
    // Only '\n' starts a new line, so "\r\n" counts as one line break.
    if (src_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }

  void SkipBlanksAndComments() {
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      // Every byte at or below space, including control characters, counts as blank.
      if (static_cast<unsigned char>(c) <= ' ') {
        Advance();
      } else if (c == '/' && Peek(1) == '/') {
        while (pos_ < src_.size() && src_[pos_] != '\n') Advance();
      } else if (c == '{') {
        SkipUntil("}", 1);
      } else if (c == '(' && Peek(1) == '*') {
        SkipUntil("*)", 2);
      } else {
        return;
      }
    }
  }

  // Comments do not nest: "{ a { b }" ends at the first '}'. The search begins only after the
  // opening, so "(*)" is not closed by its own star. An unterminated comment is reported at its
  // opening.
  void SkipUntil(std::string_view closing, std::size_t openingLength) {
    int line = line_;
    int column = Column();
    for (std::size_t i = 0; i < openingLength; ++i) Advance();
    while (pos_ < src_.size()) {
      if (src_.compare(pos_, closing.size(), closing) == 0) {
        for (std::size_t i = 0; i < closing.size(); ++i) Advance();
        return;
      }
      Advance();
    }
    Fail("Unterminated comment", line, column);
  }

  void ReadToken(Token& token) {
    char c = src_[pos_];
    if (IsIdentStart(c)) return ReadWord(token);
    if (IsDigit(c)) return ReadNumber(token);
    if (c == '$') return ReadHex(token);
    if (c == '\'' || c == '#') return ReadString(token);
    ReadSymbol(token);
  }

  // Keywords are matched regardless of case, but the token text keeps the original spelling.
  void ReadWord(Token& token) {
    std::size_t start = pos_;
    while (pos_ < src_.size() && (IsIdentStart(src_[pos_]) || IsDigit(src_[pos_]))) Advance();
    token.text = std::string(src_.substr(start, pos_ - start));
    std::string upper = UpperName(token.text);
    token.kind = Tok::Identifier;
    for (const auto& [word, kind] : kKeywords)
      if (word == upper) token.kind = kind;
  }

  // A '$' with no hex digits is rejected. The value is parsed as unsigned 64-bit and then cast, so
  // $FFFFFFFFFFFFFFFF becomes -1, while anything wider overflows and is rejected.
  void ReadHex(Token& token) {
    Advance();
    std::size_t start = pos_;
    while (pos_ < src_.size() && IsHexDigit(src_[pos_])) Advance();
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(src_.data() + start, src_.data() + pos_, value, 16);
    if (start == pos_ || error != std::errc() || end != src_.data() + pos_)
      Fail("Invalid hexadecimal number", token.line, token.column);
    token.kind = Tok::Integer;
    token.integer = static_cast<std::int64_t>(value);
  }

  // A '.' makes the number real only when a digit follows, so "1..5" reads as 1 followed by '..',
  // and "1.x" reads as 1 followed by '.'. An exponent is taken only when a digit follows it.
  void ReadNumber(Token& token) {
    std::size_t start = pos_;
    while (IsDigit(Peek())) Advance();
    bool real = false;
    if (Peek() == '.' && IsDigit(Peek(1))) {
      real = true;
      Advance();
      while (IsDigit(Peek())) Advance();
    }
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      real = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      while (IsDigit(Peek())) Advance();
    }
    std::string_view text = src_.substr(start, pos_ - start);
    // A digit-only literal too large for int64 does not fail here. It falls through and becomes a
    // Float.
    if (!real) {
      std::int64_t value = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error == std::errc() && end == text.data() + text.size()) {
        token.kind = Tok::Integer;
        token.integer = value;
        return;
      }
    }
    std::string plain(text);
    double value = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
      Fail("Invalid number", token.line, token.column);
    token.kind = Tok::Float;
    token.real = value;
  }

  // Quoted pieces and '#' codes that touch each other join into one token, so 'a'#13'b' is a
  // single string, while 'a' 'b' with a space is two. A doubled quote inside a piece gives one
  // quote.
  void ReadString(Token& token) {
    token.kind = Tok::String;
    for (;;) {
      char c = Peek();
      if (c == '\'') {
        Advance();
        for (;;) {
          // Strings cannot span lines, so a raw CR or LF inside quotes is an error.
          if (pos_ >= src_.size() || src_[pos_] == '\n' || src_[pos_] == '\r')
            Fail("Unterminated string", token.line, token.column);
          if (src_[pos_] == '\'') {
            if (Peek(1) == '\'') {
              token.text += '\'';
              Advance();
              Advance();
              continue;
            }
            Advance();
            break;
          }
          token.text += src_[pos_];
          Advance();
        }
      } else if (c == '#') {
        Advance();
        int base = 10;
        if (Peek() == '$') {
          base = 16;
          Advance();
        }
        std::size_t start = pos_;
        while (pos_ < src_.size() && (base == 16 ? IsHexDigit(src_[pos_]) : IsDigit(src_[pos_]))) Advance();
        unsigned value = 0;
        auto [end, error] = std::from_chars(src_.data() + start, src_.data() + pos_, value, base);
        // Codes must fit in one byte, so #256 fails, and '#' with no digits fails as well.
        if (start == pos_ || error != std::errc() || value > 255)
          Fail("Invalid character code", token.line, token.column);
        token.text += static_cast<char>(value);
      } else {
        return;
      }
    }
  }

  // Two-character symbols are recognised by looking one byte ahead, so ':=' beats ':', and '<'
  // checks for '>' before '='.
  void ReadSymbol(Token& token) {
    char c = src_[pos_];
    char next = Peek(1);
    auto two = [&](Tok kind) {
      Advance();
      Advance();
      token.kind = kind;
    };
    auto one = [&](Tok kind) {
      Advance();
      token.kind = kind;
    };
    switch (c) {
      case ':': return next == '=' ? two(Tok::Assign) : one(Tok::Colon);
      case '<':
        if (next == '>') return two(Tok::NotEqual);
        return next == '=' ? two(Tok::LessEqual) : one(Tok::Less);
      case '>': return next == '=' ? two(Tok::GreaterEqual) : one(Tok::Greater);
      case '.': return next == '.' ? two(Tok::DotDot) : one(Tok::Dot);
      case '+': return one(Tok::Plus);
      case '-': return one(Tok::Minus);
      case '*': return one(Tok::Star);
      case '/': return one(Tok::Slash);
      case '=': return one(Tok::Equal);
      case '(': return one(Tok::LParen);
      case ')': return one(Tok::RParen);
      case '[': return one(Tok::LBracket);
      case ']': return one(Tok::RBracket);
      case ',': return one(Tok::Comma);
      case ';': return one(Tok::Semicolon);
      case '^': return one(Tok::Caret);
      case '@': return one(Tok::At);
      default: break;
    }
    Fail("Illegal character in input", token.line, token.column);
  }

  // The source view must stay alive until Run returns.
  std::string_view src_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Lexer(source).Run(); }

// Names End as "end of text" so it reads differently from the keyword end, which the table lookup
// below renders as "'end'".
std::string Describe(Tok kind) {
  switch (kind) {
    case Tok::End: return "end of text";
    case Tok::Identifier: return "identifier";
    case Tok::Integer:
    case Tok::Float: return "number";
    case Tok::String: return "string";
    case Tok::Assign: return "':='";
    case Tok::Plus: return "'+'";
    case Tok::Minus: return "'-'";
    case Tok::Star: return "'*'";
    case Tok::Slash: return "'/'";
    case Tok::Equal: return "'='";
    case Tok::NotEqual: return "'<>'";
    case Tok::Less: return "'<'";
    case Tok::Greater: return "'>'";
    case Tok::LessEqual: return "'<='";
    case Tok::GreaterEqual: return "'>='";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::LBracket: return "'['";
    case Tok::RBracket: return "']'";
    case Tok::Comma: return "','";
    case Tok::Semicolon: return "';'";
    case Tok::Colon: return "':'";
    case Tok::Dot: return "'.'";
    case Tok::DotDot: return "'..'";
    case Tok::Caret: return "'^'";
    case Tok::At: return "'@'";
    default: break;
  }
  for (const auto& [word, k] : kKeywords)
    if (k == kind) {
      std::string lower(word);
      // Lowercasing by offset works because every table spelling uses uppercase letters only, so
      // 'BEGIN' becomes "'begin'".
      for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
      return "'" + lower + "'";
    }
  // Kinds found neither in the switch nor in the table fall back to "token".
  return "token";
}

}  // namespace pv::script
