#pragma once

// The window tests' door into form scaling: they stand in for a screen of another density by
// giving the height of "0" that forms are to measure. The program never sets it.

// Replaces the measured height of "0" by height for forms made from now on; 0 measures again.
void SetTextHeightOverride(int height);
