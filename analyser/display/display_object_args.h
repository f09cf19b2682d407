// What the display's interpreter objects parse alike: the channel and file name of the file
// commands, an assignment of a number, and whether file operations report in the command window.
#pragma once

#include "analyser/scripting/cli_context.h"

// "(" [#c ","] file ")": c (an expression 0..8, else -11 with "Error: illegal analyser channel"
// in CLI_LastErrorText) and its comma (-5); the file name a string expression of at most
// size - 1 characters; "(" and ")" required (-9). *channel := c - 1, or -1 without "#c". 0 or
// the error.
int ParseChannelAndFileName(T_CLI_Context* context, int* channel, char* file, int size);

// "= expression" behind a name: 1 with the number, 0 when no assignment follows (the cursor
// stays), or the expression's error.
int ParseNumberAssignment(T_CLI_Context* context, double* x);

// True when "MsgDisplay" asks the file operations of scripts to report what they did.
bool DisplayObjectsReportFiles();
