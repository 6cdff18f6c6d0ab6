#pragma once

namespace zeb {

// Where the settings portal keeps the desktop's light or dark style.
inline constexpr const char* kPortalSettingsPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";
inline constexpr const char* kPortalAppearance = "org.freedesktop.appearance";
inline constexpr const char* kPortalColorScheme = "color-scheme";

// Whether the desktop asks for the dark style now: the settings portal's
// org.freedesktop.appearance color-scheme, else GNOME's color-scheme setting.
bool DesktopPrefersDark();

} // namespace zeb
