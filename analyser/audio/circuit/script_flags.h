// The script flag words: events that the program raises and each interpreter context tests and
// acknowledges with event(...). Ten words of 16 bits; word 0 holds the plain events, word 1 the
// "init" events, words 2 .. 9 are not used. Bit n of a word belongs to the context of slot n.
// The program may raise flags from any thread (the GUI thread, the sound thread) while the
// interpreter tests and clears them, so each word is an atomic and a test-and-clear is one
// atomic step: a flag raised meanwhile is never lost.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr unsigned SCRIPT_FLAG_WORDS = 10;
inline constexpr unsigned SCRIPT_FLAG_EVENTS = 0;       // word of the plain events
inline constexpr unsigned SCRIPT_FLAG_INIT_EVENTS = 1;  // word of the "init" events

extern std::atomic<uint16_t> ScriptFlagWords[SCRIPT_FLAG_WORDS];

// All words to zero (CLI_Init).
void ScriptFlags_Init();
// Nothing to end (CLI_Exit).
void ScriptFlags_Exit();

// ORs the bits (taken as 16 bits) into the word: 0, or -8 for a word above 9, which changes
// nothing.
int ScriptFlags_Set(unsigned word, int bits);

// The handler of the statement "event": '(' (else -5), optionally "init" (word 1, else word 0),
// optionally a comma and 'r' or a numeric expression that requests the clearing when it is not 0
// (its error is returned unchanged), ')' (else -9). With a value (an expression) the value
// becomes a float at once and receives, on success, 1 when the context's bit was set, else 0;
// then the bit is cleared when that was requested. Slots of 16 and above always read 0.
int ScriptFlags_Eval(T_CLI_Context* context, T_CLI_Value* value);
