#pragma once

// Which session bus the process may reach. Where the environment names none and the user has
// no bus at the usual place of the runtime folder, the D-Bus libraries under Qt and GTK would
// start one of their own through the X server (X11 autolaunch, with dbus-x11 installed): that
// writes ~/.dbus/ and leaves a bus running after the program. The process then goes without a
// session bus instead, as it does where autolaunch is not installed. A bus that exists is
// never touched.

// Call before Qt's application object is made.
void KeepToExistingSessionBus();
