/*
 * Formats colours, strings and gsettings command lines for backends that drive desktop tools, and
 * maps placements to GNOME picture-options names.
 */
#include "platform/desktop/DesktopTools.h"

#include <cstdio>

namespace zeb {

std::string HexColor(Rgb color) {
    char text[8];
    // Rgb{0, 128, 128} gives "#008080"; text fits the '#', six digits and the terminator.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
    return text;
}

std::string JsStringLiteral(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        // Quotes and backslash get a backslash, and newline and carriage return get their short
        // escapes.
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else if (c == 0xe2 && i + 2 < text.size() &&
                       static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
                // U+2028 and U+2029 end a line inside older script engines' literals.
                out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                // Skips the two continuation bytes already written as the escape; every other
                // byte, including the rest of UTF-8, is copied unchanged.
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string GVariantString(const std::string& text) {
    std::string out = "'";
    for (unsigned char c : text) {
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '\'';
    return out;
}

std::vector<std::string> GsettingsSet(const char* schema, const char* key,
                                      const std::string& value) {
    // The value goes as a single argument, already quoted by the caller for gsettings to parse.
    return {"gsettings", "set", schema, key, value};
}

const char* GnomePictureOption(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile:
        return "wallpaper";
    case WallpaperPlacement::Center:
        return "centered";
    case WallpaperPlacement::Stretch:
        return "stretched";
    case WallpaperPlacement::Span:
        return "spanned";
    // ColorOnly, and any value not named, give "none", which shows no picture.
    case WallpaperPlacement::ColorOnly:
        break;
    }
    return "none";
}

} // namespace zeb
