#pragma once
// The compiled form of a script: expression and statement trees with every
// name already resolved to a variable slot, a routine or a built-in.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "webmap/script/script_builtin.h"
#include "webmap/script/script_type.h"
#include "webmap/script/script_value.h"
#include "webmap/script/script_value_ops.h"

namespace pv::script {

struct Routine;

enum class ExprKind : std::uint8_t { Literal, Variable, Index, Call, Unary, Binary, Set };

struct Expr {
  Expr(ExprKind k, int l, int c) : kind(k), line(l), column(c) {}
  virtual ~Expr() = default;
  ExprKind kind;
  int line;
  int column;
  int height = 1;  // of the tree below, bounded by the parser
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
  LiteralExpr(Value v, int l, int c) : Expr(ExprKind::Literal, l, c), value(std::move(v)) {}
  Value value;
};

// depth 0: a global; depth n: a local of a routine nested n levels deep.
struct VariableExpr : Expr {
  VariableExpr(int d, int s, TypeRef t, int l, int c)
      : Expr(ExprKind::Variable, l, c), depth(d), slot(s), type(std::move(t)) {}
  int depth;
  int slot;
  TypeRef type;
};

// base[index]: a character of a string (1-based) or an element of an array.
struct IndexExpr : Expr {
  IndexExpr(ExprPtr b, ExprPtr i, int l, int c)
      : Expr(ExprKind::Index, l, c), base(std::move(b)), index(std::move(i)) {}
  ExprPtr base;
  ExprPtr index;
};

struct CallExpr : Expr {
  CallExpr(int l, int c) : Expr(ExprKind::Call, l, c) {}
  const Routine* routine = nullptr;
  std::shared_ptr<const Builtin> builtin;
  std::vector<ExprPtr> args;
};

struct UnaryExpr : Expr {
  UnaryExpr(UnaryOp o, ExprPtr e, int l, int c) : Expr(ExprKind::Unary, l, c), op(o), operand(std::move(e)) {}
  UnaryOp op;
  ExprPtr operand;
};

struct BinaryExpr : Expr {
  BinaryExpr(BinaryOp o, ExprPtr a, ExprPtr b, int l, int c)
      : Expr(ExprKind::Binary, l, c), op(o), left(std::move(a)), right(std::move(b)) {}
  BinaryOp op;
  ExprPtr left;
  ExprPtr right;
};

// [a, b, c..d]: a set for 'in', an open array for routines such as Format.
struct SetExpr : Expr {
  SetExpr(int l, int c) : Expr(ExprKind::Set, l, c) {}
  struct Item {
    ExprPtr first;
    ExprPtr last;  // null unless a range
  };
  std::vector<Item> items;
};

enum class StmtKind : std::uint8_t {
  Assign, Call, Block, If, Case, For, While, Repeat, Break, Continue, Exit, TryExcept, TryFinally, Raise,
};

struct Stmt {
  Stmt(StmtKind k, int l, int c) : kind(k), line(l), column(c) {}
  virtual ~Stmt() = default;
  StmtKind kind;
  int line;
  int column;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct AssignStmt : Stmt {
  AssignStmt(int l, int c) : Stmt(StmtKind::Assign, l, c) {}
  ExprPtr target;  // a VariableExpr or an IndexExpr chain over one
  ExprPtr value;
};

struct CallStmt : Stmt {
  CallStmt(ExprPtr c, int l, int col) : Stmt(StmtKind::Call, l, col), call(std::move(c)) {}
  ExprPtr call;
};

struct BlockStmt : Stmt {
  BlockStmt(int l, int c) : Stmt(StmtKind::Block, l, c) {}
  std::vector<StmtPtr> body;
};

struct IfStmt : Stmt {
  IfStmt(int l, int c) : Stmt(StmtKind::If, l, c) {}
  ExprPtr condition;
  StmtPtr thenPart;
  StmtPtr elsePart;
};

struct CaseStmt : Stmt {
  CaseStmt(int l, int c) : Stmt(StmtKind::Case, l, c) {}
  struct Branch {
    std::vector<std::pair<Value, Value>> ranges;  // first..last, equal for a single label
    StmtPtr body;
  };
  ExprPtr selector;
  std::vector<Branch> branches;
  StmtPtr elsePart;
};

struct ForStmt : Stmt {
  ForStmt(int l, int c) : Stmt(StmtKind::For, l, c) {}
  ExprPtr variable;  // a VariableExpr
  ExprPtr from;
  ExprPtr to;
  bool downward = false;
  StmtPtr body;
};

struct WhileStmt : Stmt {
  WhileStmt(int l, int c) : Stmt(StmtKind::While, l, c) {}
  ExprPtr condition;
  StmtPtr body;
};

struct RepeatStmt : Stmt {
  RepeatStmt(int l, int c) : Stmt(StmtKind::Repeat, l, c) {}
  std::vector<StmtPtr> body;
  ExprPtr condition;
};

struct SimpleStmt : Stmt {  // break, continue, a bare raise
  using Stmt::Stmt;
};

struct ExitStmt : Stmt {
  ExitStmt(int l, int c) : Stmt(StmtKind::Exit, l, c) {}
  ExprPtr resultTarget;  // Exit(value) of a function: its Result
  ExprPtr value;
};

struct TryStmt : Stmt {  // try/except and try/finally
  using Stmt::Stmt;
  std::vector<StmtPtr> body;
  std::vector<StmtPtr> handler;
};

struct Param {
  std::string name;
  bool byReference = false;  // var and out parameters
  TypeRef type;
  bool hasDefault = false;
  Value defaultValue;
};

struct Routine {
  std::string name;
  int depth = 1;  // 1 for a routine declared at the top level
  std::vector<Param> params;
  TypeRef resultType;  // null for a procedure
  int resultSlot = -1;
  std::vector<TypeRef> slotTypes;  // parameters, Result, then locals
  std::vector<std::pair<int, Value>> initialValues;
  std::unique_ptr<BlockStmt> body;
  int requiredParams() const {
    int n = 0;
    for (const Param& p : params)
      if (!p.hasDefault) ++n;
    return n;
  }
};

struct Program {
  std::vector<std::unique_ptr<Routine>> routines;
  std::vector<std::pair<int, Value>> globalInitialValues;
  std::unique_ptr<BlockStmt> main;
};

}  // namespace pv::script
