// The keying schedule of the serial-port module (serial_ports.h): up to 20 timed PTT and CW-key
// events, carried out by a timer thread that wakes at a fixed rate on absolute deadlines
// (clock_nanosleep), never before an event's time.
//
// Entries are shared without a lock: a scheduler claims a free entry, stores time and type and
// publishes the entry (release); the timer sees the flag (acquire) before it reads the rest.
#pragma once

// Clears the schedule and the flags (module initialisation).
void Keying_Reset();
// True once after ScheduleKeyingEvent asked for the timer (the main timer then starts it).
bool Keying_TakeStartRequest();
// One timer call (the thread's body, and tests).
void KeyingTimer_Callback();
