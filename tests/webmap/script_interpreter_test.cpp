// The tile-URL script language: one row per construct and routine, each with
// the exact text the script leaves in ResultURL.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/number_format.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_support.h"

namespace {

using pv::TScriptMapEntry;
using pv::TScriptSupport;

// One table entry: name labels the failure trace, source goes through ProgramOf, and expected is
// the UTF-8 text RunScript must return, compared exactly.
struct Row {
  const char* name;
  const char* source;  // an expression, or a whole program when it ends with "end."
  const char* expected;
};

// Decides by the last four characters, ignoring case, whether source is a whole program. If so it
// passes unchanged; otherwise it is wrapped as an expression assigned to ResultURL. For example,
// "2 + 3 * 4" becomes "begin ResultURL := 2 + 3 * 4; end.", while a source ending in "END." is
// kept as it is.
std::string ProgramOf(const std::string& source) {
  // Sources shorter than four characters are compared whole, because size() - 4 would wrap around
  // as an unsigned value. "$FF" has three characters, so its tail is "$ff", which is not "end.",
  // and it gets wrapped.
  std::string tail = source.size() >= 4 ? source.substr(source.size() - 4) : source;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127, such as the UTF-8
  // bytes of Cyrillic letters.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (tail == "end.") return source;
  return "begin ResultURL := " + source + "; end.";
}

// Compiles and runs one script; scripts are Windows-1251 text, the tests are UTF-8.
std::string RunScript(const std::string& source, TScriptSupport& support) {
  TScriptMapEntry entry;
  // The conversion must come before Compile so that a Cyrillic literal such as 'ёж' reaches the
  // interpreter as one byte per letter. Routines like AnsiUpperCase and the [а-я] ranges then work
  // on those bytes.
  entry.scriptText = platform::Utf8ToCp1251(ProgramOf(source));
  entry.urlBase = "http://tiles.example/";
  // A compile failure throws out of this function, so the run below is never reached for a script
  // that fails to compile.
  support.Compile(entry);
  // Runs as tile 0, 0, 0 with default corners. The returned ResultURL is converted back so
  // expectations can be written in UTF-8; a failing run throws rather than returning.
  return platform::Cp1251ToUtf8(support.RunForTile(0, 0, 0, {}));
}

// Each call gets a fresh TScriptSupport, so no row sees globals left by another. Globals persist
// within one object, which is why the other overload takes the object by reference.
std::string RunScript(const std::string& source) {
  TScriptSupport support;
  return RunScript(source, support);
}

// Every row runs even after an earlier one fails. A mismatch reports the row's source, and an
// exception becomes a recorded failure instead of ending the test.
void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      EXPECT_EQ(RunScript(row.source), row.expected) << row.source;
    } catch (const std::exception& e) {
      ADD_FAILURE() << row.source << " threw: " << e.what();
    }
  }
}

// Traced values: -7 div 2 truncates toward zero to -3, and -7 mod 2 keeps the dividend's sign,
// giving -1. 2147483647 + 1 gives 2147483648 because expressions are evaluated in 64 bits. not 0
// sets every bit, giving -1.
TEST(ScriptInterpreter, LiteralsOperatorsAndVariantRules) {
  ExpectRows({
      {"string with doubled quote", "'it''s'", "it's"},
      {"character codes", "'a'#13#$0A'b'", "a\r\nb"},
      {"1-based string index", "'abc'[2]", "b"},
      {"hex literal", "$FF", "255"},
      {"precedence", "2 + 3 * 4", "14"},
      {"parentheses", "(2 + 3) * 4", "20"},
      {"slash gives a double", "7 / 2", "3.5"},
      {"div truncates", "-7 div 2", "-3"},
      {"mod keeps the sign", "-7 mod 2", "-1"},
      {"integers are 64-bit inside", "2147483647 + 1", "2147483648"},
      {"string plus number adds", "'1' + 2", "3"},
      {"strings join", "'a' + 'b'", "ab"},
      {"shl", "1 shl 4", "16"},
      {"bitwise and", "5 and 3", "1"},
      {"not of an integer", "not 0", "-1"},
      {"boolean and", "(1 < 2) and (2 < 3)", "True"},
      {"string comparison", "'abc' < 'abd'", "True"},
      {"number against numeric string", "10 = '10'", "True"},
      {"in a set with a range", "5 in [1, 3..6]", "True"},
      {"not in a set", "'x' in ['a', 'b']", "False"},
      {"float literal", "1.5e3", "1500"},
  });
}

// Traces: the case loop sends i = 1 and 2 to 'a', 3 and 4 to 'b', and 5 and 6 to else, giving
// "aabbcc". The while loop skips 2, appends 1, 3 and 4, and breaks at 5, giving "134". The repeat
// loop steps i through 2, 4, 6 and 8 and stops at 8, the first value >= 7.
TEST(ScriptInterpreter, Statements) {
  ExpectRows({
      {"if else", "begin if 1 > 2 then ResultURL := 'a' else ResultURL := 'b'; end.", "b"},
      {"case labels, ranges and else",
       "var i: Integer; begin for i := 1 to 6 do case i of 1, 2: ResultURL := ResultURL + 'a'; 3..4: ResultURL := "
       "ResultURL + 'b'; else ResultURL := ResultURL + 'c'; end; end.",
       "aabbcc"},
      {"case on strings", "begin case 'y' of 'x': ResultURL := '1'; 'y': ResultURL := '2'; end; end.", "2"},
      {"for downto", "var i: Integer; begin for i := 3 downto 1 do ResultURL := ResultURL + IntToStr(i); end.", "321"},
      {"while with break and continue",
       "var i: Integer; begin i := 0; while True do begin Inc(i); if i = 2 then continue; if i > 4 then break; "
       "ResultURL := ResultURL + IntToStr(i); end; end.",
       "134"},
      {"repeat until", "var i: Integer; begin i := 0; repeat i := i + 2 until i >= 7; ResultURL := IntToStr(i); end.", "8"},
      {"function with Result and var parameter",
       "procedure Twice(var s: string); begin s := s + s; end;\n"
       "function Wrap(const s: string): string; begin Result := '[' + s + ']'; end;\n"
       "var t: string; begin t := 'ab'; Twice(t); ResultURL := Wrap(t); end.",
       "[abab]"},
      {"recursion and assignment to the function name",
       "function Fact(n: Integer): Int64; begin if n <= 1 then Fact := 1 else Fact := n * Fact(n - 1); end;\n"
       "begin ResultURL := IntToStr(Fact(20)); end.",
       "2432902008176640000"},
      {"nested routine reads its parent's locals",
       "function Outer(a: Integer): Integer; var b: Integer;\n"
       "  procedure Inner; begin b := a * 10; end;\n"
       "begin Inner; Result := b + 1; end;\n"
       "begin ResultURL := IntToStr(Outer(4)); end.",
       "41"},
      {"exit leaves the routine",
       "procedure P; begin ResultURL := 'a'; exit; ResultURL := 'b'; end; begin P; end.", "a"},
      {"try except catches division by zero",
       "var i: Integer; begin i := 0; try ResultURL := IntToStr(1 div i); except ResultURL := ExceptionMessage; end; end.",
       "Division by zero"},
      {"try finally runs its block",
       "begin try try RaiseException('x'); finally ResultURL := 'f'; end; except ResultURL := ResultURL + 'e'; end; end.",
       "fe"},
      {"static array with bounds",
       "var a: array[1..3] of Integer; i, s: Integer; begin for i := 1 to 3 do a[i] := i * i; s := 0;\n"
       "for i := Low(a) to High(a) do s := s + a[i]; ResultURL := IntToStr(s); end.",
       "14"},
      {"dynamic array", "var a: array of string; begin SetLength(a, 2); a[1] := 'z'; ResultURL := IntToStr(Length(a)) + a[1]; end.",
       "2z"},
      {"character assignment", "var s: string; begin s := 'abc'; s[1] := 'X'; ResultURL := s; end.", "Xbc"},
      {"const section and typed initialiser",
       "const Base = 'q'; Count = 2 * 3; var n: Integer = 4; begin ResultURL := Base + IntToStr(Count + n); end.", "q10"},
      {"Integer wraps at 32 bits",
       "var i: Integer; begin i := 2147483647; i := i + 1; ResultURL := IntToStr(i); end.", "-2147483648"},
      {"Byte wraps at 8 bits", "var b: Byte; begin b := 255; Inc(b); ResultURL := IntToStr(b); end.", "0"},
      {"comments and case-insensitive names",
       "{ block } (* another *) // line\nBEGIN resulturl := GETURLBASE + 'x'; END.", "http://tiles.example/x"},
      {"program header", "program Tiles; begin ResultURL := 'ok'; end.", "ok"},
      {"Delete and the program's insert",
       "var s: string; begin s := 'abcdef'; Delete(s, 2, 2); insert('XY', s, 1); ResultURL := s; end.", "XYadef"},
      {"Exit with a value", "function F: string; begin Exit('v'); Result := 'w'; end; begin ResultURL := F; end.", "v"},
  });
}

// Round and Format differ on ties. Round goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 ->
// -2), while Format goes away from zero (0.125 -> 0.13, 2.5 -> 3). FloatToStr keeps 15 significant
// digits and switches to exponent form for 1e20 and 0.00001.
TEST(ScriptInterpreter, StandardRoutines) {
  ExpectRows({
      {"Length", "Length('abc')", "3"},
      {"Copy", "Copy('abcdef', 2, 3)", "bcd"},
      {"Copy past the end", "Copy('abc', 3, 10)", "c"},
      {"Pos", "Pos('cd', 'abcdef')", "3"},
      {"UpperCase", "UpperCase('abc')", "ABC"},
      {"LowerCase", "LowerCase('ABC')", "abc"},
      {"AnsiUpperCase of Cyrillic", "AnsiUpperCase('ёж')", "ЁЖ"},
      {"Trim", "Trim('  a b  ')", "a b"},
      {"NameCase", "NameCase('иван ПЕТРОВ-водкин')", "Иван Петров-Водкин"},
      {"Chr and Ord", "Chr(65) + IntToStr(Ord('B'))", "A66"},
      {"StringReplace all", "StringReplace('a.b.c', '.', '/', [rfReplaceAll])", "a/b/c"},
      {"StrToInt of $hex", "StrToInt('$1F')", "31"},
      {"StrToIntDef", "StrToIntDef('x', 7)", "7"},
      {"StrToFloat", "StrToFloat('2.5') * 2", "5"},
      {"FloatToStr", "FloatToStr(1.5)", "1.5"},
      {"FloatToStr large", "FloatToStr(1e20)", "1E20"},
      {"FloatToStr small", "FloatToStr(0.00001)", "1E-5"},
      {"FloatToStr 15 digits", "FloatToStr(1/3)", "0.333333333333333"},
      {"Format", "Format('%d/%s/%.3f', [5, 'x', 0.125])", "5/x/0.125"},
      {"Format ties away from zero", "Format('%.2f|%.0f', [0.125, 2.5])", "0.13|3"},
      {"Format width and hex", "Format('%5d|%-4s|%x', [42, 'ab', 255])", "   42|ab  |FF"},
      {"Format scientific", "Format('%e', [1234.5])", "1.23450000000000E+003"},
      {"BoolToStr", "BoolToStr(True, True) + BoolToStr(False)", "True0"},
      {"VarToStr of Null", "VarToStr(Null)", ""},
      {"Round half to even", "IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5))", "24-2"},
      {"Trunc", "Trunc(-2.7)", "-2"},
      {"Int and Frac", "FloatToStr(Int(2.25)) + ' ' + FloatToStr(Frac(2.25))", "2 0.25"},
      {"Sqrt", "Sqrt(16)", "4"},
      {"Abs", "Abs(-3)", "3"},
      {"Power", "Power(2, 10)", "1024"},
      {"Sin Cos ArcTan", "(Sin(0) = 0) and (Cos(0) = 1) and (ArcTan(1) * 4 = Pi)", "True"},
      {"Ln and Exp", "Ln(Exp(2))", "2"},
      {"Inc and Dec", "var i: Integer; begin i := 5; Inc(i, 3); Dec(i); ResultURL := IntToStr(i); end.", "7"},
      {"Inc of an array element", "var a: array[0..2] of Integer; begin Inc(a[1], 4); ResultURL := IntToStr(a[1]); end.", "4"},
      {"DecodeTime", "var h, n, s, ms: Integer; begin DecodeTime(EncodeTime(23, 59, 58, 999), h, n, s, ms); "
                     "ResultURL := Format('%d:%d:%d.%d', [h, n, s, ms]); end.",
       "23:59:58.999"},
      {"EncodeDate and FormatDateTime",
       "FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', EncodeDate(2015, 3, 5) + EncodeTime(7, 8, 9, 10))",
       "2015-03-05 07:08:09.010"},
      {"DecodeDate", "var y, m, d: Integer; begin DecodeDate(EncodeDate(2024, 2, 29), y, m, d); "
                     "ResultURL := Format('%d.%d.%d', [d, m, y]); end.",
       "29.2.2024"},
      {"DayOfWeek", "DayOfWeek(EncodeDate(2015, 3, 5))", "5"},
      {"IsLeapYear", "IsLeapYear(1900)", "False"},
  });
}

// IntToStr of a double ties to even, like Round, while RoundEx ties away from zero (0.125 ->
// 0.13). 9007199254740993 is 2^53 + 1, which no double holds, so the literal must stay an integer
// to print exactly. 'x*' matches empty at each of the three positions of 'ab', giving "-a-b-".
// IntToHex(-1, 2) prints eight digits, so the width is only a minimum.
TEST(ScriptInterpreter, ProgramFunctions) {
  ExpectRows({
      {"IntToStr of a double rounds half to even", "IntToStr(2.5)", "2"},
      {"IntToStr of 3.5", "IntToStr(3.5)", "4"},
      {"IntToStr keeps a large whole number exact", "IntToStr(9007199254740993)", "9007199254740993"},
      {"RoundEx", "RoundEx(1.23456, 3)", "1.235"},
      {"RoundEx exact tie", "RoundEx(0.125, 2)", "0.13"},
      {"RoundEx no decimals", "RoundEx(2, 0)", "2"},
      {"second sub-match", "RegExprGetMatchSubStr('abc123', '([a-z]+)([0-9]+)', 2)", "123"},
      {"sub-match past the last", "RegExprGetMatchSubStr('abc123', '([a-z]+)([0-9]+)', 3)", ""},
      {"negative sub-match", "RegExprGetMatchSubStr('abc123', '([a-z]+)', -1)", ""},
      {"whole match", "RegExprGetMatchSubStr('x abc123 y', '[a-z]+[0-9]+', 0)", "abc123"},
      {"no match", "RegExprGetMatchSubStr('abc', '[0-9]+', 0)", ""},
      {"dot matches a line break", "RegExprGetMatchSubStr('a'#10'b', 'a.b', 0)", "a\nb"},
      {"case-insensitive flag", "RegExprGetMatchSubStr('xAbC', '(?i)abc', 0)", "AbC"},
      {"Cyrillic range includes yo", "RegExprGetMatchSubStr('ёжик!', '[а-я]+', 0)", "ёжик"},
      {"upper-case range includes Yo", "RegExprGetMatchSubStr('-ЁЖ-', '[А-Я]+', 0)", "ЁЖ"},
      {"а-Я is every Russian letter", "RegExprGetMatchSubStr('1Ёлка2', '[а-Я]+', 0)", "Ёлка"},
      {"replace every match", "RegExprReplaceMatchSubStr('a-b-c', '-', '+')", "a+b+c"},
      {"replace with sub-matches", "RegExprReplaceMatchSubStr('ab12', '([a-z]+)([0-9]+)', '$2$1')", "12ab"},
      {"replace without a match", "RegExprReplaceMatchSubStr('abc', '[0-9]', 'x')", "abc"},
      {"replace an empty match", "RegExprReplaceMatchSubStr('ab', 'x*', '-')", "-a-b-"},
      {"intpower", "intpower(2, -1)", "0.5"},
      {"IntToHex upper case", "IntToHex(255, 4)", "00FF"},
      {"IntToHex of a negative", "IntToHex(-1, 2)", "FFFFFFFF"},
      {"Random in range", "Random(1)", "0"},
      {"Assigned", "BoolToStr(Assigned(0), True) + BoolToStr(Assigned(5), True)", "FalseTrue"},
      {"GetUnixTime is recent", "GetUnixTime > 1600000000", "True"},
  });
}

// A Russian user's separator: FloatToStr, StrToFloat and Format follow it,
// RoundEx always writes a point (addresses need one).
TEST(ScriptInterpreter, DecimalSeparatorOfTheUserApplies) {
  // Every row below runs while this object lives. Format('%.1f', [2.25]) gives "2,3": the tie
  // rounds away from zero and is written with the comma, yet RoundEx on the same settings still
  // writes "1.235".
  platform::ScopedDecimalSeparator russian(',');
  ExpectRows({
      {"RoundEx keeps the point", "RoundEx(1.23456, 3)", "1.235"},
      {"FloatToStr", "FloatToStr(1.5)", "1,5"},
      {"StrToFloat", "FloatToStr(StrToFloat('2,5') * 2)", "5"},
      {"string read as a number", "'0,5' + 1", "1,5"},
      {"Format", "Format('%.1f', [2.25])", "2,3"},
      {"FormatFloat", "FormatFloat('0.00', 3.14159)", "3,14"},
      {"a double stored into a string", "7 / 2", "3,5"},
  });
}

// Each expected message is matched as a substring of what(), so a case only pins the part of the
// text it names. A null message means the source must compile.
TEST(ScriptInterpreter, CompileErrorsNameTheProblem) {
  struct Case {
    const char* source;
    const char* message;  // part of the error text
  };
  // The sources are plain ASCII, so unlike RunScript they are passed without conversion to
  // Windows-1251.
  const Case cases[] = {
      {"uses SysUtils; begin end.", "'uses' is not allowed"},
      {"begin ResultURL := ; end.", "Line 1, column 20: Expression expected"},
      {"begin x := 1; end.", "Undeclared identifier: 'x'"},
      {"begin ShowMessage('hi'); end.", "Undeclared identifier: 'ShowMessage'"},
      {"begin CreateOleObject('x'); end.", "Undeclared identifier"},
      {"var s: string; begin with s do ; end.", "'with' is not supported"},
      {"begin ResultURL := GetURLBase.Length; end.", "Member access is not supported"},
      {"begin ResultURL := 'abc; end.", "Unterminated string"},
      {"begin { open comment end.", "Unterminated comment"},
      {"begin ResultURL := Copy('a'); end.", "Not enough actual parameters"},
      // More arguments than parameters: refused before the extra ones are matched with any.
      {"procedure P(var a: Integer); begin end; var x: Integer; begin P(x, x, x); end.",
       "Too many actual parameters for 'P'"},
      {"function F: Integer; begin Result := 1; end; begin ResultURL := IntToStr(F(1, 2)); end.",
       "Too many actual parameters for 'F'"},
      {"procedure P(a: Integer; b: Integer = 2); begin end; begin P(1, 2, 3); end.",
       "Too many actual parameters for 'P'"},
      {"procedure P(a, b: Integer); begin end; begin P(1); end.", "Not enough actual parameters for 'P'"},
      {"begin Inc(5); end.", "Variable required"},
      {"begin break; end.", "outside a loop"},
      {"var GetX: Integer; begin end.", "Identifier redeclared"},
      {"var a: array[0..100000000] of Integer; begin end.", "Array too large"},
      {"begin ResultURL := 'a' end", nullptr},  // no final '.' is accepted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TScriptSupport support;
    TScriptMapEntry entry;
    entry.scriptText = c.source;
    // Cases without a message only check that Compile returns; they are never run.
    if (!c.message) {
      EXPECT_NO_THROW(support.Compile(entry));
      continue;
    }
    try {
      // If Compile returns, ADD_FAILURE records it. An exception of any type other than
      // ScriptCompileError leaves the test body and is reported by the test framework.
      support.Compile(entry);
      ADD_FAILURE() << "compiled";
    } catch (const pv::script::ScriptCompileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Three inputs nest or repeat 5000 times: parentheses, a chain of additions, and opening begins.
// Each must be refused with ScriptCompileError rather than exhausting the stack.
TEST(ScriptInterpreter, HostileNestingIsACompileErrorNotACrash) {
  std::string deep = "begin ResultURL := " + std::string(5000, '(') + "1" + std::string(5000, ')') + "; end.";
  std::string chain = "begin ResultURL := 1";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  chain += "; end.";
  std::string blocks;
  // blocks never closes any of its begins and has no final "end.", so it is unfinished as well as
  // deep; it must still fail as a compile error.
  for (int i = 0; i < 5000; ++i) blocks += "begin ";
  for (const std::string& source : {deep, chain, blocks}) {
    TScriptSupport support;
    TScriptMapEntry entry;
    entry.scriptText = source;
    EXPECT_THROW(support.Compile(entry), pv::script::ScriptCompileError);
    // Compile receives entry by reference and leaves scriptUsable false even though it threw.
    EXPECT_FALSE(entry.scriptUsable);
  }
}

// A case with limit set must throw ScriptLimitError and any other must throw ScriptRuntimeError.
// The try/except case shows that a limit passes through the script's own except block, which would
// otherwise have set 'caught'.
TEST(ScriptInterpreter, RuntimeErrorsAndLimitsFailTheRun) {
  struct Case {
    const char* name;
    const char* source;
    bool limit;  // a limit error rather than a script exception
  };
  const Case cases[] = {
      {"integer division by zero", "var i: Integer; begin ResultURL := IntToStr(10 div i); end.", false},
      {"float division by zero", "var d: Double; begin ResultURL := FloatToStr(1 / d); end.", false},
      {"string that is not a number", "begin ResultURL := 'abc' + 1; end.", false},
      {"bad integer text", "begin ResultURL := IntToStr(StrToInt('12x')); end.", false},
      {"index out of range", "begin ResultURL := 'abc'[4]; end.", false},
      {"raised by the script", "begin RaiseException('no tile'); end.", false},
      {"bad regular expression", "begin ResultURL := RegExprGetMatchSubStr('a', '(', 0); end.", false},
      {"endless loop", "begin while True do ; end.", true},
      {"endless loop inside try/except",
       "begin try while True do ResultURL := 'x'; except ResultURL := 'caught'; end; end.", true},
      {"endless repeat", "var i: Integer; begin repeat Inc(i) until False; end.", true},
      {"endless recursion", "procedure P; begin P; end; begin P; end.", true},
      {"string doubling", "var s: string; begin s := 'x'; while True do s := s + s; end.", true},
      {"huge StringOfChar", "begin ResultURL := StringOfChar('x', 2000000000); end.", true},
      {"huge SetLength", "var a: array of Integer; begin SetLength(a, 2000000000); end.", true},
      {"catastrophic backtracking",
       "begin ResultURL := RegExprGetMatchSubStr('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab', "
       "'^(a|aa|a?a)*$', 0); end.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptSupport support;
    TScriptMapEntry entry;
    entry.scriptText = c.source;
    // ASSERT ends this test at the first case that fails to compile, since running it would say
    // nothing.
    ASSERT_NO_THROW(support.Compile(entry));
    if (c.limit)
      EXPECT_THROW(support.RunForTile(0, 0, 0, {}), pv::script::ScriptLimitError);
    else
      EXPECT_THROW(support.RunForTile(0, 0, 0, {}), pv::script::ScriptRuntimeError);
    // On the same object that just failed, GetTileURL returns an empty address instead of
    // throwing.
    EXPECT_EQ(support.GetTileURL(0, 0, 0), "");
  }
}

// Both runs use one object. The first takes n from 0 to 1 and ScriptBuffer from '' to 'x', giving
// "1x". The second continues from those values, giving "2xx".
TEST(ScriptInterpreter, GlobalsKeepTheirValuesBetweenRuns) {
  TScriptSupport support;
  EXPECT_EQ(RunScript("var n: Integer; begin Inc(n); ScriptBuffer := ScriptBuffer + 'x'; "
                "ResultURL := IntToStr(n) + ScriptBuffer; end.",
                support),
            "1x");
  // RunForTile is compared without converting back from Windows-1251, which holds only because
  // this output is ASCII.
  EXPECT_EQ(support.RunForTile(0, 0, 0, {}), "2xx");
}

}  // namespace
