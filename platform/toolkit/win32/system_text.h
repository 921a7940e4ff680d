#pragma once

// What the toolkit reads back from the system as text, whole whatever its length, in the
// program's text (UTF-8, platform/text/wide_text.h): a window's text and a module's file name.
// Text goes the other way through WideFromText at each call.

#include "platform/text/wide_text.h"

#include <windows.h>

#include <string>

std::string WindowText(HWND window);

// The full path of the module's file (of the program itself for null); empty where the system
// cannot say.
std::string ModuleFileName(HMODULE module);
