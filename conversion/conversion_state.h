#pragma once

// The state that the conversion keeps for the life of the program: the chosen path, the line
// RewriteLine works on and the two files of a run. The window writes ChosenFileName; the run
// reads it and uses the two files. Nothing else holds conversion state, and nothing of it is
// saved from one start of the program to the next.

#include "platform/files/line_file.h"

#include <string>

extern std::string ChosenFileName;  // the path chosen by the user; empty: standard input
extern std::string CurrentLine;     // the line RewriteLine replaces; the run streams its lines and
                                    // never fills it
extern TLineFile SourceText;
extern TLineFile TargetText;
