#pragma once

#include <string>

// Where the program's files live on this host. Every folder path ends in '/'.
namespace zeb {

// Home of zeb.ini and registry.ini: $XDG_CONFIG_HOME/zebrine/ (default
// ~/.config/zebrine/), created when first asked for.
std::string WindowsFolder();
// The folder of the running executable: help file and Readme.txt.
std::string AppFolder();
// The running executable itself, as the kernel names it (links resolved).
std::string ProgramFile();
// The user's home: $HOME, else the account's own.
std::string HomeFolder();
// The user's configuration folder, $XDG_CONFIG_HOME/ (default ~/.config/); not
// created here.
std::string ConfigHomeFolder();
// Home of the temporary bitmap ZEB_Temp.bmp: $XDG_CACHE_HOME/zebrine/.
std::string CacheFolder();
// The desktop service's own copies of the wallpaper: $XDG_DATA_HOME/zebrine/.
std::string DataFolder();
// Where the instance lock lives: $XDG_RUNTIME_DIR when it is a folder of the
// user's own that nobody else may enter, else WindowsFolder().
std::string RuntimeFolder();

// The path of the temporary bitmap (CacheFolder() + "ZEB_Temp.bmp").
std::string TempBitmapPath();

// True when `path` names a regular file or a link to one; a folder, nothing, or
// a path the file system refuses is no file.
bool FileExists(const std::string& path);

// Appends '/' unless the text already ends with one.
std::string WithTrailingSlash(std::string folder);

} // namespace zeb
