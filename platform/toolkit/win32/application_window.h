#pragma once

// What the toolkit's own windows need of the application object on Win32: its window, the
// owner of every form and box, its icon, and the minimizing of the whole program to its
// taskbar entry. Also one step of the event loop for whoever must let messages through.

#include <windows.h>

// The application window, or null while there is no application object.
HWND ApplicationWindowHandle();

// MAINICON, or the system's application icon where the program has none.
HICON ApplicationIcon();

// Whether window is the main form's window.
bool IsMainFormWindow(HWND window);

// Hides the forms and minimizes the application window to its taskbar entry.
void MinimizeApplication();

// Handles the messages waiting, each as the event loop would, and returns when none is left.
void ProcessPendingMessages();
