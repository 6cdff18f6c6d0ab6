#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace zeb {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`. An unconvertible or truncated sequence either stops
    // the conversion (returns false) or, with a replacement, is replaced byte by byte.
    bool run(std::string_view in, std::string& out, std::string_view replacement = {}) {
        if (!ok())
            return false;
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (r != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            if (replacement.empty())
                return false;
            out.append(replacement);
            ++src;
            --srcLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

  private:
    iconv_t m_cd;
};

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    Converter conv("CP932", "UTF-8");
    if (!conv.run(utf8, out))
        return std::nullopt;
    // iconv maps some characters one way only (U+301C WAVE DASH and U+FF5E both
    // become 81 60, U+00A5 becomes a backslash); such text would come back changed,
    // so it counts as text CP932 cannot hold.
    if (Cp932ToUtf8(out) != utf8)
        return std::nullopt;
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932))
        return std::string(cp932);
    std::string out;
    Converter conv("UTF-8", "CP932");
    if (!conv.run(cp932, out, ReplacementCharacter))
        return std::string(cp932);
    return out;
}

std::string EncodeFileText(std::string_view utf8) {
    if (auto cp932 = Utf8ToCp932(utf8))
        return std::move(*cp932);
    std::string out(Utf8Bom);
    out.append(utf8);
    return out;
}

std::string DecodeFileText(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom))
        return std::string(bytes.substr(Utf8Bom.size()));
    return Cp932ToUtf8(bytes);
}

} // namespace zeb
