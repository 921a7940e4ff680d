// Where the lead bytes come from on POSIX: the name of the C locale's character set, which the
// table of double-byte code pages turns into a set. The locale itself is set by the caller.

#include "lead_bytes.h"

#include <langinfo.h>

void ReadLeadBytesFromLocale() { SetLeadBytes(LeadBytesForCodeset(nl_langinfo(CODESET))); }
