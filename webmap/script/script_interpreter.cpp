/*
 * Executes a compiled Program by walking its statement and expression trees. RunProgram builds an
 * Interpreter and runs the main body. Exec handles statements and Eval handles expressions, and
 * both charge the RunContext for steps and nesting. Variables live in the globals vector (depth 0)
 * or in Frames linked by lexical depth, and Slot walks that chain. Assignment targets are first
 * resolved to a Place with their indices already evaluated, and Write then stores into it. Break,
 * Continue and Exit travel back as Flow values, while script exceptions travel as
 * ScriptRuntimeError, whose message and class are held in the context while a handler runs.
 */
#include "webmap/script/script_interpreter.h"

#include "webmap/script/script_errors.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

// Result of running a statement. Loops consume Break and Continue. Exit passes up through every
// loop and list until CallRoutine, which ignores the flow its body returns.
enum class Flow { Normal, Break, Continue, Exit };

// Activation record of one routine call, built on the C++ stack by CallRoutine. Its cells start
// with the parameters in order, followed by the routine's other slots.
struct Frame {
  std::vector<Value> cells;
  // This is a lexical link, so Slot reaches enclosing routines' variables through it rather than
  // through the caller's frame.
  Frame* parent = nullptr;  // frame of the routine this one is declared in
  // Equals the routine's depth. Slot compares it against VariableExpr::depth to find the owning
  // frame.
  int depth = 0;
};

// A variable, or an element or character inside it, with its indices evaluated once.
struct Place {
  // Points at a cell in the globals or in a live Frame. It stays valid only while that frame
  // exists.
  Value* root = nullptr;
  // Declared type of the root. It is used for conversion only when the path is empty.
  const TypeSpec* rootType = nullptr;
  // Index values in order from outermost to innermost, so a[i][j] gives {i, j}.
  std::vector<Value> path;
};

// Every out-of-bounds array or string index ends here.
[[noreturn]] void RangeError() { throw ScriptRuntimeError("Range check error", "ERangeError"); }

// Maps a script index onto the vector using the array's low bound. For example, with low = 1 and 3
// items, index 3 gives offset 2, while index 4 (offset 3) and index 0 (below low) both raise a
// range error.
std::size_t ArrayPosition(const ArrayData& array, const Value& index) {
  std::int64_t i = ToInt64(index);
  std::int64_t offset = i - array.low;
  if (i < array.low || offset >= static_cast<std::int64_t>(array.items.size())) RangeError();
  return static_cast<std::size_t>(offset);
}

// Strings are indexed from 1. For 'abc', index 1 maps to byte 0 and index 3 to byte 2, while 0 and
// 4 raise a range error.
std::size_t StringPosition(const std::string& text, const Value& index) {
  std::int64_t i = ToInt64(index);
  if (i < 1 || i > static_cast<std::int64_t>(text.size())) RangeError();
  return static_cast<std::size_t>(i - 1);
}

// Counts the items at every nesting level. An array of two 3-item arrays gives 2 + 3 + 3 = 8.
// Callers charge this count as steps so that copying big arrays costs budget.
std::uint64_t CountElements(const Value& value) {
  if (!value.IsArray()) return 0;
  std::uint64_t count = value.Array().items.size();
  for (const Value& item : value.Array().items) count += CountElements(item);
  return count;
}

class Interpreter {
 public:
  // Holds references only, so the program, globals and context must outlive the interpreter.
  Interpreter(const Program& program, std::vector<Value>& globals, RunContext& context)
      : program_(program), globals_(globals), context_(context) {}

  void RunMain() {
    // A program without a main body does nothing, and the Flow from the main list is discarded.
    if (program_.main) ExecList(program_.main->body);
  }

 private:
  // RAII guard so that the nesting count drops again even when an exception unwinds through Exec
  // or Eval.
  struct Nesting {
    explicit Nesting(RunContext& c) : context(c) { context.EnterNesting(); }
    ~Nesting() { context.LeaveNesting(); }
    RunContext& context;
  };

  // ---- variables ----------------------------------------------------------
  Value& Slot(const VariableExpr& v) {
    // Global variables have depth 0. Any other depth is looked up by climbing from the current
    // frame until a frame of that depth is reached.
    if (v.depth == 0) return globals_[static_cast<std::size_t>(v.slot)];
    Frame* frame = frame_;
    while (frame->depth > v.depth) frame = frame->parent;
    return frame->cells[static_cast<std::size_t>(v.slot)];
  }

  // Evaluates each index exactly once, here. Write then stores without repeating any side effects
  // the index expressions have.
  Place Resolve(const Expr& target) {
    if (target.kind == ExprKind::Variable) {
      const auto& v = static_cast<const VariableExpr&>(target);
      return Place{&Slot(v), v.type.get(), {}};
    }
    const auto& ix = static_cast<const IndexExpr&>(target);
    Place place = Resolve(*ix.base);
    place.path.push_back(Eval(*ix.index));
    return place;
  }

  // A copy of a value, with the string bytes copied charged to the run.
  Value Copied(const Value& value) {
    // Each string read is charged for its byte length, so repeatedly copying large strings uses up
    // the budget.
    if (value.IsString()) context_.ChargeBytes(value.Str().size());
    return value;
  }

  // Produces the same value Eval would give for the target expression, but reuses the indices that
  // were already evaluated.
  Value Read(const Place& place) {
    Value current = Copied(*place.root);
    for (const Value& index : place.path) current = ElementOf(current, index);
    return current;
  }

  void Write(const Place& place, Value value) {
    // Limits are checked before anything is stored, so a failing check leaves the target
    // unchanged.
    if (value.IsString()) context_.CheckStringSize(value.Str().size());
    if (value.IsArray()) context_.Step(CountElements(value));
    if (place.path.empty()) {
      *place.root = ConvertForStore(*place.rootType, std::move(value));
      return;
    }
    Value* current = place.root;
    const TypeSpec* type = place.rootType;
    for (std::size_t i = 0; i < place.path.size(); ++i) {
      bool last = i + 1 == place.path.size();
      // Each array level converts the stored value to the element type when the array has one, and
      // otherwise deep-copies it.
      if (current->IsArray()) {
        ArrayData& array = current->Array();
        Value& element = array.items[ArrayPosition(array, place.path[i])];
        type = array.element.get();
        if (last) {
          element = type ? ConvertForStore(*type, std::move(value)) : DeepCopy(value);
          return;
        }
        current = &element;
      } else if (current->IsString() && last) {
        std::string& text = current->Str();
        std::size_t at = StringPosition(text, place.path[i]);
        std::string replacement = ToText(value);
        if (replacement.size() != 1) throw ScriptRuntimeError("Character expected", "EConvertError");
        text[at] = replacement[0];
        return;
      } else {
        throw ScriptRuntimeError("Array or string expected", "EVariantInvalidOpError");
      }
    }
    (void)type;
  }

  // Indexing a string gives a new one-character string. Indexing an array gives a charged copy of
  // the element.
  Value ElementOf(const Value& base, const Value& index) {
    if (base.IsString()) return Value(std::string(1, base.Str()[StringPosition(base.Str(), index)]));
    if (base.IsArray()) return Copied(base.Array().items[ArrayPosition(base.Array(), index)]);
    throw ScriptRuntimeError("Array or string expected", "EVariantInvalidOpError");
  }

  // ---- statements ---------------------------------------------------------
  Flow ExecList(const std::vector<StmtPtr>& list) {
    for (const StmtPtr& s : list) {
      Flow flow = Exec(*s);
      if (flow != Flow::Normal) return flow;
    }
    return Flow::Normal;
  }

  Flow Exec(const Stmt& s) {
    // Every statement costs one step and one nesting level before it is dispatched.
    context_.Step();
    Nesting nesting(context_);
    switch (s.kind) {
      case StmtKind::Assign: {
        const auto& a = static_cast<const AssignStmt&>(s);
        // The right-hand side is evaluated before the target's indices are resolved.
        Value value = Eval(*a.value);
        Write(Resolve(*a.target), std::move(value));
        return Flow::Normal;
      }
      case StmtKind::Call: Eval(*static_cast<const CallStmt&>(s).call); return Flow::Normal;
      case StmtKind::Block: return ExecList(static_cast<const BlockStmt&>(s).body);
      case StmtKind::If: {
        const auto& i = static_cast<const IfStmt&>(s);
        const StmtPtr& branch = ToBool(Eval(*i.condition)) ? i.thenPart : i.elsePart;
        // An if statement with no matching branch simply finishes normally.
        return branch ? Exec(*branch) : Flow::Normal;
      }
      case StmtKind::Case: return ExecCase(static_cast<const CaseStmt&>(s));
      case StmtKind::For: return ExecFor(static_cast<const ForStmt&>(s));
      case StmtKind::While: {
        const auto& w = static_cast<const WhileStmt&>(s);
        // The condition is tested before each round, and each round charges a step and checks the
        // time limit. Continue only ends the body early, so the condition is tested again.
        while (ToBool(Eval(*w.condition))) {
          context_.Step();
          context_.CheckTime();
          Flow flow = w.body ? Exec(*w.body) : Flow::Normal;
          if (flow == Flow::Break) break;
          if (flow == Flow::Exit) return flow;
        }
        return Flow::Normal;
      }
      case StmtKind::Repeat: {
        const auto& r = static_cast<const RepeatStmt&>(s);
        // The body runs at least once, and the loop ends once the condition after the body is
        // true.
        for (;;) {
          context_.Step();
          context_.CheckTime();
          Flow flow = ExecList(r.body);
          if (flow == Flow::Break) break;
          if (flow == Flow::Exit) return flow;
          if (ToBool(Eval(*r.condition))) break;
        }
        return Flow::Normal;
      }
      case StmtKind::Break: return Flow::Break;
      case StmtKind::Continue: return Flow::Continue;
      case StmtKind::Exit: {
        const auto& e = static_cast<const ExitStmt&>(s);
        // The optional result is stored before Exit propagates out to CallRoutine.
        if (e.value) Write(Resolve(*e.resultTarget), Eval(*e.value));
        return Flow::Exit;
      }
      case StmtKind::TryExcept: return ExecTryExcept(static_cast<const TryStmt&>(s));
      case StmtKind::TryFinally: return ExecTryFinally(static_cast<const TryStmt&>(s));
      // Re-raises the exception currently held in the context, which ExecTryExcept sets while a
      // handler runs.
      case StmtKind::Raise: throw ScriptRuntimeError(context_.exceptionMessage, context_.exceptionClass);
    }
    return Flow::Normal;
  }

  // The selector is evaluated once, and branches are tried in order, so the first matching label
  // wins. A label whose bounds are equal is compared by equality. Otherwise the bounds are
  // inclusive, so 1..5 matches 3, while 5..1 matches nothing.
  Flow ExecCase(const CaseStmt& c) {
    Value selector = Eval(*c.selector);
    for (const CaseStmt::Branch& branch : c.branches) {
      for (const auto& [first, last] : branch.ranges) {
        bool hit = ValuesEqual(first, last)
                       ? ValuesEqual(selector, first)
                       : CompareValues(selector, first) >= 0 && CompareValues(selector, last) <= 0;
        if (hit) return branch.body ? Exec(*branch.body) : Flow::Normal;
      }
    }
    return c.elsePart ? Exec(*c.elsePart) : Flow::Normal;
  }

  Flow ExecFor(const ForStmt& f) {
    // Both bounds are evaluated once, before any rounds, so changes the body makes to them do not
    // alter the count.
    std::int64_t from = ToInt64(Eval(*f.from));
    std::int64_t to = ToInt64(Eval(*f.to));
    // An empty range, such as 3 to 1, runs nothing and leaves the loop variable unassigned.
    if (f.downward ? from < to : from > to) return Flow::Normal;
    for (std::int64_t i = from;; f.downward ? --i : ++i) {
      context_.Step();
      context_.CheckTime();
      // The counter is copied into the variable each round, so assignments to the variable inside
      // the body do not change the iteration.
      Write(Resolve(*f.variable), Value(i));
      Flow flow = f.body ? Exec(*f.body) : Flow::Normal;
      if (flow == Flow::Break) break;
      if (flow == Flow::Exit) return flow;
      // The loop ends by comparing with the bound rather than stepping past it, so a bound at the
      // int64 limit cannot overflow. After "for i := 1 to 3", the variable holds 3.
      if (i == to) break;
    }
    return Flow::Normal;
  }

  Flow ExecTryExcept(const TryStmt& t) {
    try {
      return ExecList(t.body);
    } catch (const ScriptRuntimeError& error) {
      // The outer exception is saved so that a bare raise after a nested handler finishes still
      // sees the right exception.
      std::string savedMessage = std::move(context_.exceptionMessage);
      std::string savedClass = std::move(context_.exceptionClass);
      context_.exceptionMessage = error.what();
      context_.exceptionClass = error.ClassName();
      Flow flow = ExecList(t.handler);
      context_.exceptionMessage = std::move(savedMessage);
      context_.exceptionClass = std::move(savedClass);
      return flow;
    }
  }

  // The finally part runs after normal completion, and also after a ScriptRuntimeError, which is
  // then rethrown. A non-Normal flow from the finally part takes precedence: a body that exits
  // followed by a finally that breaks yields Break.
  Flow ExecTryFinally(const TryStmt& t) {
    Flow flow;
    try {
      flow = ExecList(t.body);
    } catch (const ScriptRuntimeError&) {
      ExecList(t.handler);
      throw;
    }
    Flow after = ExecList(t.handler);
    return after != Flow::Normal ? after : flow;
  }

  // ---- expressions --------------------------------------------------------
  Value Eval(const Expr& e) {
    // Each expression level counts as nesting, which bounds recursion on deeply nested
    // expressions.
    Nesting nesting(context_);
    switch (e.kind) {
      case ExprKind::Literal: return Copied(static_cast<const LiteralExpr&>(e).value);
      case ExprKind::Variable: return Copied(Slot(static_cast<const VariableExpr&>(e)));
      case ExprKind::Index: {
        const auto& ix = static_cast<const IndexExpr&>(e);
        Value base = Eval(*ix.base);
        return ElementOf(base, Eval(*ix.index));
      }
      case ExprKind::Call: return Call(static_cast<const CallExpr&>(e));
      case ExprKind::Unary: {
        const auto& u = static_cast<const UnaryExpr&>(e);
        return ApplyUnary(u.op, Eval(*u.operand));
      }
      case ExprKind::Binary: return EvalBinary(static_cast<const BinaryExpr&>(e));
      case ExprKind::Set: return EvalOpenArray(static_cast<const SetExpr&>(e));
    }
    return Value();
  }

  Value EvalBinary(const BinaryExpr& b) {
    Value left = Eval(*b.left);
    // Short-circuiting applies only when the left side is Boolean. With any other left operand,
    // both sides are always evaluated.
    if (left.Kind() == ValueKind::Boolean) {  // short-circuit evaluation
      if (b.op == BinaryOp::And && !left.Bool()) return Value(false);
      if (b.op == BinaryOp::Or && left.Bool()) return Value(true);
    }
    // For 'in', the right side is never evaluated as a single value first, so a literal set is
    // checked member by member.
    if (b.op == BinaryOp::In) return Value(Contains(*b.right, left));
    Value result = ApplyBinary(b.op, left, Eval(*b.right));
    if (result.IsString()) {
      context_.CheckStringSize(result.Str().size());
      context_.ChargeBytes(result.Str().size());
    }
    return result;
  }

  // Members of a literal set are evaluated lazily, stopping at the first match. A range's upper
  // bound is evaluated only when the item is at least its lower bound. Any other right side must
  // evaluate to an array, which is charged one step per item and searched linearly.
  bool Contains(const Expr& set, const Value& item) {
    if (set.kind == ExprKind::Set) {
      for (const SetExpr::Item& member : static_cast<const SetExpr&>(set).items) {
        Value first = Eval(*member.first);
        if (!member.last) {
          if (ValuesEqual(item, first)) return true;
        } else if (CompareValues(item, first) >= 0 && CompareValues(item, Eval(*member.last)) <= 0) {
          return true;
        }
      }
      return false;
    }
    Value collection = Eval(set);
    if (!collection.IsArray()) throw ScriptRuntimeError("Set expected after 'in'", "EVariantInvalidOpError");
    context_.Step(collection.Array().items.size());
    for (const Value& member : collection.Array().items)
      if (ValuesEqual(item, member)) return true;
    return false;
  }

  // A bracket list used as a value, rather than after 'in', becomes a dynamic array, and ranges
  // are rejected there.
  Value EvalOpenArray(const SetExpr& set) {
    auto array = std::make_shared<ArrayData>();
    array->dynamic = true;
    for (const SetExpr::Item& member : set.items) {
      if (member.last) throw ScriptRuntimeError("Ranges are allowed only in sets after 'in'", "EVariantInvalidOpError");
      array->items.push_back(Eval(*member.first));
    }
    return Value(std::move(array));
  }

  Value Call(const CallExpr& c) {
    // Each call charges a step and checks the time limit before its arguments are evaluated.
    context_.Step();
    context_.CheckTime();
    if (c.builtin) return CallBuiltin(c);
    return CallRoutine(c);
  }

  Value CallBuiltin(const CallExpr& c) {
    const Builtin& builtin = *c.builtin;
    std::vector<Value> args;
    std::vector<Place> places;
    args.reserve(c.args.size());
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      // Bit i of varParams marks argument i as passed by reference, and only the first 32
      // arguments can be. For example, varParams = 2 resolves the second argument to a Place,
      // passes the current value, and writes back whatever the builtin left in args[1].
      if (i < 32 && (builtin.varParams >> i) & 1u) {
        places.push_back(Resolve(*c.args[i]));
        args.push_back(Read(places.back()));
      } else {
        args.push_back(Eval(*c.args[i]));
      }
    }
    Value result = builtin.function(context_, args);
    // Places were appended in argument order, so this walk consumes them in the same order. If the
    // builtin throws, nothing is written back.
    std::size_t placeIndex = 0;
    for (std::size_t i = 0; i < c.args.size(); ++i)
      if (i < 32 && (builtin.varParams >> i) & 1u) Write(places[placeIndex++], std::move(args[i]));
    if (result.IsString()) context_.CheckStringSize(result.Str().size());
    return result;
  }

  Value CallRoutine(const CallExpr& c) {
    const Routine& routine = *c.routine;
    Frame frame;
    frame.depth = routine.depth;
    frame.parent = frame_;
    while (frame.parent && frame.parent->depth > routine.depth - 1) frame.parent = frame.parent->parent;
    frame.cells.reserve(routine.slotTypes.size());
    // Every slot starts at its type's default, and default arrays are charged by their element
    // count.
    for (const TypeRef& type : routine.slotTypes) {
      frame.cells.push_back(DefaultValue(*type));
      context_.Step(CountElements(frame.cells.back()));
    }
    std::vector<Place> places(routine.params.size());
    for (std::size_t i = 0; i < routine.params.size(); ++i) {
      const Param& param = routine.params[i];
      Value argument;
      // A missing trailing argument takes the parameter's default. A by-reference argument is
      // resolved to a Place and read, and a value argument is evaluated.
      if (i >= c.args.size()) {
        argument = param.defaultValue;
      } else if (param.byReference) {
        places[i] = Resolve(*c.args[i]);
        argument = Read(places[i]);
      } else {
        argument = Eval(*c.args[i]);
      }
      if (argument.IsArray()) context_.Step(CountElements(argument));
      frame.cells[i] = ConvertForStore(*param.type, std::move(argument));
    }
    // Initial values are applied after the parameters and deep-copied, so each call gets its own
    // copy.
    for (const auto& [slot, value] : routine.initialValues) frame.cells[static_cast<std::size_t>(slot)] = DeepCopy(value);

    // The call count and frame_ are restored on both the normal path and the exception path, so an
    // error caught by an outer try leaves the interpreter consistent.
    context_.EnterCall();
    Frame* saved = frame_;
    frame_ = &frame;
    try {
      ExecList(routine.body->body);
    } catch (...) {
      frame_ = saved;
      context_.LeaveCall();
      throw;
    }
    frame_ = saved;
    context_.LeaveCall();

    // By-reference parameters are written back only after a normal return, and only when an
    // argument was actually given.
    for (std::size_t i = 0; i < routine.params.size() && i < c.args.size(); ++i)
      if (routine.params[i].byReference) Write(places[i], std::move(frame.cells[i]));
    // A routine without a result slot returns an empty Value.
    if (routine.resultSlot < 0) return Value();
    return std::move(frame.cells[static_cast<std::size_t>(routine.resultSlot)]);
  }

  const Program& program_;
  std::vector<Value>& globals_;
  RunContext& context_;
  // Null while the main body runs. Otherwise it points at the innermost running routine's frame.
  Frame* frame_ = nullptr;
};

}  // namespace

// Each run uses a fresh interpreter, so only the globals and the context carry state between runs.
void RunProgram(const Program& program, std::vector<Value>& globals, RunContext& context) {
  Interpreter(program, globals, context).RunMain();
}

}  // namespace pv::script
