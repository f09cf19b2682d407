/*
 * Runs reverse-Polish tokens: operands are pushed on a stack, and an operator works on the topmost
 * values and leaves its result in the place of the lowest. Two operands are first brought to one
 * type, which selects the int, float or string rules; these write into the left operand, and the
 * right one is then dropped. The stack owns the strings of its values, so an early return on an
 * error releases them as well. Tokens stay with the caller, and the result is a copy that outlives
 * both.
 */
#include "analyser/scripting/cli_rpn_evaluator.h"

#include <cmath>
#include <cstring>

#include "analyser/scripting/cli_compiler.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_number_literal.h"

namespace {

// A value without a buffer counts as the empty text.
const char* TextOf(const T_CLI_Value& v) { return v.str ? v.str : ""; }

// Sums are formed unsigned, where overflow is defined, and come back signed: 2147483647 + 1 gives
// -2147483648.
int32_t Wrap(uint32_t n) { return static_cast<int32_t>(n); }

// Unsigned byte order, so "a" < "b" and "" < any text.
int CompareTexts(const T_CLI_Value& a, const T_CLI_Value& b) {
  const char* x = TextOf(a);
  const char* y = TextOf(b);
  const size_t nx = std::strlen(x);
  const size_t ny = std::strlen(y);
  // The common length decides first; if it is equal the shorter text is the smaller, "ab" before
  // "abc".
  const int c = std::memcmp(x, y, nx < ny ? nx : ny);
  if (c != 0) return c;
  return nx < ny ? -1 : nx > ny ? 1 : 0;
}

// The int of a comparison for a three-way order c.
int Compare(int code, int c) {
  switch (code) {
    case CLI_OP_GREATER_EQUAL:
      return c >= 0;
    case CLI_OP_LESS_EQUAL:
      return c <= 0;
    case CLI_OP_EQUAL:
      return c == 0;
    case CLI_OP_NOT_EQUAL:
      return c != 0;
    case CLI_OP_GREATER:
      return c > 0;
    default:
      return c < 0;  // CLI_OP_LESS
  }
}

// Relies on the comparison codes forming one unbroken run; a code placed between these two would
// be treated as a comparison.
bool IsComparison(int code) { return code >= CLI_OP_GREATER_EQUAL && code <= CLI_OP_LESS; }

int IntOperation(int code, T_CLI_Value* a, const T_CLI_Value* b) {
  // Both operands are read first, because the result overwrites a.
  const int32_t x = a->int32;
  const int32_t y = b->int32;
  const uint32_t ux = static_cast<uint32_t>(x);
  const uint32_t uy = static_cast<uint32_t>(y);
  if (IsComparison(code)) {
    // Gives 1, 0 or -1; x - y could overflow.
    CLI_SetIntValue(a, Compare(code, (x > y) - (x < y)));
    return CLI_OK;
  }
  switch (code) {
    case CLI_OP_ADD:
      CLI_SetIntValue(a, Wrap(ux + uy));
      break;
    case CLI_OP_SUBTRACT:
      CLI_SetIntValue(a, Wrap(ux - uy));
      break;
    case CLI_OP_MULTIPLY:
      CLI_SetIntValue(a, Wrap(ux * uy));
      break;
    case CLI_OP_DIVIDE:
      if (y == 0) return CLI_ERR_DIV_BY_ZERO;
      // Division of ints gives a float, 10 / 4 being 2.5.
      CLI_SetFloatValue(a, static_cast<double>(x) / y);
      break;
    // x % -1 is 0 anyway; asking the processor would trap for the smallest int.
    case CLI_OP_MODULO:
      // A zero divisor gives 0 here, while division reports an error.
      CLI_SetIntValue(a, y == 0 || y == -1 ? 0 : x % y);
      break;
    case CLI_OP_POWER:
      // Also a float, so a negative exponent works: 2 ^ -1 is 0.5.
      CLI_SetFloatValue(a, std::pow(static_cast<double>(x), y));
      break;
    case CLI_OP_BOOL_AND:
      CLI_SetIntValue(a, x != 0 && y != 0);
      break;
    case CLI_OP_BOOL_OR:
      CLI_SetIntValue(a, x != 0 || y != 0);
      break;
    case CLI_OP_BIT_AND:
      CLI_SetIntValue(a, Wrap(ux & uy));
      break;
    case CLI_OP_BIT_OR:
      CLI_SetIntValue(a, Wrap(ux | uy));
      break;
    default:
      return CLI_ERR_EXPRESSION_TOO_COMPLEX;
  }
  return CLI_OK;
}

int FloatOperation(int code, T_CLI_Value* a, const T_CLI_Value* b) {
  const double x = a->dbl;
  const double y = b->dbl;
  switch (code) {
    case CLI_OP_ADD:
      CLI_SetFloatValue(a, x + y);
      break;
    case CLI_OP_SUBTRACT:
      CLI_SetFloatValue(a, x - y);
      break;
    case CLI_OP_MULTIPLY:
      CLI_SetFloatValue(a, x * y);
      break;
    case CLI_OP_DIVIDE:
      if (y == 0.0) return CLI_ERR_DIV_BY_ZERO;
      CLI_SetFloatValue(a, x / y);
      break;
    case CLI_OP_MODULO:
      // The result has the sign of x: -7.5 % 2 is -1.5.
      CLI_SetFloatValue(a, y == 0.0 ? 0.0 : std::fmod(x, y));
      break;
    case CLI_OP_POWER:
      CLI_SetFloatValue(a, std::pow(x, y));
      break;
    case CLI_OP_EQUAL:
      // Only == and != use CLI_FloatsEqual; the order operators compare the doubles directly.
      CLI_SetIntValue(a, CLI_FloatsEqual(x, y));
      break;
    case CLI_OP_NOT_EQUAL:
      CLI_SetIntValue(a, !CLI_FloatsEqual(x, y));
      break;
    case CLI_OP_GREATER_EQUAL:
      CLI_SetIntValue(a, x >= y);
      break;
    case CLI_OP_LESS_EQUAL:
      CLI_SetIntValue(a, x <= y);
      break;
    case CLI_OP_GREATER:
      CLI_SetIntValue(a, x > y);
      break;
    case CLI_OP_LESS:
      CLI_SetIntValue(a, x < y);
      break;
    case CLI_OP_BOOL_AND:
      CLI_SetIntValue(a, x != 0.0 && y != 0.0);
      break;
    case CLI_OP_BOOL_OR:
      CLI_SetIntValue(a, x != 0.0 || y != 0.0);
      break;
    case CLI_OP_BIT_AND:
      // Bit operators drop the fractions first: 6.9 & 3.2 is 6 & 3, which is 2.
      CLI_SetIntValue(a, CLI_TruncateToInt(x) & CLI_TruncateToInt(y));
      break;
    case CLI_OP_BIT_OR:
      CLI_SetIntValue(a, CLI_TruncateToInt(x) | CLI_TruncateToInt(y));
      break;
    default:
      return CLI_ERR_EXPRESSION_TOO_COMPLEX;
  }
  return CLI_OK;
}

int Concatenate(T_CLI_Value* a, const T_CLI_Value* b) {
  // The left text must still be in the buffer after this call, since the tail is appended behind
  // it.
  if (!CLI_AllocValueString(CLI_MAX_STRING_LENGTH, a)) return CLI_ERR_OUT_OF_MEMORY;
  const size_t length = std::strlen(a->str);
  const char* tail = TextOf(*b);
  size_t n = std::strlen(tail);
  // A text that grows too long is cut at the maximum length without an error.
  if (length + n > CLI_MAX_STRING_LENGTH) n = CLI_MAX_STRING_LENGTH - length;
  std::memcpy(a->str + length, tail, n);
  a->str[length + n] = '\0';
  return CLI_OK;
}

int StringOperation(int code, T_CLI_Value* a, const T_CLI_Value* b) {
  const bool x = TextOf(*a)[0] != '\0';
  const bool y = TextOf(*b)[0] != '\0';
  if (IsComparison(code)) {
    CLI_SetIntValue(a, Compare(code, CompareTexts(*a, *b)));
    return CLI_OK;
  }
  switch (code) {
    case CLI_OP_ADD:
      return Concatenate(a, b);
    case CLI_OP_SUBTRACT:
    case CLI_OP_MULTIPLY:
    case CLI_OP_MODULO:
      // These leave the left text as the result, so "ab" - "b" is "ab"; division and power are
      // type conflicts instead.
      return CLI_OK;
    case CLI_OP_DIVIDE:
    case CLI_OP_POWER:
      return CLI_ERR_TYPE_CONFLICT;
    case CLI_OP_BOOL_AND:
    case CLI_OP_BIT_AND:
      CLI_SetIntValue(a, x && y);
      break;
    case CLI_OP_BOOL_OR:
    case CLI_OP_BIT_OR:
      CLI_SetIntValue(a, x || y);
      break;
    default:
      return CLI_ERR_EXPRESSION_TOO_COMPLEX;
  }
  return CLI_OK;
}

int BinaryOperation(int code, T_CLI_Value* a, T_CLI_Value* b) {
  if (a->type != b->type) {
    // Depends on the numeric order of the type codes: 2 + 0.5 turns the 2 into a float, and a
    // string turns the other operand into text.
    const uint32_t common = a->type > b->type ? a->type : b->type;
    if (!CLI_ConvertValue(a, common) || !CLI_ConvertValue(b, common)) return CLI_ERR_OUT_OF_MEMORY;
  }
  switch (a->type) {
    case CLI_TYPE_VOID:
    case CLI_TYPE_INT:
      return IntOperation(code, a, b);
    case CLI_TYPE_FLOAT:
      return FloatOperation(code, a, b);
    case CLI_TYPE_STRING:
      return StringOperation(code, a, b);
    default:
      return CLI_ERR_TYPE_CONFLICT;
  }
}

int PrefixOperation(int code, T_CLI_Value* a) {
  const bool isInt = a->type == CLI_TYPE_INT || a->type == CLI_TYPE_VOID;
  const bool isFloat = a->type == CLI_TYPE_FLOAT;
  if (!isInt && !isFloat) return CLI_OK;  // texts stay as they are
  switch (code) {
    case CLI_OP_NEGATE:
      // The smallest int has no positive counterpart and stays as it is.
      if (isInt)
        CLI_SetIntValue(a, Wrap(0u - static_cast<uint32_t>(a->int32)));
      else
        a->dbl = -a->dbl;
      break;
    case CLI_OP_BOOL_NOT:
      CLI_SetIntValue(a, isInt ? a->int32 == 0 : a->dbl == 0.0);
      break;
    default:  // CLI_OP_BIT_NOT
      // A float is truncated first: ~2.9 is ~2, which is -3.
      CLI_SetIntValue(a, ~(isInt ? a->int32 : CLI_TruncateToInt(a->dbl)));
      break;
  }
  return CLI_OK;
}

bool IsTrue(const T_CLI_Value& v) {
  switch (v.type) {
    case CLI_TYPE_INT:
      return v.int32 != 0;
    case CLI_TYPE_FLOAT:
      // A condition of 0.7 is false, although && and ! test the float against 0 and treat 0.7 as
      // true.
      return std::trunc(v.dbl) != 0.0;
    case CLI_TYPE_STRING:
      return TextOf(v)[0] != '\0';
    default:
      return false;
  }
}

// The first count_ entries are live and own their strings. Push raises the count only after the
// slot is filled, so a failed copy leaves the stack as it was.
class ValueStack {
 public:
  ~ValueStack() { CLI_FreeValueArray(values_, count_); }

  int count() const { return count_; }
  // 0 is the value pushed last. The caller must know that more than fromTop values are present.
  T_CLI_Value* top(int fromTop = 0) { return &values_[count_ - 1 - fromTop]; }

  int Push(T_CLI_Context* context, const T_CLI_Value& token) {
    if (count_ >= CLI_VALUE_STACK_SIZE) return CLI_ERR_STACK_DEPTH;
    T_CLI_Value* slot = &values_[count_];
    CLI_InitValue(slot, CLI_TYPE_VOID);
    if (token.type == CLI_TYPE_INT || token.type == CLI_TYPE_FLOAT) {
      *slot = token;
      // The plain copy above also took the token's string pointer. Clearing it keeps the slot from
      // releasing a buffer that belongs to the token.
      slot->str = nullptr;
      slot->str_capacity = 0;
    } else if (const int error = CLI_CopyValue(context, &token, slot)) {
      return error;
    }
    count_++;
    return CLI_OK;
  }

  void Drop(int n) {
    for (int i = 0; i < n; i++) CLI_FreeValue(&values_[--count_]);
  }

  // The chosen value of a conditional takes the condition's place.
  void ReplaceThirdByChosen(bool condition) {
    // The condition lies deepest, then the value for true, then the one for false on top.
    T_CLI_Value* chosen = top(condition ? 1 : 0);
    T_CLI_Value* condValue = top(2);
    CLI_FreeValue(condValue);
    *condValue = *chosen;
    // The string now belongs to the condition's slot; without this, Drop would free it there as
    // well.
    chosen->str = nullptr;
    chosen->str_capacity = 0;
    Drop(2);
  }

 private:
  T_CLI_Value values_[CLI_VALUE_STACK_SIZE];
  int count_ = 0;
};

int Apply(ValueStack& stack, int code) {
  if (code >= CLI_OP_NEGATE && code <= CLI_OP_BIT_NOT) {
    if (stack.count() < 1) return CLI_ERR_EXPRESSION_TOO_COMPLEX;
    return PrefixOperation(code, stack.top());
  }
  // Like the prefix test above, this needs the operator codes to stay contiguous.
  if (code >= CLI_OP_ADD && code <= CLI_OP_POWER) {
    if (stack.count() < 2) return CLI_ERR_EXPRESSION_TOO_COMPLEX;
    const int error = BinaryOperation(code, stack.top(1), stack.top());
    // Done on an error too; otherwise the left slot now holds the result.
    stack.Drop(1);
    return error;
  }
  if (code == CLI_OP_IF_THEN_ELSE) {
    if (stack.count() < 3) return CLI_ERR_EXPRESSION_TOO_COMPLEX;
    // Both branches have been evaluated by now, so 1 ? 2 : 1 / 0 still fails with division by
    // zero.
    stack.ReplaceThirdByChosen(IsTrue(*stack.top(2)));
    return CLI_OK;
  }
  return CLI_ERR_EXPRESSION_TOO_COMPLEX;
}

}  // namespace

int CLI_EvaluateRpn(T_CLI_Context* context, const T_CLI_Value* tokens, int count,
                    T_CLI_Value* result) {
  ValueStack stack;
  // A void token ends the program before count is reached.
  for (int i = 0; i < count && tokens[i].type != CLI_TYPE_VOID; i++) {
    const int error = tokens[i].type == CLI_TYPE_OPERATOR ? Apply(stack, tokens[i].int32)
                                                          : stack.Push(context, tokens[i]);
    if (error) return error;
  }
  if (stack.count() > 1) return CLI_ERR_SYNTAX;
  // Copied because the stack releases its own values on return.
  if (stack.count() == 1) return CLI_CopyValue(context, stack.top(), result);
  return CLI_OK;
}

int CLI_CompileAndEvaluate(T_CLI_Context* context, T_CLI_Value* result) {
  // The compiler sets up every token it writes and releases them itself when it fails.
  T_CLI_Value tokens[CLI_MAX_TOKENS];
  const int count = CLI_CompileExpression(context, tokens, CLI_MAX_TOKENS);
  // Negative is the compiler's error, 0 an empty expression; neither leaves tokens to release
  // here.
  if (count <= 0) return count;
  const int error = CLI_EvaluateRpn(context, tokens, count, result);
  // Runs whether evaluation succeeded or failed, so error is held until the tokens are released.
  CLI_FreeValueArray(tokens, count);
  return error;
}

int CLI_Evaluate(T_CLI_Context* context, T_CLI_Value* result) {
  return CLI_CompileAndEvaluate(context, result);
}
