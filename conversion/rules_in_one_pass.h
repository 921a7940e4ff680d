#pragma once

// The five rewriting rules applied to one line in a single pass, in place, without the string
// list the rules are stated with. The list's passes after the first change nothing, since no
// rule makes, removes or reaches across a line end, and the rules come to this, per character:
//   - a run of n spaces leaves n/4 rounded up;
//   - "#" becomes ";", and eats the first space of the run that follows it (if any);
//   - a ";" directly before a "/" in that result is dropped, in one sweep from the left.
// A lead byte and the byte after it are one character that no rule touches. It does not cut at
// NUL, split at line ends or add the CR LF: the caller does that, or takes the literal route.

#include "platform/text/lead_bytes.h"

#include <string>

// Whether the pass gives the rules' result with these lead bytes: none of them may be a byte
// that the rules or the list's split look at (a space, "#", ";", "/", CR or LF).
bool OnePassHolds(const TLeadByteSet& leadBytes);

// Rewrites a line that holds no line end and no NUL. The result is never longer; the byte after
// the line must be readable, as a string's terminator is.
void RewriteInOnePass(std::string& line, const TLeadByteSet& leadBytes);
