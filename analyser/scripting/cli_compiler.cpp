/*
 * Turns infix text into reverse-Polish tokens with an operator stack: operands go straight into
 * the token list, while operators wait on the stack until one of lower or equal priority, a
 * closing mark or the end of the expression sends them after their operands. Run repeats Step,
 * which looks at one element at the cursor and hands it to the operand readers or to the routines
 * that move operators. Operands may compile expressions of their own through the same context, so
 * the state of one expression lives in a Compiler object and the context's copy is refreshed at
 * each step. CLI_ListRpn prints the finished list.
 */
#include "analyser/scripting/cli_compiler.h"

#include <cstdio>

#include "analyser/common/char_class.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_function_evaluator.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_number_literal.h"

namespace {

struct T_OperatorText {
  const char* text;
  int code;
};

const T_OperatorText kWords[] = {{"AND", CLI_OP_BOOL_AND},
                                 {"OR", CLI_OP_BOOL_OR},
                                 {"MOD", CLI_OP_MODULO},
                                 {"POW", CLI_OP_POWER}};

// The operator symbol at p and its length; 0 for none. Two characters are taken where they make
// one operator, so ">=" is not read as '>' and '='.
int SymbolAt(const char* p, int* length) {
  const char next = p[1];
  *length = 1;
  auto two = [length](int code) {
    *length = 2;
    return code;
  };
  switch (p[0]) {
    case '>':
      return next == '=' ? two(CLI_OP_GREATER_EQUAL) : CLI_OP_GREATER;
    case '<':
      if (next == '=') return two(CLI_OP_LESS_EQUAL);
      return next == '>' ? two(CLI_OP_NOT_EQUAL) : CLI_OP_LESS;
    // Inside an expression a single '=' compares just as "==" does: a = 1 becomes a 1 ==.
    case '=':
      return next == '=' ? two(CLI_OP_EQUAL) : CLI_OP_EQUAL;
    case '!':
      return next == '=' ? two(CLI_OP_NOT_EQUAL) : CLI_OP_BOOL_NOT;
    case '&':
      return next == '&' ? two(CLI_OP_BOOL_AND) : CLI_OP_BIT_AND;
    case '|':
      return next == '|' ? two(CLI_OP_BOOL_OR) : CLI_OP_BIT_OR;
    case '+':
      return CLI_OP_ADD;
    case '*':
      return CLI_OP_MULTIPLY;
    case '/':
      return CLI_OP_DIVIDE;
    case '^':
      return CLI_OP_POWER;
    case '?':
      return CLI_OP_IF_THEN_ELSE;
    case '~':
      return CLI_OP_BIT_NOT;
    // '-' and '%' also end here, because their meaning depends on whether an operand stands before
    // them; CLI_TokenizeOperator decides that.
    default:
      return 0;
  }
}

int KindOf(int code) {
  if (code >= CLI_OP_NEGATE && code <= CLI_OP_BIT_NOT) return CLI_OPERATOR_PREFIX;
  if (code == CLI_OP_IF_THEN_ELSE) return CLI_OPERATOR_CONDITIONAL;
  return CLI_OPERATOR_BINARY;
}

bool IsPrefixOperator(int code) { return code >= CLI_OP_NEGATE && code <= CLI_OP_BIT_NOT; }

// The bottom mark 0 and CLI_OP_OPEN lie outside these ranges and those of the prefix operators.
// That is what stops PopBinary at a parenthesis, so an operator inside it cannot pull out one that
// stands before it.
bool IsStackedOperator(int code) {
  // Codes 52 to 55 are the conditional and its marks.
  return (code >= CLI_OP_ADD && code <= CLI_OP_POWER) ||
         (code >= CLI_OP_IF_THEN_ELSE && code <= 55);
}

const char* ListingName(int code) {
  switch (code) {
    case CLI_OP_NEGATE:
      // Differs from the binary "-" so that a listing stays readable: -x - y gives x u- y -.
      return "u-";
    case CLI_OP_BOOL_NOT:
      return "BOOL_NOT";
    case CLI_OP_BIT_NOT:
      return "BIT_NOT";
    case CLI_OP_ADD:
      return "+";
    case CLI_OP_SUBTRACT:
      return "-";
    case CLI_OP_MULTIPLY:
      return "*";
    case CLI_OP_DIVIDE:
      return "/";
    case CLI_OP_MODULO:
      return "MODULO";
    case CLI_OP_GREATER_EQUAL:
      return ">=";
    case CLI_OP_LESS_EQUAL:
      return "<=";
    case CLI_OP_EQUAL:
      return "==";
    case CLI_OP_NOT_EQUAL:
      return "<>";
    case CLI_OP_GREATER:
      return ">";
    case CLI_OP_LESS:
      return "<";
    case CLI_OP_BOOL_AND:
      return "BOOL_AND";
    case CLI_OP_BOOL_OR:
      return "BOOL_OR";
    case CLI_OP_BIT_AND:
      return "BIT_AND";
    case CLI_OP_BIT_OR:
      return "BIT_OR";
    case CLI_OP_POWER:
      return "POW";
    case CLI_OP_IF_THEN_ELSE:
      return "IF_THEN_ELSE";
    default:
      // CLI_ListRpn prints the bare number for such a code, 53 as "?OP53?".
      return nullptr;
  }
}

// The compiler's working state for one expression.
class Compiler {
 public:
  Compiler(T_CLI_Context* context, T_CLI_Value* tokens, int capacity)
      : context_(context), tokens_(tokens), capacity_(capacity) {}

  int Run();

 private:
  int Step(bool* done);
  int Push(int code, int needed = 1);
  int Emit(int code);
  int PopUntilMark();
  int PopDownToMark();
  int PopBinary(int code);
  int Finish();
  int NumberLiteral();
  int Operand();

  T_CLI_Context* context_;
  T_CLI_Value* tokens_;
  int capacity_;
  int count_ = 0;
  int operators_[CLI_OPERATOR_STACK_SIZE] = {0};  // entry 0: the bottom mark 0
  int operatorCount_ = 1;
  int32_t condNesting_ = 0;  // the compiler's own copy: operands compile nested expressions
  // True behind an operand or a closing ')'. It decides whether '-' subtracts and whether '%' is
  // the modulo operator.
  bool operandBefore_ = false;
  // Open '(' of this expression; the mark that a '?' pushes is not counted.
  int depth_ = 0;
};

// Refused when the stack already holds 19 entries, or 18 for a conditional, which needs two.
int Compiler::Push(int code, int needed) {
  // needed only reserves room, one code is written per call. With needed = 2 the conditional
  // either gets both its entries or is refused before the first, so the Push of its mark cannot
  // fail.
  if (operatorCount_ > CLI_OPERATOR_STACK_SIZE - 1 - needed) return CLI_ERR_STACK_DEPTH;
  operators_[operatorCount_++] = code;
  return CLI_OK;
}

int Compiler::Emit(int code) {
  if (count_ >= capacity_) return CLI_ERR_OUT_OF_MEMORY;
  T_CLI_Value* token = &tokens_[count_++];
  CLI_InitValue(token, CLI_TYPE_OPERATOR);
  token->int32 = code;
  return CLI_OK;
}

// ':' and ')': operators into the list up to the innermost open mark, which is removed.
int Compiler::PopUntilMark() {
  while (operators_[operatorCount_ - 1] != CLI_OP_OPEN) {
    const int top = operators_[operatorCount_ - 1];
    if (top == 0) return CLI_ERR_PARENTHESIS;
    operatorCount_--;
    if (const int error = Emit(top)) return error;
  }
  operatorCount_--;
  return CLI_OK;
}

// '?': every operator above the innermost mark goes into the list; the mark stays.
int Compiler::PopDownToMark() {
  for (int top = operators_[operatorCount_ - 1]; top != 0 && top != CLI_OP_OPEN;
       top = operators_[operatorCount_ - 1]) {
    operatorCount_--;
    if (const int error = Emit(top)) return error;
  }
  return CLI_OK;
}

int Compiler::PopBinary(int code) {
  const int priority = CLI_OperatorPriority(code);
  // Equal priority pops too, so operators group from the left: 8 - 3 - 2 becomes 8 3 - 2 -, and 2
  // ^ 3 ^ 2 is (2 ^ 3) ^ 2. A waiting prefix operator goes out whatever the priority, so -x ^ 2
  // becomes x u- 2 POW, the square of -x.
  for (;;) {
    const int top = operators_[operatorCount_ - 1];
    const bool pop =
        IsPrefixOperator(top) || (IsStackedOperator(top) && CLI_OperatorPriority(top) >= priority);
    if (!pop) break;
    operatorCount_--;
    if (const int error = Emit(top)) return error;
  }
  return Push(code);
}

int Compiler::Finish() {
  while (operatorCount_ > 1) {
    const int top = operators_[--operatorCount_];
    // A mark left at the end is a '(' without ')' or a '?' without ':'. Both "(a + b" and "a ? b"
    // end here.
    if (top == CLI_OP_OPEN) return CLI_ERR_PARENTHESIS;
    if (const int error = Emit(top)) return error;
  }
  return CLI_OK;
}

int Compiler::NumberLiteral() {
  if (count_ >= capacity_) return CLI_ERR_OUT_OF_MEMORY;
  // Counted before it is parsed, so that Run releases this token as well when the parse fails.
  T_CLI_Value* token = &tokens_[count_++];
  CLI_InitValue(token, CLI_TYPE_VOID);
  const char* start = context_->cursor;
  CLI_ParseNumber(context_, token);
  if (context_->cursor == start) return CLI_ERR_CMD_UNKNOWN;
  double multiplier = 1.0;
  int unit = CLI_UNIT_NONE;
  if (context_->allow_units && CLI_ParseUnitSuffix(context_, &multiplier, &unit)) {
    // The multiplier is a double, so an int with a unit becomes a float: 7 MHz is 7000000.0.
    if (token->type == CLI_TYPE_INT)
      CLI_SetFloatValue(token, token->int32 * multiplier);
    else if (token->type == CLI_TYPE_FLOAT)
      token->dbl *= multiplier;
    else
      return CLI_ERR_TYPE_CONFLICT;
  }
  if (context_->skip_brackets) CLI_SkipBracketSuffix(context_);
  operandBefore_ = true;
  return CLI_OK;
}

int Compiler::Operand() {
  if (count_ >= capacity_) return CLI_ERR_OUT_OF_MEMORY;
  T_CLI_Value* token = &tokens_[count_++];
  CLI_InitValue(token, CLI_TYPE_VOID);
  const char* start = context_->cursor;
  if (const int error = CLI_EvalFunction(context_, token)) return error;
  // No progress without an error would make Step read the same character again; it is reported as
  // an unknown command instead.
  if (context_->cursor == start) return CLI_ERR_CMD_UNKNOWN;
  operandBefore_ = true;
  return CLI_OK;
}

int Compiler::Step(bool* done) {
  // An operand read in the step before may have compiled a nested expression, whose Run clears
  // this field and leaves its own value in it.
  context_->cond_nesting = condNesting_;
  while (*context_->cursor == ' ') context_->cursor++;
  const char* p = context_->cursor;
  const char c = *p;
  if (c == '(') {
    context_->cursor++;
    depth_++;
    // Bit 0 tells whether a ':' is awaited at the present parenthesis level, the higher bits keep
    // the outer levels. In a ? (b ? c : d) : e the value goes 1 at '?', 2 at '(', 3 at '?', 2 at
    // ':', 1 at ')' and 0 at the last ':'. The operator stack refuses further '(' long before 32
    // bits are used up.
    condNesting_ <<= 1;
    operandBefore_ = false;
    return Push(CLI_OP_OPEN);
  }
  if (c == ')' && depth_ > 0) {
    context_->cursor++;
    depth_--;
    operandBefore_ = true;
    condNesting_ >>= 1;
    return PopUntilMark();
  }
  // A ')' that gets here has no '(' in this expression and belongs to the caller, such as the end
  // of an argument list. The test for "//" must come before the operators, or its first '/' would
  // be taken as a division.
  const bool end = c == '\0' || c == '\n' || c == '\r' || c == ',' || c == ';' || c == ']' ||
                   c == ')' || (c == '/' && p[1] == '/') || (c == ':' && !(condNesting_ & 1));
  if (end) {
    *done = true;
    return Finish();
  }
  if (c == ':') {
    context_->cursor++;
    // Cleared first, so that a further ':' at this level ends the expression. PopUntilMark then
    // completes the then-part and removes its mark, while IF_THEN_ELSE stays below and is emitted
    // after the else-part.
    condNesting_ &= ~1;
    operandBefore_ = false;
    return PopUntilMark();
  }
  if (IsAsciiDigit(c) || c == '.') return NumberLiteral();
  int kind = 0;
  const int code = CLI_TokenizeOperator(context_, operandBefore_, &kind);
  // Signed literals come this way as well: in 3 * -2 the '-' is no operator, and the function
  // evaluator reads -2 whole.
  if (code == 0) return Operand();
  // Pushed without popping anything, since its operand is still to come: in a * -b the '*' has to
  // wait below it.
  if (kind == CLI_OPERATOR_PREFIX) return Push(code);
  if (kind == CLI_OPERATOR_CONDITIONAL) {
    condNesting_ |= 1;
    operandBefore_ = false;
    // Completes the condition before the then-part begins: a > 1 ? b : c puts a 1 > into the list
    // first and ends as a 1 > b c IF_THEN_ELSE.
    if (const int error = PopDownToMark()) return error;
    if (const int error = Push(CLI_OP_IF_THEN_ELSE, 2)) return error;
    return Push(CLI_OP_OPEN);
  }
  operandBefore_ = false;
  return PopBinary(code);
}

int Compiler::Run() {
  context_->assignment_flag = 0;
  context_->cond_nesting = 0;
  int result = CLI_OK;
  bool done = false;
  for (int step = 0; !done && result == CLI_OK; step++) {
    // The step that finds the end counts too, so 99 elements still compile. Parentheses use up
    // steps although they produce no token.
    if (step >= CLI_COMPILER_STEP_LIMIT) {
      result = CLI_ERR_EXPRESSION_TOO_COMPLEX;
      break;
    }
    result = Step(&done);
  }
  context_->cond_nesting = condNesting_;
  if (result != CLI_OK) {
    // Strings held by the tokens written so far are given back here, so a caller has nothing to
    // release after an error.
    CLI_FreeValueArray(tokens_, count_);
    return result;
  }
  return count_;
}

}  // namespace

int CLI_OperatorPriority(int code) {
  switch (code) {
    case CLI_OP_ADD:
    case CLI_OP_SUBTRACT:
      return 4;
    case CLI_OP_MULTIPLY:
    case CLI_OP_DIVIDE:
    case CLI_OP_MODULO:
      return 5;
    case CLI_OP_GREATER_EQUAL:
    case CLI_OP_LESS_EQUAL:
    case CLI_OP_EQUAL:
    case CLI_OP_NOT_EQUAL:
    case CLI_OP_GREATER:
    case CLI_OP_LESS:
      return 3;
    // All four share one level, so a || b && c is (a || b) && c. They rank below the comparisons:
    // a == 1 && b == 2 needs no parentheses, but x & 1 == 1 is x & (1 == 1).
    case CLI_OP_BOOL_AND:
    case CLI_OP_BOOL_OR:
    case CLI_OP_BIT_AND:
    case CLI_OP_BIT_OR:
      return 2;
    case CLI_OP_POWER:
      return 6;
    // Lower than any binary operator, which therefore never pops a waiting conditional: in c ? a :
    // b + 1 the sum belongs to the else-part.
    case CLI_OP_IF_THEN_ELSE:
    case CLI_OP_ELSE:
      return 1;
    default:
      return 0;
  }
}

int CLI_TokenizeOperator(T_CLI_Context* context, bool operandBefore, int* kind) {
  *kind = 0;
  while (*context->cursor == ' ') context->cursor++;
  const char* p = context->cursor;
  int code = 0;
  int length = 0;
  if (*p == '-') {
    if (operandBefore) {
      code = CLI_OP_SUBTRACT;
    } else if (!IsAsciiDigit(p[1]) && p[1] != '.') {
      code = CLI_OP_NEGATE;
    }
    length = 1;
  } else if (*p == '%') {
    // Where no operand stands before it, '%' can only begin a binary literal.
    if (operandBefore || (p[1] != '0' && p[1] != '1')) code = CLI_OP_MODULO;
    length = 1;
  } else if (operandBefore && (*p == 'A' || *p == 'O' || *p == 'M' || *p == 'P')) {
    // Looked up behind an operand only, so where an operand is due a name that begins with one of
    // these letters is left to the function evaluator.
    for (const T_OperatorText& word : kWords)
      if (CLI_MatchKeyword(context, word.text)) {
        *kind = CLI_OPERATOR_BINARY;
        // Leaves before the cursor is set below; CLI_MatchKeyword has already moved it behind the
        // word.
        return word.code;
      }
  } else {
    code = SymbolAt(p, &length);
  }
  if (code == 0) return 0;
  context->cursor = p + length;
  *kind = KindOf(code);
  if (code == CLI_OP_IF_THEN_ELSE) context->cond_nesting |= 1;
  return code;
}

int CLI_CompileExpression(T_CLI_Context* context, T_CLI_Value* tokens, int capacity) {
  Compiler compiler(context, tokens, capacity);
  return compiler.Run();
}

int CLI_ListRpn(const T_CLI_Value* tokens, int count, char* text, int size) {
  if (!text || size < 1) return CLI_ERR_STRING_TOO_LONG;
  int used = 0;
  text[0] = '\0';
  for (int i = 0; i < count && tokens[i].type != CLI_TYPE_VOID; i++) {
    if (size - used < 80) return CLI_ERR_STRING_TOO_LONG;
    const T_CLI_Value& token = tokens[i];
    char* out = text + used;
    const int room = size - used;
    const char* separator = i > 0 ? " " : "";
    int n = 0;
    switch (token.type) {
      case CLI_TYPE_INT:
        n = std::snprintf(out, room, "%s%ld", separator, static_cast<long>(token.int32));
        break;
      case CLI_TYPE_FLOAT:
        // The 'd' tells a float from an int: 3.0 is listed as 3.0d, the int 3 as 3.
        n = std::snprintf(out, room, "%s%.1lfd", separator, token.dbl);
        break;
      case CLI_TYPE_STRING:
        n = token.str ? std::snprintf(out, room, "%s\"%s\"", separator, token.str)
                      : std::snprintf(out, room, "%sNULL", separator);
        break;
      case CLI_TYPE_OPERATOR:
        n = ListingName(token.int32)
                ? std::snprintf(out, room, "%s%s", separator, ListingName(token.int32))
                : std::snprintf(out, room, "%s?OP%d?", separator, token.int32);
        break;
      default:
        n = std::snprintf(out, room, "%s?type%u?", separator, token.type);
        break;
    }
    // snprintf gives the length it wanted, not what it wrote. A string cut for lack of room counts
    // as room - 1 characters, so used stays below size, and the next token then fails the check
    // for 80.
    used += n < room ? n : room - 1;
  }
  return CLI_OK;
}
