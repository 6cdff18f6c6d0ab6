#pragma once

#include "platform/desktop/BackendFactory.h"

#include <string>
#include <vector>

namespace zeb {

// The running desktop's own settings pages behind the six buttons of the
// "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ" frame, in button order.
enum class SettingsPage { Display = 0, Software, SystemInfo, Sound, DateTime, Mouse };

class SettingsPages {
  public:
    // The command that opens `page` on desktop `kind`; empty when that desktop has
    // no such page (or no known desktop runs).
    static std::vector<std::string> command(DesktopKind kind, int page);
    // Opens button `page`'s settings page of the desktop running now, without
    // waiting. Does nothing for an index outside 0..5, a desktop without that page,
    // or a settings program that is not installed.
    static void open(int page);
};

} // namespace zeb
