// Connects the script timers and the flag words to the interpreter: its start and end hooks and
// the handlers of the statements "timer" and "event". Called once at start-up, in the GUI
// thread, before CLI_Init and the first script.
#pragma once

void ScriptTimersAndFlags_Register();
