#pragma once

// The frame around a program's start block. It makes the application object (window system,
// locale, title, icon), runs the block, and turns a failure that escapes the block into the
// start-up failure report. Destroying the application afterwards destroys the forms. The
// block itself handles no failure.

// Returns the process's exit code: 0 once the block has returned, 1 after a start-up failure.
int RunProgram(int& argc, char** argv, void (*startBlock)());
