#pragma once

// The open-file dialog: modal over the program's windows, any typed name accepted (also of a
// file or folder that does not exist), every file listed, the desktop's own dialog where it
// offers one. FileName pre-fills the name field and, after a confirmed choice, holds the full
// path in the locale's file-name encoding, byte for byte. A cancel leaves FileName untouched.

#include "platform/toolkit/component.h"

#include <string>

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* Owner);

    // Runs the dialog; true when the user confirmed a name.
    bool Execute();

    std::string FileName;
};
