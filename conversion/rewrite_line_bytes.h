#pragma once

// The rules one input byte at a time, going on from a line's carry: the kernels' common ground.
// The line-by-line kernel sends through it the lines it cannot take whole, a block kernel what
// its chunks leave, and every kernel's run ends with FinishLine. It knows no line as a whole
// and looks at no byte twice.

#include "kernel_contract.h"

#include <cstddef>

// The room kept for what one input byte settles, and the room FinishLine needs: a pending ";"
// and a line's four line ends fit in it.
constexpr size_t kLineBytesRoom = 8;

// Where RewriteLineBytes may stop for a block kernel's chunks: never, or at the first place from
// handBackAfter bytes on where the carry waits on nothing (no ";", CR or NUL whose fate the next
// bytes decide), as the chunks can go on from there.
constexpr size_t kNoHandBack = ~size_t{0};

// Rewrites [begin, end) into out (room bytes) from carry, which moves on past what it took:
// a ";" is written once the next byte that makes output shows it is no "/", a CR dropped once
// the next byte shows it is no CR LF. Stops after the first line end, at the range's end, before
// a byte 26, where the room falls below kLineBytesRoom, and at the hand-back place.
TBlockRewrite RewriteLineBytes(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                               size_t handBackAfter = kNoHandBack);

// Writes the line ends of the line that the end of the input closes, if one is open (the
// carry's pending ";" first), into out (kLineBytesRoom bytes of room); returns the bytes
// written. The carry then stands at a line start.
size_t FinishLine(TLineCarry& carry, char* out);
