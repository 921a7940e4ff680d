#pragma once

// The process-wide lead-byte set: the byte values that begin a double-byte character in the
// code page of the user's locale. Text searches skip matches that would begin on the second
// byte of such a character. The set is empty unless somebody sets it; reading it from the
// locale is an explicit call, for whoever knows when the locale is settled or has changed.

#include <bitset>
#include <string_view>

using TLeadByteSet = std::bitset<256>;

void SetLeadBytes(const TLeadByteSet& leadBytes);
const TLeadByteSet& LeadBytes();

inline bool IsLeadByte(unsigned char byte) { return LeadBytes().test(byte); }

// The lead bytes of a character set by its name as the C library reports it ("SJIS", "GBK",
// "UTF-8", ...): the double-byte East Asian code pages have some, every other set has none.
TLeadByteSet LeadBytesForCodeset(std::string_view codeset);

// Sets the lead bytes from the user's locale. POSIX: the character set of the current C locale
// (LC_CTYPE); the caller decides when the locale is taken from the environment
// (setlocale(LC_ALL, "")). Windows: the lead bytes of the ANSI code page, none where the user's
// language is a western one.
void ReadLeadBytesFromLocale();
