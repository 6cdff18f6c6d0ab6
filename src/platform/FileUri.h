#pragma once

#include <string>

namespace zeb {

// "file:///..." with every byte outside the unreserved set and '/' percent-encoded,
// so quotes, spaces and non-ASCII names survive any consumer of the address.
std::string FileUri(const std::string& path);

} // namespace zeb
