#pragma once

// The process-wide set-up of Qt that every program on the toolkit gets, made once the
// application object exists. Qt's own translations for the system locale are loaded, so that
// its dialogs and the buttons of its boxes speak the user's language; the program's own texts
// are not translated. The user settings that Qt keeps of its own accord (the file dialog's
// history, folders and view) are kept nowhere, so a run leaves no file behind but its output.

void SetUpQt();
