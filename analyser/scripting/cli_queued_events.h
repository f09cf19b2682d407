// Queued events: scripts queue a time (queue_event) and later ask whether one fell due
// (queued_event). The 10 slots are the queued event times of the interpreter state.
#pragma once

struct T_CLI_Context;

// queue_event(t1, t2): '(' (else -9), t1, ',' (else -5), t2, ')' (else -9). t1 goes into the
// first free slot unless a slot already holds exactly t1 - t2, and is dropped when all are used.
// Gives 0 or an argument's error.
int CLI_QueueEvent(T_CLI_Context* context, void* unused);

// Frees every slot whose time has come (not later than now, UTC); 1 when there was one, else 0.
int CLI_TakeDueQueuedEvent();
