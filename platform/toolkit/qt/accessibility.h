#pragma once

// What screen readers are told about the toolkit's own widgets. A form's window is a window
// (a frame to a screen reader) named by its caption; its controls come in reading order, line
// by line from the top and each line from the left, whatever order they were made in. A label
// is static text whose name and text are its whole caption as drawn, also the part scrolled out
// of view; a label whose caption ends in ":" is the label of the control beside it on its right
// ("Файло:" of the path), and that control is labelled by it. Buttons, dialogs and boxes are
// Qt's own and keep what Qt tells about them; nothing here changes what is drawn or focused.

// Makes Qt ask the toolkit first about its widgets; call once the application object exists.
void InstallAccessibleInterfaces();
