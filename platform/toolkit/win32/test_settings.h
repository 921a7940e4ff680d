#pragma once

// The Windows window tests' door into what the program itself never sets: they stand in for a
// window font of another size by giving the height of "0" that forms are to measure. Nothing
// of the program includes this.

// Replaces the measured height of "0" by height for forms made from now on; 0 measures again.
void SetTextHeightOverride(int height);
