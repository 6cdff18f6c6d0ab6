#include "platform/Services.h"

namespace zeb {

Host& host() {
    static Host services;
    return services;
}

namespace {

// How many busy-cursor scopes are open, so a message box can set them all aside.
int g_busyScopes = 0;

void SetBusy(bool busy, int times) {
    if (!host().cursor)
        return;
    for (int i = 0; i < times; ++i)
        host().cursor->setBusy(busy);
}

} // namespace

BusyCursorGuard::BusyCursorGuard() {
    ++g_busyScopes;
    SetBusy(true, 1);
}

BusyCursorGuard::~BusyCursorGuard() {
    --g_busyScopes;
    SetBusy(false, 1);
}

int ShowMessage(const std::string& text, const std::string& title, int style) {
    if (!host().messageBox)
        return (style & MbYesNo) == MbYesNo ? IdNo : IdOk;
    // The box waits for the user: an hourglass over its buttons would say otherwise.
    const int held = g_busyScopes;
    SetBusy(false, held);
    const int answer = host().messageBox->show(text, title, style);
    SetBusy(true, held);
    return answer;
}

std::string JoinLines(const std::string& first, const std::string& second) {
    return first + "\n\r" + second;
}

} // namespace zeb
