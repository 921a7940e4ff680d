#pragma once

// The rewrite kernel that every build and processor has, and the close of the input's last
// line that every kernel's run ends with. The block kernels and the choice among all of them
// are elsewhere (rewrite_kernels.h).

#include "kernel_contract.h"

// The line-by-line kernel: each line that lies whole in the range goes through RewriteLineText;
// a line that crosses the range's end, or holds a lone CR, a NUL or a byte 26, goes byte by byte
// with its carry.
TBlockRewrite RewriteLinesByLine(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry);

// Writes the line ends of the line that the end of the input closes, if one is open (the
// carry's pending ";" first), into out (8 bytes of room); returns the bytes written. The carry
// then stands at a line start.
size_t FinishLine(TLineCarry& carry, char* out);
