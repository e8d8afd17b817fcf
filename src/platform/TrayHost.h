#pragma once

#include <functional>

// Whether a tray host is there to show the program's icon, and word of one coming or
// going, told by the desktop rather than asked for again and again. Both kinds of host
// are watched from the start, as either may come at any moment of the session: the
// StatusNotifier watcher on the session bus (its name, and whether it serves a host)
// and the owner of the X11 tray selection (its end seen through a structure-notify
// watch on it, a new one through the tray manager's MANAGER message to the root
// window). Qt shows the icon through the one there as its first icon is made, the bus
// before the X11 tray, and keeps to it for the rest of the run; so does the watch.
namespace TrayHost {

// Starts watching, once; changed runs whenever a host comes or goes. True when a
// host is there now (word from the bus comes a moment later).
bool Watch(std::function<void(bool present)> changed);
bool Present();
// The first icon is about to be made: from now on only the kind of host Qt shows it
// through counts.
void KeepToKindThere();

// For tests: stop watching.
void Stop();

}  // namespace TrayHost
