#include "platform/Services.h"

namespace zeb {

Host& host() {
    static Host services;
    return services;
}

BusyCursorGuard::BusyCursorGuard() {
    if (host().cursor)
        host().cursor->setBusy(true);
}

BusyCursorGuard::~BusyCursorGuard() {
    if (host().cursor)
        host().cursor->setBusy(false);
}

int ShowMessage(const std::string& text, const std::string& title, int style) {
    if (host().messageBox)
        return host().messageBox->show(text, title, style);
    return (style & MbYesNo) == MbYesNo ? IdNo : IdOk;
}

std::string JoinLines(const std::string& first, const std::string& second) {
    return first + "\n\r" + second;
}

} // namespace zeb
