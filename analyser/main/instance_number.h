// The instance number: the lock of the first free number of 0 .. 39 in the endpoint folder, or of
// the number that "/inst=" asks for.
#pragma once

// Takes the endpoint folder and a number into StartupState (and InstanceNumber of the settings):
// `wanted` (0 .. 39) when given, else the first free number (40 when all are held). False, after
// a box that says why, when the folder is refused or the wanted number is held by another
// instance.
bool TakeInstanceNumber(int wanted);
