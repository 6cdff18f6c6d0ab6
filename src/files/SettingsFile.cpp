#include "files/SettingsFile.h"

#include "core/Model.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Services.h"
#include "platform/SystemClock.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace zeb {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string WritingTime() {
    const LocalTime t = host().clock ? host().clock->now() : SystemClock().now();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// The pictures for other monitors and the dark style follow the manual lines, one
// record a line and only those that are set, so a configuration without them is
// written exactly as before and older readers, which stop after the manual lines,
// still open the file.
constexpr const char* kChangeMonTag = "WCMon";
constexpr const char* kChangeDarkTag = "WCDark";
constexpr const char* kManualMonTag = "WMMon";
constexpr const char* kManualDarkTag = "WMDark";
constexpr const char* kMonSelTag = "WRMonSel";
// What each change slot's time follows, all six on one line. The place itself is
// the machine's, kept in zeb.ini, not part of a configuration.
constexpr const char* kChangeSunTag = "WCSun";

template <typename Slot>
void ComposeVariants(std::string& out, const char* monTag, const char* darkTag,
                     std::span<const Slot> slots, const MonFiles Slot::*mon,
                     const DarkFiles Slot::*dark) {
    auto record = [&out](const char* tag, size_t slot, int monitor, const std::string& path) {
        if (!path.empty())
            out += Quoted(tag) + "," + std::to_string(slot) + "," + std::to_string(monitor) + "," +
                   Quoted(path) + "\r\n";
    };
    for (size_t n = 0; n < slots.size(); ++n) {
        for (int monitor = FirstMonFileMonitor; monitor <= VariantMonitorCount; ++monitor)
            record(monTag, n, monitor, MonFileOf(slots[n].*mon, monitor));
        for (int monitor = 1; monitor <= VariantMonitorCount; ++monitor)
            record(darkTag, n, monitor, DarkFileOf(slots[n].*dark, monitor));
    }
}

std::string ComposeRecords(const WallSettings& w) {
    std::string out;
    auto line = [&out](const std::string& record) { out += record + "\r\n"; };
    auto num = [](int v) { return std::to_string(v); };

    line(Quoted(kSettingsMagic) + "," + Quoted(WritingTime()));
    line(Quoted(w.SaveTitle));
    line(num(w.WMode));
    for (const ChangeSlot& s : w.WC)
        line(Quoted(s.WCFileName) + "," + num(s.WCDay) + "," + num(s.WCHour) + "," + num(s.WCMin) +
             "," + num(s.WCPos) + "," + num(s.options.Stretch));
    line(num(w.WR.WRMode) + "," + num(w.WR.WRInterval));
    line(Quoted(w.WR.WRFolderName) + "," + num(w.WR.options.Stretch) + "," + num(w.WR.WRPos[0]));
    const RandomList& list = w.WR.list;
    // A negative count cannot be read back, so it is never written.
    int count = list.WRRgFileNum < 0 ? 0 : list.WRRgFileNum;
    line(num(count) + "," + num(list.options.Stretch) + "," + num(w.WR.WRPos[1]));
    for (int n = 0; n < count; ++n)
        line(Quoted(n < static_cast<int>(list.WRRgFileName.size()) ? list.WRRgFileName[n] : ""));
    for (const ManualSlot& s : w.WM)
        line(Quoted(s.WMFileName) + "," + num(s.WMPos) + "," + num(s.options.Stretch));
    ComposeVariants<ChangeSlot>(out, kChangeMonTag, kChangeDarkTag, w.WC, &ChangeSlot::WCMonFile,
                                &ChangeSlot::WCDarkFile);
    ComposeVariants<ManualSlot>(out, kManualMonTag, kManualDarkTag, w.WM, &ManualSlot::WMMonFile,
                                &ManualSlot::WMDarkFile);
    if (w.WR.WRMonSel != 0)
        line(Quoted(kMonSelTag) + "," + num(w.WR.WRMonSel));
    if (std::any_of(w.WC.begin(), w.WC.end(), [](const ChangeSlot& s) { return s.WCSun != 0; })) {
        std::string record = Quoted(kChangeSunTag);
        for (const ChangeSlot& s : w.WC)
            record += "," + num(s.WCSun);
        line(record);
    }
    return out;
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Splits the file's text into fields the way every writer of the format expects:
// commas and line ends separate, a quoted field ends at its closing quote and the
// rest up to the next separator is dropped, a number also ends at a space.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    // Nothing when the text ends before the field (or inside its quotes).
    std::optional<std::string> next(bool number) {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
        if (m_pos >= m_text.size())
            return std::nullopt;
        m_quoted = m_text[m_pos] == '"';
        if (m_quoted) {
            size_t close = m_text.find('"', m_pos + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            std::string value(m_text.substr(m_pos + 1, close - m_pos - 1));
            m_pos = close + 1;
            while (m_pos < m_text.size() && m_text[m_pos] != ',' && !IsLineEnd(m_text[m_pos]))
                ++m_pos;
            skipSeparator();
            return value;
        }
        size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != ',' && !IsLineEnd(m_text[end]) &&
               !(number && m_text[end] == ' '))
            ++end;
        std::string value(m_text.substr(m_pos, end - m_pos));
        m_pos = end;
        // Spaces after a number belong to the separator that follows them.
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
        skipSeparator();
        return value;
    }

    // Whether the last field was in quotes.
    bool quoted() const { return m_quoted; }
    // Whether the last field ended its line (or the text); true before the first.
    bool lineEnded() const { return m_lineEnded; }
    bool atEnd() const { return m_pos >= m_text.size(); }

    // Passes over the rest of the current line and its end.
    void skipLine() {
        while (m_pos < m_text.size() && !IsLineEnd(m_text[m_pos]))
            ++m_pos;
        skipSeparator();
    }

  private:
    void skipSeparator() {
        m_lineEnded = true;
        if (m_pos >= m_text.size())
            return;
        if (m_text[m_pos] == ',') {
            ++m_pos;
            m_lineEnded = false;
        } else if (m_text[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
        } else if (m_text[m_pos] == '\n') {
            ++m_pos;
        } else {
            // A number cut by a space, and whatever follows it on the line.
            m_lineEnded = false;
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
    bool m_quoted = false;
    bool m_lineEnded = true;
};

// Decimal with an optional minus; an empty field reads as 0. Nothing when the text
// is not a number or the value does not fit [low, high].
std::optional<long> ParseNumber(const std::string& text, long low, long high) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
        if (i == text.size())
            return std::nullopt;
    }
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Past both bounds' size already: stop before the digits overflow.
        if (value > std::max(high, -low))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

class RecordReader {
  public:
    explicit RecordReader(std::string_view text) : m_fields(text) {}

    bool text(std::string& out) {
        auto f = m_fields.next(false);
        if (!f)
            return false;
        out = std::move(*f);
        return true;
    }
    bool byte(uint8_t& out) {
        auto v = number(0, 255);
        if (!v)
            return false;
        out = static_cast<uint8_t>(*v);
        return true;
    }
    bool int16(int16_t& out, long low = std::numeric_limits<int16_t>::min()) {
        auto v = number(low, std::numeric_limits<int16_t>::max());
        if (!v)
            return false;
        out = static_cast<int16_t>(*v);
        return true;
    }

    // A record after the manual lines keeps its fields on its tag's line; a line
    // that ends early is a record cut short.
    bool numberOnLine(int& out, int low, int high) {
        if (m_fields.lineEnded())
            return false;
        auto v = number(low, high);
        if (!v)
            return false;
        out = static_cast<int>(*v);
        return true;
    }
    // A path must be quoted there: unquoted, one with a comma would come back cut.
    // One that runs over a line end lost its closing quote.
    bool quotedTextOnLine(std::string& out) {
        if (m_fields.lineEnded())
            return false;
        auto f = m_fields.next(false);
        if (!f || !m_fields.quoted() || f->find_first_of("\r\n") != std::string::npos)
            return false;
        out = std::move(*f);
        return true;
    }
    // Passes over what is left of the current line, if anything.
    void finishLine() {
        if (!m_fields.lineEnded())
            m_fields.skipLine();
    }
    bool atEnd() const { return m_fields.atEnd(); }

  private:
    std::optional<long> number(long low, long high) {
        auto f = m_fields.next(true);
        if (!f)
            return std::nullopt;
        return ParseNumber(*f, low, high);
    }

    FieldReader m_fields;
};

// "tag",slot,monitor,"path": one picture of a slot for one monitor.
struct CellRecord {
    const char* tag;
    int slots;
    int firstMonitor;
    std::string& (*cell)(WallSettings&, int slot, int monitor);
};

const CellRecord kCellRecords[] = {
    {kChangeMonTag, ChangeSlotCount, FirstMonFileMonitor,
     [](WallSettings& w, int n, int m) -> std::string& { return MonFileOf(w.WC[n].WCMonFile, m); }},
    {kChangeDarkTag, ChangeSlotCount, 1,
     [](WallSettings& w, int n, int m) -> std::string& {
         return DarkFileOf(w.WC[n].WCDarkFile, m);
     }},
    {kManualMonTag, ManualSlotCount, FirstMonFileMonitor,
     [](WallSettings& w, int n, int m) -> std::string& { return MonFileOf(w.WM[n].WMMonFile, m); }},
    {kManualDarkTag, ManualSlotCount, 1,
     [](WallSettings& w, int n, int m) -> std::string& {
         return DarkFileOf(w.WM[n].WMDarkFile, m);
     }},
};

void ClearVariants(WallSettings& w) {
    for (ChangeSlot& s : w.WC) {
        s.WCMonFile = {};
        s.WCDarkFile = {};
        s.WCSun = SunBaseClock;
    }
    for (ManualSlot& s : w.WM) {
        s.WMMonFile = {};
        s.WMDarkFile = {};
    }
    w.WR.WRMonSel = 0;
}

// The records after the manual lines, to the end of the text. They describe the
// file's configuration completely, so a file without them clears what the model
// held. A tag this build does not know is passed over, leaving room for a later
// build's records; one it knows must be whole, or the file is broken.
bool ReadVariants(RecordReader& r, WallSettings& w) {
    ClearVariants(w);
    // Fields another writer put after the last manual one are not a record.
    r.finishLine();
    std::string tag;
    while (r.text(tag)) {
        // A tag that runs over a line end lost its closing quote, and with it the
        // start of the next record.
        if (tag.find_first_of("\r\n") != std::string::npos)
            return false;
        if (tag == kMonSelTag) {
            int value = 0;
            if (!r.numberOnLine(value, 0, 1))
                return false;
            w.WR.WRMonSel = static_cast<uint8_t>(value);
        }
        if (tag == kChangeSunTag) {
            for (ChangeSlot& slot : w.WC) {
                int value = 0;
                if (!r.numberOnLine(value, -999999, 999999))
                    return false;
                // As in zeb.ini, a value this build does not know follows the clock.
                slot.WCSun = value >= SunBaseClock && value <= SunBaseSet
                                 ? static_cast<uint8_t>(value)
                                 : uint8_t(SunBaseClock);
            }
        }
        for (const CellRecord& record : kCellRecords) {
            if (tag != record.tag)
                continue;
            int slot = 0;
            int monitor = 0;
            std::string path;
            if (!r.numberOnLine(slot, 0, record.slots - 1) ||
                !r.numberOnLine(monitor, record.firstMonitor, VariantMonitorCount) ||
                !r.quotedTextOnLine(path))
                return false;
            record.cell(w, slot, monitor) = std::move(path);
        }
        r.finishLine();
    }
    // Short of the end only at a quote that never closes.
    return r.atEnd();
}

bool HasMagic(std::string_view text) {
    auto first = FieldReader(text).next(false);
    return first && first->compare(0, 8, kSettingsMagic) == 0;
}

// Fills the model field by field, so a fault part-way leaves the earlier fields
// with the file's values and the later ones as they were.
bool ReadRecords(std::string_view text, WallSettings& w) {
    RecordReader r(text);
    std::string dropped;
    if (!r.text(dropped) || !r.text(dropped))
        return false;
    if (!r.text(w.SaveTitle) || !r.byte(w.WMode))
        return false;
    for (ChangeSlot& s : w.WC) {
        if (!r.text(s.WCFileName) || !r.byte(s.WCDay) || !r.byte(s.WCHour) || !r.byte(s.WCMin) ||
            !r.byte(s.WCPos) || !r.byte(s.options.Stretch))
            return false;
    }
    RandomSettings& wr = w.WR;
    if (!r.byte(wr.WRMode) || !r.int16(wr.WRInterval))
        return false;
    if (!r.text(wr.WRFolderName) || !r.byte(wr.options.Stretch) || !r.byte(wr.WRPos[0]))
        return false;
    // A negative count is a broken file and never reaches the model. The list is
    // sized together with its count, so no later fault leaves a count without entries.
    if (!r.int16(wr.list.WRRgFileNum, 0))
        return false;
    if (wr.list.WRRgFileNum != 0)
        wr.list.WRRgFileName.resize(static_cast<size_t>(wr.list.WRRgFileNum));
    if (!r.byte(wr.list.options.Stretch) || !r.byte(wr.WRPos[1]))
        return false;
    for (int n = 0; n < wr.list.WRRgFileNum; ++n) {
        if (!r.text(wr.list.WRRgFileName[n]))
            return false;
    }
    for (ManualSlot& s : w.WM) {
        if (!r.text(s.WMFileName) || !r.byte(s.WMPos) || !r.byte(s.options.Stretch))
            return false;
    }
    return ReadVariants(r, w);
}

int LoadFailed(const std::string& path) {
    ShowMessage(JoinLines(path + kLoadFailedText, kLoadFailedReason), kLoadFailedTitle,
                kLoadFailedStyle);
    return 0;
}

} // namespace

std::string BackupPathFor(const std::string& path) {
    // Three characters, not bytes: a UTF-8 character is one lead byte and its
    // continuation bytes.
    size_t cut = path.size();
    for (int n = 0; n < 3 && cut > 0; ++n) {
        --cut;
        while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return path.substr(0, cut) + "bak";
}

int WriteSettingsFile(const std::string& path) {
    Model& m = model();
    if (m.app.AutoBackUp == 1) {
        // The backup replaces the older one in one step too, so a save killed while
        // copying leaves the previous backup whole rather than half of the new one.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            const std::optional<std::string> previous = ReadWholeFile(path);
            if (!previous || !WriteFileAtomically(BackupPathFor(path), *previous))
                return 0;
        }
    } else {
        RemoveLeftoverTemporaries(BackupPathFor(path));
    }
    if (m.wall.SaveTitle.empty())
        m.wall.SaveTitle = kUntitled;
    // The whole file goes to a temporary name first and replaces the target in one
    // step, so a failed write leaves the previous version whole.
    return WriteFileAtomically(path, EncodeFileText(ComposeRecords(m.wall))) ? 1 : 0;
}

int ReadSettingsFile(const std::string& path) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return LoadFailed(path);
    // CP932, or UTF-8 after a byte-order mark: both come back as UTF-8 text.
    const std::string text = DecodeFileText(*bytes);
    if (!HasMagic(text))
        return LoadFailed(path);
    if (!ReadRecords(text, model().wall))
        return LoadFailed(path);
    return 1;
}

} // namespace zeb
