#pragma once

class QString;
class QWindow;

namespace zeb {

// Asks the X11 window manager to restore, raise and focus `window` for a user
// who asked for it from outside this process (a later start of the program).
// The request carries the server's time now and says it comes from a pager, so
// focus-stealing prevention, which sets the user's click elsewhere against the
// program's own older event times, does not turn it into a mere hint. False
// when not on X11, without a window manager that takes such requests, or before
// the window has a native window.
//
// A native Wayland client cannot take the focus by itself: it needs a token the
// compositor gave whoever the user acted on, here the launcher of the later
// start. With one, the activation goes to the compositor with that token.
bool ActivateForUser(QWindow* window, const QString& activationToken);

} // namespace zeb
