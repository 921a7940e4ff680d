/*
 * Defines the objects that the header only declares, all initially empty.
 */
#include "conversion_state.h"

std::string ChosenFileName;
std::string CurrentLine;
TLineFile SourceText;
TLineFile TargetText;
