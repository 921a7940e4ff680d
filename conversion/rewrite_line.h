#pragma once

// RewriteLine: the five replacements at the heart of the tool, applied to CurrentLine.
//   1, 2  "  " -> " ", twice over (a run of n spaces ends as n/4 rounded up)
//   3, 4  "# " -> ";", then "#" -> ";"
//   5     ";/" -> "/"
// The line is cut at its first NUL and comes back followed by CR LF, as passing it through a
// string list does: so a non-empty result always ends in CR LF, and an empty or NUL-led line
// gives the empty text. It neither reads nor writes files.

#include <cstddef>

// Replaces CurrentLine by its rewritten form. CurrentLine holds no CR or LF before its first NUL,
// as the line reader hands it over, and no lead byte is a byte of the rules, as in every code
// page; debug builds check both. On exhausted memory CurrentLine is unchanged.
void RewriteLine();

// The same rules for a line that lies in a caller's buffer: text[0, size) holds no NUL, CR or
// LF, and text[size] can be read. Rewrites it in place and returns its new length, which is 0
// only when size is; the CR LF of RewriteLine is not added. Never fails.
size_t RewriteLineText(char* text, size_t size);
