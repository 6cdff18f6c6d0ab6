#pragma once

#include <functional>

namespace zeb {

// A save for the ends that never come back to main: Qt's xcb platform calls
// exit(1) when "The X11 connection broke" (the X server or XWayland went
// first), and Xlib's default I/O error handler does the same, so no window is
// closed and no destructor of main's runs. While an object is armed, its action
// runs from an atexit handler on such an end, once, on the thread that armed
// it; nothing runs after the object has gone or been disarmed. One at a time.
// The action must not speak to the display: it is gone.
class SaveAtExit {
  public:
    explicit SaveAtExit(std::function<void()> action);
    ~SaveAtExit();
    SaveAtExit(const SaveAtExit&) = delete;
    SaveAtExit& operator=(const SaveAtExit&) = delete;

    // The run ended the ordinary way, which saved already.
    void disarm();
};

} // namespace zeb
