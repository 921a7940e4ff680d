#pragma once

// The rewrite kernel that every build and processor has, the last row of the kernel table: each
// line that lies whole in the range goes through RewriteLineText; a line that crosses the
// range's end, or holds a lone CR, a NUL or a byte 26, goes byte by byte with its carry
// (rewrite_line_bytes.h). A block kernel also hands it a range it cannot take.

#include "kernel_contract.h"

TBlockRewrite RewriteLinesByLine(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry);
