#include "platform/startup/SaveAtExit.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace zeb {

namespace {

struct Armed {
    std::function<void()> action;
    std::thread::id thread;
};

Armed& Current() {
    // Never destroyed: exit() runs the atexit handler below in the same reverse
    // order as static destructors, and it must still find this.
    static auto* armed = new Armed;
    return *armed;
}

void RunAtExit() {
    Armed& armed = Current();
    // exit() from another thread would race the event loop's thread over the
    // state the action saves; only the thread that owns it may save it.
    if (!armed.action || armed.thread != std::this_thread::get_id())
        return;
    const std::function<void()> action = std::exchange(armed.action, nullptr);
    action();
}

} // namespace

SaveAtExit::SaveAtExit(std::function<void()> action) {
    static std::once_flag registered;
    Current();
    std::call_once(registered, [] { std::atexit(RunAtExit); });
    Current() = {std::move(action), std::this_thread::get_id()};
}

SaveAtExit::~SaveAtExit() {
    disarm();
}

void SaveAtExit::disarm() {
    Current().action = nullptr;
}

} // namespace zeb
