#pragma once

// The state that the conversion keeps for the life of the program: the chosen path, the line
// being converted and the two files of a run. The window writes ChosenFileName; the run reads
// it and uses the rest. Nothing else holds conversion state, and nothing of it is saved from
// one start of the program to the next.

#include "platform/files/line_file.h"

#include <string>

extern std::string ChosenFileName;  // the path chosen by the user; empty: standard input
extern std::string CurrentLine;     // set by the read step, replaced by RewriteLine, then written
extern TLineFile SourceText;
extern TLineFile TargetText;
