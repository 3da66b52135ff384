#pragma once
// Time since the user last used the keyboard or the mouse in this program. Counted from the
// program's own input events, so it works the same on a desktop, over VNC and offscreen.

namespace sys {

// Starts counting; called once the application object exists. Later calls do nothing.
void startIdleTracking();

// Whole seconds since the last key or mouse input (or since counting started).
int idleSeconds();

} // namespace sys
