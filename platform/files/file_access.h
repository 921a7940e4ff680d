#pragma once

// What a handle of the file services is opened for. It stands alone so that the list of open
// files, which the file services build on, needs nothing of theirs.

enum class TFileAccess { Read, Write };
