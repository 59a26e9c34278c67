#pragma once
// Splits script text into tokens: names (case-insensitive), keywords, numbers
// (decimal, $hex, floats), strings ('...' with '' for a quote, #13 and #$0D
// character codes, joined when adjacent) and symbols. Comments //, { } and
// (* *) are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pv::script {

enum class Tok : std::uint8_t {
  End, Identifier, Integer, Float, String,
  Assign, Plus, Minus, Star, Slash, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
  LParen, RParen, LBracket, RBracket, Comma, Semicolon, Colon, Dot, DotDot, Caret, At,
  // keywords
  And, Array, Begin, Break, Case, Class, Const, Continue, Div, Do, Downto, Else, EndKw,
  Except, Exit, Finally, For, Function, Goto, If, In, Label, Mod, Not, Of, Or, Procedure,
  Program, Raise, Record, Repeat, Shl, Shr, Then, To, Try, Type, Until, Uses, Var, While,
  With, Xor,
};

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier as written, string literal bytes
  std::int64_t integer = 0;
  double real = 0;
  int line = 1;
  int column = 1;
};

// Throws ScriptCompileError on a malformed token or an unterminated comment or string.
std::vector<Token> Tokenize(std::string_view source);

// How a token kind reads in messages: "';'", "'begin'", "identifier", ...
std::string Describe(Tok kind);

}  // namespace pv::script
