#pragma once

#include <string>
#include <vector>

namespace zeb {

// The desktops' own text editors in the order they are tried, then the
// desktop's opener for text files. Each takes the file as its one argument.
const std::vector<std::string>& TextEditors();

// The full path of the first of TextEditors() on the PATH, or empty.
std::string FindTextEditor();

} // namespace zeb
