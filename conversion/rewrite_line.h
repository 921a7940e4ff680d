#pragma once

// RewriteLine: the five replacements at the heart of the tool, applied to CurrentLine.
//   1, 2  "  " -> " ", twice over (a run of n spaces ends as n/4 rounded up)
//   3, 4  "# " -> ";", then "#" -> ";"
//   5     ";/" -> "/"
// The line passes through a string list before the first rule, between the rules and after the
// last: it is cut at its first NUL, split at line ends, and every piece comes back followed by
// CR LF. So a non-empty result always ends in CR LF, and an empty or NUL-led line gives the
// empty text. It neither reads nor writes files.

// Replaces CurrentLine by its rewritten form. On exhausted memory CurrentLine is unchanged.
void RewriteLine();
