// The expression compiler: infix text at the context's cursor becomes a short list of tokens in
// reverse-Polish order. Operands are read by the function evaluator (a literal, a variable, a
// function call, a component member); operators, parentheses and the conditional "c ? a : b"
// are handled here, so (1 + 2) * 3 compiles to 1 2 + 3 * and c ? a : b to c a b IF_THEN_ELSE.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr int CLI_MAX_TOKENS = 40;           // tokens of one compiled expression
inline constexpr int CLI_OPERATOR_STACK_SIZE = 20;  // entries, the bottom mark included
inline constexpr int CLI_COMPILER_STEP_LIMIT = 100;

// Operator codes (the int32 of a CLI_TYPE_OPERATOR token).
inline constexpr int CLI_OP_OPEN = 17;  // compiler mark of '(' and of a conditional's then-part
inline constexpr int CLI_OP_NEGATE = 29;
inline constexpr int CLI_OP_BOOL_NOT = 30;
inline constexpr int CLI_OP_BIT_NOT = 31;
inline constexpr int CLI_OP_ADD = 32;
inline constexpr int CLI_OP_SUBTRACT = 33;
inline constexpr int CLI_OP_MULTIPLY = 34;
inline constexpr int CLI_OP_DIVIDE = 35;
inline constexpr int CLI_OP_MODULO = 36;
inline constexpr int CLI_OP_GREATER_EQUAL = 37;
inline constexpr int CLI_OP_LESS_EQUAL = 38;
inline constexpr int CLI_OP_EQUAL = 39;
inline constexpr int CLI_OP_NOT_EQUAL = 40;
inline constexpr int CLI_OP_GREATER = 41;
inline constexpr int CLI_OP_LESS = 42;
inline constexpr int CLI_OP_BOOL_AND = 43;
inline constexpr int CLI_OP_BOOL_OR = 44;
inline constexpr int CLI_OP_BIT_AND = 45;
inline constexpr int CLI_OP_BIT_OR = 46;
inline constexpr int CLI_OP_POWER = 50;
inline constexpr int CLI_OP_IF_THEN_ELSE = 52;
inline constexpr int CLI_OP_ELSE = 53;  // never emitted

// Kinds of an operator.
inline constexpr int CLI_OPERATOR_PREFIX = 1;
inline constexpr int CLI_OPERATOR_BINARY = 2;
inline constexpr int CLI_OPERATOR_CONDITIONAL = 3;

// Recognises one operator after spaces: its code (0 for none) and kind, the cursor behind it.
// A '-' with no operand before it and a digit or '.' behind it, and a '%' with no operand
// before it and a binary digit behind it, are no operators: the number literal takes them.
// "AND", "OR", "MOD" and "POW" count as whole upper-case words behind an operand. '?' sets bit
// 0 of cond_nesting.
int CLI_TokenizeOperator(T_CLI_Context* context, bool operandBefore, int* kind);

// The priority of an operator code; 0 for codes that are no binary or conditional operator.
int CLI_OperatorPriority(int code);

// Compiles the expression at the cursor into at most `capacity` tokens: gives their number (0
// for an empty expression) or a negative error, with the cursor on the character that ended the
// expression (end of text, CR, LF, ',', ';', ']', "//", an unmatched ')' or a ':' outside a
// conditional). On an error the tokens written are released. A prefix operator binds to the
// operand that follows it alone, so -x + 1 is (-x) + 1 and !a && b is (!a) && b.
int CLI_CompileExpression(T_CLI_Context* context, T_CLI_Value* tokens, int capacity);

// Writes the tokens separated by blanks: ints by "%ld", floats by "%.1lf" and a 'd', strings in
// double quotes ("NULL" without text), operators by name or "?OP%d?", other types "?type%d?"; a
// void token ends the list. Gives -19 when fewer than 80 characters of room are left before a
// token (the text stays terminated), else 0.
int CLI_ListRpn(const T_CLI_Value* tokens, int count, char* text, int size);
