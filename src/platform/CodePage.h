#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text is UTF-8 inside the program. On disk the files are CP932 (Shift-JIS), byte
// for byte what the Japanese system wrote; a file whose text CP932 cannot hold is
// written whole in UTF-8 with a byte-order mark instead, so nothing is lost.
namespace zeb {

// UTF-8 to CP932; nothing when some character has no CP932 form.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// CP932 to UTF-8; bytes that are not valid CP932 are kept as U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// A whole file's bytes from its UTF-8 text, by the rule above.
std::string EncodeFileText(std::string_view utf8);
// A whole file's text from its bytes: a UTF-8 BOM means UTF-8, anything else CP932.
std::string DecodeFileText(std::string_view bytes);

} // namespace zeb
