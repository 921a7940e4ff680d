#pragma once

// What the libraries under Qt would leave in the user's session folders, kept from them. Qt
// needs a runtime folder: without XDG_RUNTIME_DIR (su -, a chroot, some launchers) it makes
// /tmp/runtime-USER and leaves it; the process gets a private one instead, removed with
// whatever is in it when the program ends. GTK, loaded by GNOME's platform theme, reads its
// settings through dconf on Wayland, which makes dconf/user in the runtime folder; its
// settings are read from memory instead (its defaults), as no setting of the program is kept
// anyway. What the user set for these libraries is followed as given.

// Call before Qt's application object is made and after the window system is chosen, which
// still looks for the Wayland display in the user's runtime folder.
void KeepSessionFoldersClean();

// Removes the private runtime folder now, for an exit that runs no exit handlers.
void RemovePrivateRuntimeFolder();
