#pragma once

// The window tests' door into what the program itself never sets: they stand in for a screen
// of another density by giving the height of "0" that forms are to measure, and for a desktop
// that hands the program a start-up show request. Nothing of the program includes this.

// Replaces the measured height of "0" by height for forms made from now on; 0 measures again.
void SetTextHeightOverride(int height);

// The start-up show request that TApplication::Run follows: 3 maximizes the main form, 7
// minimizes it, any other shows it normally. Linux hands a program none, so it is 10.
void SetShowRequest(int request);
