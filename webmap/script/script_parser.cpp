/*
 * Compiles script source into a Program by recursive descent over a token vector produced once in
 * the constructor. Declarations fill a stack of scopes whose symbols map upper-cased names to
 * variable slots, folded constants or routines. Global slots are appended through
 * host_.globalTypes, after the host's own slots. Statements and expressions become node trees;
 * constant positions (const values, defaults, array bounds, case labels) are folded immediately by
 * running unary, binary and builtin operations in a scratch RunContext. Counters for nesting,
 * enclosing loops and except handlers travel with the recursion. The first error throws
 * ScriptCompileError carrying the offending token's line and column.
 */
#include "webmap/script/script_parser.h"

#include <algorithm>

#include "webmap/script/script_errors.h"
#include "webmap/script/script_lexer.h"
#include "webmap/script/script_names.h"
#include "webmap/script/script_value_conversion.h"

#include "platform/cp1251.h"

namespace pv::script {
namespace {

// Counts live NestingGuard objects, which ParseStatement, ParseExpression and ParseFactor each
// open, so "(x)" costs two levels for its factor and inner expression.
constexpr int kMaxNesting = 100;       // statements and parenthesised expressions
// Ceiling on the height that MakeBinary, MakeUnary, ParseSet, ParsePostfix and ParseArguments
// compute as one more than the tallest child.
constexpr int kMaxExpressionHeight = 200;

// Kind selects the fields in use. Variable uses depth, slot and type; Constant uses constant;
// Routine uses routine. depth 0 means slot indexes the global types, otherwise the slot types of
// the routine at that depth.
struct Symbol {
  enum class Kind { Variable, Constant, Routine } kind = Kind::Variable;
  int depth = 0;
  int slot = 0;
  TypeRef type;
  Value constant;
  Routine* routine = nullptr;
};

// Keys are UpperName forms, so lookups must upper-case first; std::less<> allows lookup without
// building a key.
struct Scope {
  std::map<std::string, Symbol, std::less<>> symbols;
  Routine* routine = nullptr;  // null for the global scope
};

// Consulted last by Lookup, after every scope and host variable, so a declaration of the same name
// shadows these. Keys are upper-case to match the upper-cased lookup key.
const std::vector<std::pair<std::string_view, Value>>& PredefinedConstants() {
  static const std::vector<std::pair<std::string_view, Value>> constants{
      {"TRUE", Value(true)},           {"FALSE", Value(false)},
      {"NIL", Value(std::int64_t{0})}, {"NULL", Value::Null()},
      {"UNASSIGNED", Value()},         {"VAREMPTY", Value(0)},
      {"VARNULL", Value(1)},           {"VARSMALLINT", Value(2)},
      {"VARINTEGER", Value(3)},        {"VARSINGLE", Value(4)},
      {"VARDOUBLE", Value(5)},         {"VARCURRENCY", Value(6)},
      {"VARDATE", Value(7)},           {"VAROLESTR", Value(8)},
      {"VARBOOLEAN", Value(11)},       {"VARVARIANT", Value(12)},
      {"VARBYTE", Value(17)},          {"VARINT64", Value(20)},
      {"VARSTRING", Value(256)},       {"VARARRAY", Value(0x2000)},
      {"RFREPLACEALL", Value(1)},      {"RFIGNORECASE", Value(2)},
  };
  return constants;
}

class Parser {
 public:
  Parser(std::string_view source, const HostVariables& host, const BuiltinTable& hostRoutines,
         const ScriptLimits& limits)
      : tokens_(Tokenize(source)), host_(host), hostRoutines_(hostRoutines), limits_(limits) {}

  // Order: optional "program Name;" header, global declarations, the main begin..end, an optional
  // '.', then nothing but the end token. The global scope is pushed first so Depth() is 0 for
  // globals.
  std::unique_ptr<Program> Run() {
    program_ = std::make_unique<Program>();
    scopes_.emplace_back();
    if (Accept(Tok::Program)) {
      Expect(Tok::Identifier);
      Expect(Tok::Semicolon);
    }
    ParseDeclarations();
    const Token& begin = Current();
    Expect(Tok::Begin);
    program_->main = ParseBlockBody(begin);
    Accept(Tok::Dot);
    if (Current().kind != Tok::End) Fail("Unexpected text after the end of the program");
    return std::move(program_);
  }

 private:
  // ---- tokens -------------------------------------------------------------
  const Token& Current() const { return tokens_[pos_]; }
  // Clamped to the last token so one-token lookahead at the end of input stays in range.
  const Token& Next() const { return tokens_[std::min(pos_ + 1, tokens_.size() - 1)]; }
  bool At(Tok kind) const { return Current().kind == kind; }
  const Token& Take() {
    const Token& t = tokens_[pos_];
    // Never moves past the last token, so Current() keeps returning it once input runs out.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  bool Accept(Tok kind) {
    if (!At(kind)) return false;
    Take();
    return true;
  }
  const Token& Expect(Tok kind) {
    if (!At(kind)) Fail(Describe(kind) + " expected but " + Describe(Current().kind) + " found");
    return Take();
  }
  [[noreturn]] void Fail(const std::string& message) const { FailAt(message, Current()); }
  [[noreturn]] void FailAt(const std::string& message, const Token& at) const {
    throw ScriptCompileError(message, at.line, at.column);
  }
  // Names keep the script's CP1251 bytes and are converted to UTF-8 only for messages.
  static std::string Quoted(const std::string& name) { return "'" + platform::Cp1251ToUtf8(name) + "'"; }

  struct NestingGuard {
    explicit NestingGuard(Parser& p) : parser(p) {
      if (++parser.nesting_ > kMaxNesting) parser.Fail("Nesting too deep");
    }
    ~NestingGuard() { --parser.nesting_; }
    Parser& parser;
  };

  // ---- names --------------------------------------------------------------
  int Depth() const { return static_cast<int>(scopes_.size()) - 1; }

  // A name may appear once per scope, compared upper-cased, so "Count" and "COUNT" clash. At
  // global level it may not reuse a host variable name, but inner scopes may shadow both.
  void Declare(const Token& at, const std::string& name, Symbol symbol) {
    std::string key = UpperName(name);
    Scope& scope = scopes_.back();
    bool clash = scope.symbols.count(key) > 0;
    if (scopes_.size() == 1 && host_.slotByName.count(key) > 0) clash = true;
    if (clash) FailAt("Identifier redeclared: " + Quoted(name), at);
    scope.symbols.emplace(std::move(key), std::move(symbol));
  }

  // Searches innermost scope outward, then host variables, then predefined constants. Host and
  // constant hits are written into the single hostSymbol_, so the pointer is only good until the
  // next Lookup; callers copy what they need first.
  const Symbol* Lookup(const std::string& key) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto found = it->symbols.find(key);
      if (found != it->symbols.end()) return &found->second;
    }
    auto hostSlot = host_.slotByName.find(key);
    if (hostSlot != host_.slotByName.end()) {
      hostSymbol_.kind = Symbol::Kind::Variable;
      hostSymbol_.depth = 0;
      hostSymbol_.slot = hostSlot->second;
      // Host slots index the same globalTypes vector that NewVariable appends script globals to.
      hostSymbol_.type = (*host_.globalTypes)[static_cast<std::size_t>(hostSlot->second)];
      return &hostSymbol_;
    }
    for (const auto& [name, value] : PredefinedConstants()) {
      if (name == key) {
        hostSymbol_ = Symbol{};
        hostSymbol_.kind = Symbol::Kind::Constant;
        hostSymbol_.constant = value;
        return &hostSymbol_;
      }
    }
    return nullptr;
  }

  // Host routines are tried before standard ones, so a host entry hides a standard one of the same
  // name. Both are reached only when Lookup finds no symbol.
  std::shared_ptr<const Builtin> FindBuiltin(const std::string& key) const {
    if (auto b = hostRoutines_.Share(key)) return b;
    return StandardRoutines().Share(key);
  }

  // Slots are positions in the type vector. Globals follow the host's entries, and each routine
  // numbers its own from its slotTypes, for example "function F(a, b: Integer): Integer" gives a
  // slot 0, b slot 1 and Result slot 2, given an empty slotTypes at the start.
  int NewVariable(const TypeRef& type) {
    if (scopes_.size() == 1) {
      host_.globalTypes->push_back(type);
      return static_cast<int>(host_.globalTypes->size()) - 1;
    }
    Routine* routine = scopes_.back().routine;
    routine->slotTypes.push_back(type);
    return static_cast<int>(routine->slotTypes.size()) - 1;
  }

  // Initial values are kept as (slot, value) pairs, on the program for globals and on the routine
  // for locals.
  void SetInitialValue(int slot, Value value) {
    if (scopes_.size() == 1)
      program_->globalInitialValues.emplace_back(slot, std::move(value));
    else
      scopes_.back().routine->initialValues.emplace_back(slot, std::move(value));
  }

  // ---- declarations -------------------------------------------------------
  void ParseDeclarations() {
    // Sections may come in any order and repeat; the loop ends at the first token that starts
    // none.
    for (;;) {
      switch (Current().kind) {
        case Tok::Const: Take(); ParseConstSection(); break;
        case Tok::Var: Take(); ParseVarSection(); break;
        case Tok::Procedure: Take(); ParseRoutine(false); break;
        case Tok::Function: Take(); ParseRoutine(true); break;
        // Fail never returns, so these cases need no break.
        case Tok::Uses: Fail("'uses' is not allowed: scripts cannot load units");
        case Tok::Type: Fail("Type declarations are not supported");
        case Tok::Label: Fail("Labels are not supported");
        default: return;
      }
    }
  }

  // A typed constant becomes an ordinary variable slot with an initial value. An untyped one is
  // folded now and later inlined as a literal wherever named. The name is declared only after its
  // value is parsed, so a constant cannot refer to itself.
  void ParseConstSection() {
    do {
      const Token& name = Expect(Tok::Identifier);
      TypeRef type;
      if (Accept(Tok::Colon)) type = ParseType();
      Expect(Tok::Equal);
      Value value = ParseConstant();
      Expect(Tok::Semicolon);
      Symbol symbol;
      if (type) {
        symbol.kind = Symbol::Kind::Variable;
        symbol.depth = Depth();
        symbol.type = type;
        symbol.slot = NewVariable(type);
        // Conversion errors are reported at the constant's name.
        SetInitialValue(symbol.slot, Convert(*type, value, name));
      } else {
        symbol.kind = Symbol::Kind::Constant;
        symbol.constant = value;
      }
      Declare(name, name.text, std::move(symbol));
    } while (At(Tok::Identifier));
  }

  // In "a, b: Integer = 5" the initial value is converted once and each name gets its own slot
  // carrying the same initial value.
  void ParseVarSection() {
    do {
      std::vector<const Token*> names{&Expect(Tok::Identifier)};
      while (Accept(Tok::Comma)) names.push_back(&Expect(Tok::Identifier));
      Expect(Tok::Colon);
      TypeRef type = ParseType();
      bool hasInitial = false;
      Value initial;
      if (Accept(Tok::Equal)) {
        hasInitial = true;
        initial = Convert(*type, ParseConstant(), *names.front());
      }
      Expect(Tok::Semicolon);
      for (const Token* name : names) {
        Symbol symbol;
        symbol.depth = Depth();
        symbol.type = type;
        symbol.slot = NewVariable(type);
        if (hasInitial) SetInitialValue(symbol.slot, initial);
        Declare(*name, name->text, std::move(symbol));
      }
    } while (At(Tok::Identifier));
  }

  // Turns a conversion ScriptError into a compile error at the given token.
  Value Convert(const TypeSpec& type, const Value& value, const Token& at) {
    try {
      return ConvertForStore(type, value);
    } catch (const ScriptError& e) {
      FailAt(e.what(), at);
    }
  }

  // "array of T" is a dynamic array. "array[1..3, 0..1] of T" becomes array[1..3] of array[0..1]
  // of T, built from the last bound backwards.
  TypeRef ParseType() {
    const Token& at = Current();
    if (Accept(Tok::Array)) {
      if (Accept(Tok::Of)) {
        auto type = std::make_shared<TypeSpec>();
        type->kind = TypeKind::Array;
        type->dynamic = true;
        type->element = ParseType();
        return type;
      }
      Expect(Tok::LBracket);
      std::vector<std::pair<std::int64_t, std::int64_t>> bounds;
      do {
        std::int64_t low = ConstantInteger();
        Expect(Tok::DotDot);
        std::int64_t high = ConstantInteger();
        if (high < low) FailAt("Array upper bound below lower bound", at);
        bounds.emplace_back(low, high);
      } while (Accept(Tok::Comma));
      Expect(Tok::RBracket);
      Expect(Tok::Of);
      TypeRef element = ParseType();
      double total = 1;
      // The product is taken in double so a huge bound such as 0..2^62 cannot overflow before the
      // limit test; [1..3, 0..1] gives 3 * 2 = 6.
      for (const auto& [low, high] : bounds) total *= static_cast<double>(high) - static_cast<double>(low) + 1;
      if (total > static_cast<double>(limits_.maxArrayElements)) FailAt("Array too large", at);
      for (auto it = bounds.rbegin(); it != bounds.rend(); ++it) {
        auto type = std::make_shared<TypeSpec>();
        type->kind = TypeKind::Array;
        type->low = it->first;
        type->high = it->second;
        type->element = element;
        element = type;
      }
      return element;
    }
    const Token& name = Expect(Tok::Identifier);
    TypeRef type = FindNamedType(name.text);
    if (!type) FailAt("Unknown type " + Quoted(name.text), name);
    // The length in string[n] is parsed and discarded; the type is plain string.
    if (type->kind == TypeKind::String && At(Tok::LBracket)) {  // string[n]
      Take();
      ConstantInteger();
      Expect(Tok::RBracket);
    }
    return type;
  }

  // The folded value must already be of Integer kind, so a bound like 1.0 is refused.
  std::int64_t ConstantInteger() {
    const Token& at = Current();
    Value v = ParseConstant();
    if (v.Kind() != ValueKind::Integer) FailAt("Integer constant expected", at);
    return v.Int();
  }

  // The Routine is owned by program_->routines and declared in the enclosing scope before its own
  // scope opens, so its body can call it recursively. Parameters, Result and locals live in the
  // new scope, which is popped after the closing ';'.
  void ParseRoutine(bool isFunction) {
    const Token& name = Expect(Tok::Identifier);
    // Depth() counts open routine scopes, so the first routine gets depth 1 and declaring one is
    // refused once eight routine scopes are open.
    if (Depth() >= 8) FailAt("Routines nested too deep", name);
    auto owned = std::make_unique<Routine>();
    Routine* routine = owned.get();
    program_->routines.push_back(std::move(owned));
    routine->name = name.text;
    routine->depth = Depth() + 1;
    Symbol symbol;
    symbol.kind = Symbol::Kind::Routine;
    symbol.routine = routine;
    Declare(name, name.text, std::move(symbol));

    scopes_.emplace_back();
    scopes_.back().routine = routine;
    if (Accept(Tok::LParen)) {
      if (!At(Tok::RParen)) {
        do ParseParameterGroup(routine);
        while (Accept(Tok::Semicolon));
      }
      Expect(Tok::RParen);
    }
    if (isFunction) {
      Expect(Tok::Colon);
      routine->resultType = ParseType();
      routine->resultSlot = NewVariable(routine->resultType);
      Symbol result;
      result.depth = Depth();
      result.slot = routine->resultSlot;
      result.type = routine->resultType;
      // emplace leaves an existing entry alone, so a parameter already named Result keeps that
      // name.
      scopes_.back().symbols.emplace("RESULT", std::move(result));
    }
    Expect(Tok::Semicolon);
    // FORWARD is not a keyword token, so it is recognised by the identifier's text.
    if (At(Tok::Identifier) && UpperName(Current().text) == "FORWARD") Fail("Forward declarations are not supported");
    ParseDeclarations();
    const Token& begin = Current();
    Expect(Tok::Begin);
    routine->body = ParseBlockBody(begin);
    Expect(Tok::Semicolon);
    scopes_.pop_back();
  }

  // var and out pass by reference; const is accepted but treated like a value parameter. "out"
  // counts as a modifier only when another identifier follows, so "(Out: Integer)" still declares
  // a parameter named Out. Untyped parameters are Variant.
  void ParseParameterGroup(Routine* routine) {
    bool byReference = false;
    if (Accept(Tok::Var)) {
      byReference = true;
    } else if (Accept(Tok::Const)) {
    } else if (At(Tok::Identifier) && UpperName(Current().text) == "OUT" && Next().kind == Tok::Identifier) {
      Take();
      byReference = true;
    }
    std::vector<const Token*> names{&Expect(Tok::Identifier)};
    while (Accept(Tok::Comma)) names.push_back(&Expect(Tok::Identifier));
    TypeRef type = MakeSimpleType(TypeKind::Variant);
    if (Accept(Tok::Colon)) type = ParseType();
    bool hasDefault = false;
    Value defaultValue;
    if (Accept(Tok::Equal)) {
      hasDefault = true;
      defaultValue = Convert(*type, ParseConstant(), *names.front());
    } else if (!routine->params.empty() && routine->params.back().hasDefault) {
      Fail("Default value required");
    }
    for (const Token* name : names) {
      Param param;
      param.name = name->text;
      param.byReference = byReference;
      param.type = type;
      param.hasDefault = hasDefault;
      param.defaultValue = defaultValue;
      routine->params.push_back(param);
      Symbol symbol;
      symbol.depth = Depth();
      symbol.type = type;
      symbol.slot = NewVariable(type);
      Declare(*name, name->text, std::move(symbol));
    }
  }

  // ---- statements ---------------------------------------------------------
  std::unique_ptr<BlockStmt> ParseBlockBody(const Token& begin) {
    auto block = std::make_unique<BlockStmt>(begin.line, begin.column);
    block->body = ParseStatementList({Tok::EndKw});
    Expect(Tok::EndKw);
    return block;
  }

  // ParseStatement returns null at separators, so empty statements are allowed and "begin ; ; end"
  // yields an empty list. A statement followed by neither ';' nor a terminator fails.
  std::vector<StmtPtr> ParseStatementList(std::initializer_list<Tok> terminators) {
    std::vector<StmtPtr> list;
    auto atTerminator = [&] {
      return std::find(terminators.begin(), terminators.end(), Current().kind) != terminators.end();
    };
    for (;;) {
      if (atTerminator()) return list;
      if (StmtPtr s = ParseStatement()) list.push_back(std::move(s));
      if (Accept(Tok::Semicolon)) continue;
      if (atTerminator()) return list;
      Fail("';' expected but " + Describe(Current().kind) + " found");
    }
  }

  StmtPtr ParseStatement() {
    NestingGuard guard(*this);
    const Token& at = Current();
    switch (at.kind) {
      case Tok::Begin: Take(); return ParseBlockBody(at);
      case Tok::If: return ParseIf();
      case Tok::Case: return ParseCase();
      case Tok::For: return ParseFor();
      case Tok::While: {
        Take();
        auto s = std::make_unique<WhileStmt>(at.line, at.column);
        s->condition = ParseExpression();
        Expect(Tok::Do);
        // loopDepth_ counts enclosing loops so break and continue can be checked at parse time.
        ++loopDepth_;
        s->body = ParseStatement();
        --loopDepth_;
        return s;
      }
      case Tok::Repeat: {
        Take();
        auto s = std::make_unique<RepeatStmt>(at.line, at.column);
        ++loopDepth_;
        s->body = ParseStatementList({Tok::Until});
        --loopDepth_;
        Expect(Tok::Until);
        s->condition = ParseExpression();
        return s;
      }
      case Tok::Try: return ParseTry();
      case Tok::Break:
      case Tok::Continue:
        Take();
        if (loopDepth_ == 0) FailAt(Describe(at.kind) + " outside a loop", at);
        return std::make_unique<SimpleStmt>(at.kind == Tok::Break ? StmtKind::Break : StmtKind::Continue,
                                            at.line, at.column);
      case Tok::Exit: return ParseExit();
      case Tok::Raise: {
        Take();
        // raise is valid only inside an except handler, and the next token must end the statement.
        if (handlerDepth_ == 0) FailAt("A bare 'raise' is allowed only in an except block", at);
        if (!At(Tok::Semicolon) && !At(Tok::EndKw) && !At(Tok::Else) && !At(Tok::Until))
          Fail("Only a bare 'raise' is supported; use RaiseException");
        return std::make_unique<SimpleStmt>(StmtKind::Raise, at.line, at.column);
      }
      case Tok::Identifier: return ParseDesignatorStatement();
      // Tokens that end a surrounding list give an empty statement, returned as null.
      case Tok::Semicolon:
      case Tok::EndKw:
      case Tok::Else:
      case Tok::Until:
      case Tok::Except:
      case Tok::Finally: return nullptr;
      case Tok::With: Fail("'with' is not supported");
      case Tok::Goto: Fail("'goto' is not supported");
      default: Fail("Statement expected but " + Describe(at.kind) + " found");
    }
  }

  StmtPtr ParseIf() {
    const Token& at = Take();
    auto s = std::make_unique<IfStmt>(at.line, at.column);
    s->condition = ParseExpression();
    Expect(Tok::Then);
    s->thenPart = ParseStatement();
    // The innermost if takes the else first, so "if a then if b then x else y" attaches the else
    // to "if b".
    if (Accept(Tok::Else)) s->elsePart = ParseStatement();
    return s;
  }

  // Labels are constants folded now; "1..3, 5:" yields ranges (1,3) and (5,5). The ';' after the
  // last branch is optional, and the else part may hold several statements up to 'end'.
  StmtPtr ParseCase() {
    const Token& at = Take();
    auto s = std::make_unique<CaseStmt>(at.line, at.column);
    s->selector = ParseExpression();
    Expect(Tok::Of);
    while (!At(Tok::Else) && !At(Tok::EndKw)) {
      CaseStmt::Branch branch;
      do {
        Value first = ParseConstant();
        Value last = first;
        if (Accept(Tok::DotDot)) last = ParseConstant();
        branch.ranges.emplace_back(std::move(first), std::move(last));
      } while (Accept(Tok::Comma));
      Expect(Tok::Colon);
      branch.body = ParseStatement();
      s->branches.push_back(std::move(branch));
      if (!Accept(Tok::Semicolon)) break;
    }
    if (At(Tok::Else)) {
      const Token& elseAt = Take();
      auto block = std::make_unique<BlockStmt>(elseAt.line, elseAt.column);
      block->body = ParseStatementList({Tok::EndKw});
      s->elsePart = std::move(block);
    }
    Expect(Tok::EndKw);
    return s;
  }

  StmtPtr ParseFor() {
    const Token& at = Take();
    auto s = std::make_unique<ForStmt>(at.line, at.column);
    const Token& name = Expect(Tok::Identifier);
    const Symbol* symbol = Lookup(UpperName(name.text));
    // The counter must resolve to a variable symbol, host variables included; an indexed element
    // cannot serve.
    if (!symbol || symbol->kind != Symbol::Kind::Variable) FailAt("Variable expected as loop counter", name);
    s->variable = std::make_unique<VariableExpr>(symbol->depth, symbol->slot, symbol->type, name.line, name.column);
    Expect(Tok::Assign);
    s->from = ParseExpression();
    if (Accept(Tok::Downto))
      s->downward = true;
    else
      Expect(Tok::To);
    s->to = ParseExpression();
    Expect(Tok::Do);
    ++loopDepth_;
    s->body = ParseStatement();
    --loopDepth_;
    return s;
  }

  // The body list ends at except or finally. Only an except handler raises handlerDepth_, so a
  // bare raise is refused inside finally.
  StmtPtr ParseTry() {
    const Token& at = Take();
    int savedLoops = loopDepth_;
    auto body = ParseStatementList({Tok::Except, Tok::Finally});
    if (Accept(Tok::Except)) {
      auto s = std::make_unique<TryStmt>(StmtKind::TryExcept, at.line, at.column);
      s->body = std::move(body);
      if (At(Tok::Identifier) && UpperName(Current().text) == "ON") Fail("'on' handlers are not supported");
      ++handlerDepth_;
      s->handler = ParseStatementList({Tok::EndKw});
      --handlerDepth_;
      Expect(Tok::EndKw);
      loopDepth_ = savedLoops;
      return s;
    }
    Expect(Tok::Finally);
    auto s = std::make_unique<TryStmt>(StmtKind::TryFinally, at.line, at.column);
    s->body = std::move(body);
    s->handler = ParseStatementList({Tok::EndKw});
    Expect(Tok::EndKw);
    return s;
  }

  // "Exit(value)" writes into the result slot of the routine whose scope is innermost; a plain
  // Exit takes no value.
  StmtPtr ParseExit() {
    const Token& at = Take();
    auto s = std::make_unique<ExitStmt>(at.line, at.column);
    if (Accept(Tok::LParen)) {
      Routine* routine = scopes_.back().routine;
      if (!routine || !routine->resultType) FailAt("Exit with a value outside a function", at);
      s->resultTarget = std::make_unique<VariableExpr>(routine->depth, routine->resultSlot, routine->resultType,
                                                       at.line, at.column);
      s->value = ParseExpression();
      Expect(Tok::RParen);
    }
    return s;
  }

  // The target is parsed with statementStart true so a function's own name before ':=' becomes its
  // result. Without ':=' the designator must be a call; a bare variable is refused.
  StmtPtr ParseDesignatorStatement() {
    const Token& at = Current();
    ExprPtr target = ParseDesignator(true);
    if (Accept(Tok::Assign)) {
      if (!IsAssignable(*target)) FailAt("Left side cannot be assigned to", at);
      auto s = std::make_unique<AssignStmt>(at.line, at.column);
      s->target = std::move(target);
      s->value = ParseExpression();
      return s;
    }
    if (target->kind != ExprKind::Call) FailAt("Statement expected", at);
    return std::make_unique<CallStmt>(std::move(target), at.line, at.column);
  }

  // Assignable means a variable or an index chain rooted at one: "s[1]" qualifies, "F()[1]" does
  // not.
  static bool IsAssignable(const Expr& e) {
    if (e.kind == ExprKind::Variable) return true;
    if (e.kind == ExprKind::Index) return IsAssignable(*static_cast<const IndexExpr&>(e).base);
    return false;
  }

  // ---- expressions --------------------------------------------------------
  ExprPtr Bounded(ExprPtr e) {
    // The error points at the current token, not at the node's own position.
    if (e->height > kMaxExpressionHeight) FailAt("Expression too complex", Current());
    return e;
  }

  ExprPtr MakeBinary(BinaryOp op, ExprPtr a, ExprPtr b, const Token& at) {
    int height = 1 + std::max(a->height, b->height);
    auto e = std::make_unique<BinaryExpr>(op, std::move(a), std::move(b), at.line, at.column);
    e->height = height;
    return Bounded(std::move(e));
  }

  ExprPtr MakeUnary(UnaryOp op, ExprPtr a, const Token& at) {
    int height = 1 + a->height;
    auto e = std::make_unique<UnaryExpr>(op, std::move(a), at.line, at.column);
    e->height = height;
    return Bounded(std::move(e));
  }

  // Allows at most one relational operator. "a < b < c" parses "a < b" and leaves the second '<'
  // for the caller to reject, and "a = 1 or b = 2" groups as "a = (1 or b)" first.
  ExprPtr ParseExpression() {
    NestingGuard guard(*this);
    ExprPtr left = ParseSimpleExpression();
    const Token& at = Current();
    BinaryOp op;
    switch (at.kind) {
      case Tok::Equal: op = BinaryOp::Equal; break;
      case Tok::NotEqual: op = BinaryOp::NotEqual; break;
      case Tok::Less: op = BinaryOp::Less; break;
      case Tok::Greater: op = BinaryOp::Greater; break;
      case Tok::LessEqual: op = BinaryOp::LessEqual; break;
      case Tok::GreaterEqual: op = BinaryOp::GreaterEqual; break;
      case Tok::In: op = BinaryOp::In; break;
      default: return left;
    }
    Take();
    return MakeBinary(op, std::move(left), ParseSimpleExpression(), at);
  }

  ExprPtr ParseSimpleExpression() {
    ExprPtr left = ParseTerm();
    for (;;) {
      const Token& at = Current();
      BinaryOp op;
      switch (at.kind) {
        case Tok::Plus: op = BinaryOp::Add; break;
        case Tok::Minus: op = BinaryOp::Subtract; break;
        case Tok::Or: op = BinaryOp::Or; break;
        case Tok::Xor: op = BinaryOp::Xor; break;
        default: return left;
      }
      Take();
      // Left-associative: "a - b - c" is built as (a - b) - c.
      left = MakeBinary(op, std::move(left), ParseTerm(), at);
    }
  }

  ExprPtr ParseTerm() {
    ExprPtr left = ParseFactor();
    for (;;) {
      const Token& at = Current();
      BinaryOp op;
      switch (at.kind) {
        case Tok::Star: op = BinaryOp::Multiply; break;
        case Tok::Slash: op = BinaryOp::Divide; break;
        case Tok::Div: op = BinaryOp::IntDivide; break;
        case Tok::Mod: op = BinaryOp::Modulo; break;
        case Tok::And: op = BinaryOp::And; break;
        case Tok::Shl: op = BinaryOp::ShiftLeft; break;
        case Tok::Shr: op = BinaryOp::ShiftRight; break;
        default: return left;
      }
      Take();
      left = MakeBinary(op, std::move(left), ParseFactor(), at);
    }
  }

  ExprPtr ParseFactor() {
    NestingGuard guard(*this);
    const Token& at = Current();
    switch (at.kind) {
      // Numeric literals skip ParsePostfix, so "1[0]" is not read as indexing.
      case Tok::Integer: Take(); return std::make_unique<LiteralExpr>(Value(at.integer), at.line, at.column);
      case Tok::Float: Take(); return std::make_unique<LiteralExpr>(Value(at.real), at.line, at.column);
      case Tok::String: {
        Take();
        // String literals and parenthesised expressions accept postfix indexing, for example
        // 'abc'[2].
        ExprPtr literal = std::make_unique<LiteralExpr>(Value(at.text), at.line, at.column);
        return ParsePostfix(std::move(literal));
      }
      case Tok::LParen: {
        Take();
        ExprPtr inner = ParseExpression();
        Expect(Tok::RParen);
        return ParsePostfix(std::move(inner));
      }
      // Unary operators bind a single factor, so "-a * b" is (-a) * b.
      case Tok::Not: Take(); return MakeUnary(UnaryOp::Not, ParseFactor(), at);
      case Tok::Minus: Take(); return MakeUnary(UnaryOp::Negate, ParseFactor(), at);
      case Tok::Plus: Take(); return MakeUnary(UnaryOp::Plus, ParseFactor(), at);
      case Tok::LBracket: return ParseSet();
      case Tok::Identifier: return ParseDesignator(false);
      case Tok::At:
      case Tok::Caret: Fail("Pointers are not supported");
      default: Fail("Expression expected but " + Describe(at.kind) + " found");
    }
  }

  // "[1, 3..5]" gives two items, the second a range; "[]" is an empty set of height 1.
  ExprPtr ParseSet() {
    const Token& at = Take();
    auto set = std::make_unique<SetExpr>(at.line, at.column);
    int height = 1;
    if (!At(Tok::RBracket)) {
      do {
        SetExpr::Item item;
        item.first = ParseExpression();
        height = std::max(height, item.first->height + 1);
        if (Accept(Tok::DotDot)) {
          item.last = ParseExpression();
          height = std::max(height, item.last->height + 1);
        }
        set->items.push_back(std::move(item));
      } while (Accept(Tok::Comma));
    }
    Expect(Tok::RBracket);
    set->height = height;
    return Bounded(std::move(set));
  }

  // "a[i, j]" builds the same nesting as "a[i][j]", one IndexExpr per index.
  ExprPtr ParsePostfix(ExprPtr base) {
    for (;;) {
      const Token& at = Current();
      if (At(Tok::LBracket)) {
        Take();
        do {
          ExprPtr index = ParseExpression();
          int height = 1 + std::max(base->height, index->height);
          base = std::make_unique<IndexExpr>(std::move(base), std::move(index), at.line, at.column);
          base->height = height;
          base = Bounded(std::move(base));
        } while (Accept(Tok::Comma));
        Expect(Tok::RBracket);
      } else if (At(Tok::Dot)) {
        Fail("Member access is not supported");
      } else if (At(Tok::Caret)) {
        Fail("Pointers are not supported");
      } else {
        return base;
      }
    }
  }

  // Tries scoped symbols, host variables and constants first, then builtins. An unknown name that
  // is a type name gets its own message. Routine calls need no parentheses, so a bare "F" is a
  // call with zero arguments.
  ExprPtr ParseDesignator(bool statementStart) {
    const Token& name = Expect(Tok::Identifier);
    std::string key = UpperName(name.text);
    const Symbol* symbol = Lookup(key);
    if (symbol) {
      switch (symbol->kind) {
        case Symbol::Kind::Variable:
          if (At(Tok::LParen)) FailAt(Quoted(name.text) + " is not a routine", name);
          return ParsePostfix(
              std::make_unique<VariableExpr>(symbol->depth, symbol->slot, symbol->type, name.line, name.column));
        case Symbol::Kind::Constant:
          return ParsePostfix(std::make_unique<LiteralExpr>(symbol->constant, name.line, name.column));
        case Symbol::Kind::Routine: {
          Routine* routine = symbol->routine;
          // Inside a function (or a routine nested in it) its name on the left of ':=' is its Result.
          if (statementStart && At(Tok::Assign) && routine->resultType && IsEnclosing(routine))
            return std::make_unique<VariableExpr>(routine->depth, routine->resultSlot, routine->resultType,
                                                  name.line, name.column);
          auto call = std::make_unique<CallExpr>(name.line, name.column);
          call->routine = routine;
          ParseArguments(*call, name, routine->requiredParams(), static_cast<int>(routine->params.size()),
                         [routine](std::size_t i) { return routine->params[i].byReference; });
          return ParsePostfix(std::move(call));
        }
      }
    }
    std::shared_ptr<const Builtin> builtin = FindBuiltin(key);
    if (!builtin) {
      if (FindNamedType(key)) FailAt("Type casts are not supported: " + Quoted(name.text), name);
      FailAt("Undeclared identifier: " + Quoted(name.text), name);
    }
    auto call = std::make_unique<CallExpr>(name.line, name.column);
    call->builtin = builtin;
    ParseArguments(*call, name, builtin->minArgs, builtin->maxArgs,
                   [b = builtin.get()](std::size_t i) { return i < 32 && (b->varParams >> i) & 1u; });
    return ParsePostfix(std::move(call));
  }

  // True inside the routine's body or inside any routine nested in it, because each of those
  // pushes a scope that names it.
  bool IsEnclosing(const Routine* routine) const {
    for (const Scope& scope : scopes_)
      if (scope.routine == routine) return true;
    return false;
  }

  // A negative maxArgs means no upper limit. The call's height is 1 with no arguments, otherwise
  // one more than the tallest argument.
  template <typename IsByReference>
  void ParseArguments(CallExpr& call, const Token& name, int minArgs, int maxArgs, IsByReference byReference) {
    int height = 1;
    if (Accept(Tok::LParen)) {
      if (!At(Tok::RParen)) {
        do {
          const Token& at = Current();
          // Refused before the argument is matched with a parameter the routine does not have.
          if (maxArgs >= 0 && call.args.size() >= static_cast<size_t>(maxArgs))
            FailAt("Too many actual parameters for " + Quoted(name.text), name);
          ExprPtr arg = ParseExpression();
          if (byReference(call.args.size()) && !IsAssignable(*arg))
            FailAt("Variable required for a var parameter", at);
          height = std::max(height, arg->height + 1);
          call.args.push_back(std::move(arg));
        } while (Accept(Tok::Comma));
      }
      Expect(Tok::RParen);
    }
    int count = static_cast<int>(call.args.size());
    if (count < minArgs) FailAt("Not enough actual parameters for " + Quoted(name.text), name);
    if (maxArgs >= 0 && count > maxArgs) FailAt("Too many actual parameters for " + Quoted(name.text), name);
    call.height = height;
    if (call.height > kMaxExpressionHeight) FailAt("Expression too complex", name);
  }

  // ---- constants ----------------------------------------------------------
  Value ParseConstant() {
    const Token& at = Current();
    ExprPtr e = ParseExpression();
    try {
      RunContext context(limits_);
      return Fold(*e, context, at);
    } catch (const ScriptLimitError& error) {
      FailAt(error.what(), at);
    } catch (const ScriptRuntimeError& error) {
      FailAt(error.what(), at);
    }
  }

  // Folds literals, unary operators, binary operators other than In, and builtin calls without var
  // parameters, folding arguments first. Named constants were already replaced by literals in
  // ParseDesignator, so "const M = N + 1" folds. Variables, indexing, sets, In and script routine
  // calls end in "Constant expression expected".
  Value Fold(const Expr& e, RunContext& context, const Token& at) {
    switch (e.kind) {
      case ExprKind::Literal: return static_cast<const LiteralExpr&>(e).value;
      case ExprKind::Unary: {
        const auto& u = static_cast<const UnaryExpr&>(e);
        return ApplyUnary(u.op, Fold(*u.operand, context, at));
      }
      case ExprKind::Binary: {
        const auto& b = static_cast<const BinaryExpr&>(e);
        if (b.op != BinaryOp::In) return ApplyBinary(b.op, Fold(*b.left, context, at), Fold(*b.right, context, at));
        break;
      }
      case ExprKind::Call: {
        const auto& c = static_cast<const CallExpr&>(e);
        if (!c.builtin || c.builtin->varParams != 0) break;
        std::vector<Value> args;
        for (const ExprPtr& a : c.args) args.push_back(Fold(*a, context, at));
        return c.builtin->function(context, args);
      }
      default: break;
    }
    FailAt("Constant expression expected", at);
  }

  // Whole token stream; pos_ indexes it.
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  // A copy, but globalTypes is reached through a pointer, so slots appended here land in the
  // host's vector.
  HostVariables host_;
  const BuiltinTable& hostRoutines_;
  ScriptLimits limits_;
  std::unique_ptr<Program> program_;
  // The front entry is the global scope; each routine being parsed adds one.
  std::vector<Scope> scopes_;
  // Scratch symbol that Lookup returns for host variables and predefined constants.
  Symbol hostSymbol_;
  int nesting_ = 0;
  int loopDepth_ = 0;
  int handlerDepth_ = 0;
};

}  // namespace

// A fresh Parser per call; the first error escapes as ScriptCompileError.
std::unique_ptr<Program> ParseProgram(std::string_view source, const HostVariables& hostVariables,
                                      const BuiltinTable& hostRoutines, const ScriptLimits& limits) {
  return Parser(source, hostVariables, hostRoutines, limits).Run();
}

}  // namespace pv::script
