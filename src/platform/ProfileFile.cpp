/*
 * Reads an INI file into a preamble of lines before the first section plus a list of sections,
 * each keeping its raw lines so the file can be written back as it was. Maps from folded, trimmed
 * names to the first section and to each section's first key make lookups skip the line lists.
 * setString edits those lines and indexes in place, and text() joins every line with CR LF. save()
 * writes that text atomically unless the constructor found an existing file it could not read. The
 * single-call functions build a fresh ProfileFile from disk on every call.
 */
#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <utility>

namespace zeb {

namespace {

constexpr size_t ProfileBufferBytes = 254; // 255 characters less the closing NUL

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Names are ASCII; bytes of multi-byte UTF-8 characters are left alone.
std::string Fold(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Takes a UTF-8 lead byte and returns its sequence length from the high bits.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1; // a stray byte counts alone
}

// CR, LF and CR LF each end a line, and a final terminator adds no empty line, so "a\r\nb" gives
// ["a","b"] and "a\n\n" gives ["a",""].
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::string CutToProfileBuffer(const std::string& text) {
    std::string value = text.substr(0, text.find('\0'));
    // CP932 never needs more bytes than UTF-8 for the same text.
    if (value.size() <= ProfileBufferBytes)
        return value;
    // Counts each character by its CP932 size and stops before the first one that would pass 254
    // bytes. For example, 100 characters that CP932 holds in two bytes are 300 UTF-8 bytes but
    // count 200, so all of them are kept.
    size_t counted = 0;
    size_t pos = 0;
    while (pos < value.size()) {
        const size_t width =
            std::min(Utf8Length(static_cast<unsigned char>(value[pos])), value.size() - pos);
        size_t bytes = 1;
        if (width > 1) {
            // A character CP932 cannot hold is stored as UTF-8 and counts as such.
            auto cp932 = Utf8ToCp932(std::string_view(value).substr(pos, width));
            bytes = cp932 ? cp932->size() : width;
        }
        if (counted + bytes > ProfileBufferBytes)
            break;
        counted += bytes;
        pos += width;
    }
    value.resize(pos);
    return value;
}

int ProfileIntFromText(const std::string& text, int def) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t firstDigit = i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Saturate rather than wrap, so a huge number stays on its own side of zero.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (text[i] - '0');
    }
    // A sign with no digits, or no digits at all, gives def, so "+" returns def while "  -12abc"
    // returns -12.
    if (i == firstDigit)
        return def;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

ProfileFile::ProfileFile(std::string path) : m_path(std::move(path)) {
    auto bytes = ReadWholeFile(m_path);
    if (!bytes) {
        // A file that exists but cannot be read must not be replaced by what
        // little this object knows.
        struct stat st {};
        // A missing file leaves m_unreadable false, so save() may create the file.
        m_unreadable = stat(m_path.c_str(), &st) == 0;
        return;
    }
    for (std::string& line : SplitLines(DecodeFileText(*bytes)))
        appendLine(parse(std::move(line)));
}

ProfileFile::Line ProfileFile::parse(std::string text) {
    Line line;
    line.text = std::move(text);
    const std::string trimmed = Trim(line.text);
    // A line starting with '[' is a section even without ']', and its name then runs to the end of
    // the line. The ';' comment test applies only to key lines.
    if (trimmed.starts_with('[')) {
        const size_t close = trimmed.find(']');
        line.kind = Kind::Section;
        line.name = Fold(Trim(std::string_view(trimmed).substr(
            1, close == std::string::npos ? std::string::npos : close - 1)));
    } else if (const size_t eq = trimmed.find('=');
               eq != std::string::npos && !trimmed.starts_with(';')) {
        line.kind = Kind::Key;
        line.name = Fold(Trim(std::string_view(trimmed).substr(0, eq)));
        line.value = Trim(std::string_view(trimmed).substr(eq + 1));
    }
    return line;
}

void ProfileFile::appendLine(Line line) {
    if (line.kind == Kind::Section) {
        // A repeated section stays in the file but is never found: the first wins.
        m_firstSection.try_emplace(line.name, m_sections.size());
        m_sections.push_back(Section{std::move(line), {}, {}});
        return;
    }
    // A key line before any section becomes Other, so it is written back but never found.
    if (m_sections.empty()) {
        line.kind = Kind::Other; // a key outside any section belongs to none
        m_preamble.push_back(std::move(line));
        return;
    }
    Section& section = m_sections.back();
    if (line.kind == Kind::Key)
        section.firstKey.try_emplace(line.name, section.lines.size());
    section.lines.push_back(std::move(line));
}

const ProfileFile::Section* ProfileFile::findSection(const std::string& section) const {
    const auto it = m_firstSection.find(Fold(Trim(section)));
    return it == m_firstSection.end() ? nullptr : &m_sections[it->second];
}

ProfileFile::Section* ProfileFile::findSection(const std::string& section) {
    // The const_cast is sound because this overload is reached only through a non-const object.
    return const_cast<Section*>(std::as_const(*this).findSection(section));
}

std::optional<std::string> ProfileFile::find(const std::string& section,
                                             const std::string& key) const {
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->firstKey.find(Fold(Trim(key)));
    if (it == s->firstKey.end())
        return std::nullopt;
    return s->lines[it->second].value;
}

std::string ProfileFile::getString(const std::string& section, const std::string& key,
                                   const std::string& def) const {
    return CutToProfileBuffer(find(section, key).value_or(def));
}

int ProfileFile::getInt(const std::string& section, const std::string& key, int def) const {
    const auto value = find(section, key);
    return value ? ProfileIntFromText(*value, def) : def;
}

void ProfileFile::setString(const std::string& section, const std::string& key,
                            const std::string& value) {
    const std::string safeValue = value.substr(0, value.find_first_of("\r\n"));
    Section* s = findSection(section);
    if (!s) {
        // The new section keeps the caller's spelling of the name. A later lookup finds it through
        // its folded name.
        appendLine(parse("[" + section + "]"));
        appendLine(parse(key + "=" + safeValue));
        return;
    }
    if (const auto it = s->firstKey.find(Fold(Trim(key))); it != s->firstKey.end()) {
        // Keep the key's own spelling and place; only the value changes.
        const std::string& old = s->lines[it->second].text;
        // The line keeps its position, so firstKey stays valid, and parse recomputes the line's
        // name and value from the rebuilt text.
        s->lines[it->second] = parse(Trim(old.substr(0, old.find('='))) + "=" + safeValue);
        return;
    }
    // After the section's last non-blank line, so a blank line that separates
    // sections in a hand-edited file stays between them. Only blank lines follow
    // the new key, so the indices of the keys before it stay right.
    size_t at = s->lines.size();
    // With lines [a=1, "", ""], at ends at 1, so the new key goes right after a=1 and both blank
    // lines follow it.
    while (at > 0 && Trim(s->lines[at - 1].text).empty())
        --at;
    Line line = parse(key + "=" + safeValue);
    // The key is known to be absent here, so emplace always adds the entry.
    s->firstKey.emplace(line.name, at);
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

std::string ProfileFile::text() const {
    std::string out;
    auto add = [&out](const Line& line) {
        out += line.text;
        // Every line gets CR LF, including the last, so a file that ended without a line break
        // gains one on save.
        out += "\r\n";
    };
    for (const Line& line : m_preamble)
        add(line);
    for (const Section& section : m_sections) {
        add(section.header);
        for (const Line& line : section.lines)
            add(line);
    }
    return out;
}

bool ProfileFile::save() const {
    // The short circuit means an unreadable file is never written at all.
    return !m_unreadable && WriteFileAtomically(m_path, EncodeFileText(text()));
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path) {
    // Each call reads and parses the whole file again.
    return ProfileFile(path).getInt(section, key, def);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path) {
    return ProfileFile(path).getString(section, key, def);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    // The file is read, changed in memory and saved in one call, and the result of the atomic
    // write is returned.
    ProfileFile file(path);
    file.setString(section, key, value);
    return file.save();
}

} // namespace zeb
