#pragma once

#include <string>
#include <vector>

namespace zeb {

// The full path of the first of `names` that is an executable file in a folder
// of the PATH, or empty when none is. A name holding a '/' is taken as a path.
std::string FindProgram(const std::vector<std::string>& names);

} // namespace zeb
