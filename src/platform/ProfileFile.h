#pragma once

#include <optional>
#include <string>
#include <vector>

// An INI file with the behaviour of the Windows profile functions the program
// relies on: section and key names match without regard to case, the first match
// wins, an existing key keeps its place, a new key goes to the end of its section
// and a new section to the end of the file. Text values come back cut to 254 bytes
// (as CP932 counts them, never splitting a character); numbers read like the
// Windows integer reader.
namespace zeb {

class ProfileFile {
public:
    // Loads the file (missing file = empty profile). Decoded by the code-page rule.
    explicit ProfileFile(std::string path);

    const std::string& path() const { return m_path; }

    // GetPrivateProfileString with a 255-character buffer.
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& def) const;
    // GetPrivateProfileInt: optional sign, leading digits, default when none.
    int getInt(const std::string& section, const std::string& key, int def) const;
    // WritePrivateProfileString, in memory until save().
    void setString(const std::string& section, const std::string& key, const std::string& value);

    // Writes the whole file atomically by the code-page rule.
    bool save() const;

private:
    struct Line {
        std::string text; // the raw line, without its end
    };
    std::optional<size_t> findSection(const std::string& section) const;
    std::optional<size_t> findKey(size_t sectionLine, const std::string& key) const;
    size_t sectionEnd(size_t sectionLine) const;

    std::string m_path;
    std::vector<Line> m_lines;
};

// The Windows integer reader over one text: optional spaces and sign, leading
// digits; `def` when there are no digits.
int ProfileIntFromText(const std::string& text, int def);

// The single-call forms, each a whole read or an atomic read-modify-write.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path);
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path);
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);

} // namespace zeb
