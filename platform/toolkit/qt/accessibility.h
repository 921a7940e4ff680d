#pragma once

// What screen readers are told about the toolkit's own widgets. A form's window is a window
// (a frame to a screen reader) named by its caption; a label is static text whose name and
// text are its whole caption as drawn, also the part scrolled out of view. Buttons, dialogs
// and boxes are Qt's own and keep what Qt tells about them.

// Makes Qt ask the toolkit first about its widgets; call once the application object exists.
void InstallAccessibleInterfaces();
