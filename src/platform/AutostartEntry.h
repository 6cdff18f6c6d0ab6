#pragma once

#include <string>
#include <string_view>

// "ログイン時に起動する": the desktop entry in the user's XDG autostart folder that
// starts Zebrine with the session. The file itself is the setting; nothing of it
// goes into zeb.ini.
namespace zeb {

// Who the entry at AutostartEntryPath() belongs to.
enum class AutostartOwner {
    None,    // no entry
    Zebrine, // one this program wrote (it carries kAutostartMarker)
    User,    // anything else of that name, which is the user's to decide about
    Link,    // the entry or its folder is a symbolic link, which is never changed
};

struct AutostartState {
    AutostartOwner owner = AutostartOwner::None;
    // Whether the session starts the entry: it exists, can be read and is not
    // switched off (Hidden=true, or GNOME's X-GNOME-Autostart-enabled=false).
    bool starts = false;
};

enum class AutostartChange { Done, Link, Failed };

// The key that tells an entry of Zebrine's own from a user's.
inline constexpr std::string_view kAutostartMarker = "X-Zebrine-Autostart";

// $XDG_CONFIG_HOME/autostart/zebrine.desktop.
std::string AutostartEntryPath();

AutostartState ReadAutostart();

// The installed desktop entry (data/desktop/zebrine.desktop), as built in.
std::string_view InstalledDesktopEntry();

// `installed` made into an autostart entry that starts `program` by its full
// path, so that an install anywhere (~/.local, /opt) starts at login.
std::string AutostartEntryText(std::string_view installed, const std::string& program);

// One argument of an Exec line, quoted and escaped as desktop entries require,
// ready to stand in the file.
std::string QuoteExecArgument(std::string_view argument);

// Puts `text` in place of the entry in one step, or removes the entry (no entry
// is Done). Neither follows a symbolic link: a linked folder or entry gives Link
// and nothing changes. Failed leaves the old entry whole.
AutostartChange WriteAutostart(std::string_view text);
AutostartChange RemoveAutostart();

} // namespace zeb
