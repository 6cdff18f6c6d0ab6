#pragma once

#include <string>

// Where the program's own help and home page are.
namespace zeb {

// The help's contents page: help/index.html in AppFolder().
std::string HelpFilePath();
// The page explaining the help window, in the same folder as `helpFile`.
std::string HelpOnHelpPath(const std::string& helpFile);
// The address "ﾎｰﾑﾍﾟｰｼﾞ" opens: the build's home page setting, or, while the
// project has no web home, the help's start page as a file:// address.
std::string HomePageAddress();

} // namespace zeb
