#pragma once

#include <optional>
#include <string>
#include <unordered_map>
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
    // WritePrivateProfileString, in memory until save(). A line break would start
    // a new line in the file, so a value is kept only up to its first CR or LF.
    void setString(const std::string& section, const std::string& key, const std::string& value);

    // The stored value, trimmed but not cut; nothing when section or key is missing.
    std::optional<std::string> find(const std::string& section, const std::string& key) const;

    // Writes the whole file atomically by the code-page rule, lines ending CR LF.
    // Refuses when the file exists but could not be read, so it is never clobbered.
    bool save() const;

    // The text save() would encode.
    std::string text() const;

  private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text; // the raw line, without its end
        Kind kind = Kind::Other;
        std::string name;  // section or key name, trimmed and folded to lower case
        std::string value; // a key's value, trimmed
    };
    struct Section {
        Line header;
        std::vector<Line> lines;
        // The first line of each key name; a save writes hundreds of keys, and a
        // long random list thousands, so lookups must not walk the lines.
        std::unordered_map<std::string, size_t> firstKey;
    };
    static Line parse(std::string text);
    void appendLine(Line line);
    const Section* findSection(const std::string& section) const;
    Section* findSection(const std::string& section);

    std::string m_path;
    std::vector<Line> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_firstSection;
    bool m_unreadable = false;
};

// Cuts text to what a 255-character receive buffer returns: at most 254 bytes as
// CP932 counts them, never splitting a character, and nothing after a NUL.
std::string CutToProfileBuffer(const std::string& text);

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
