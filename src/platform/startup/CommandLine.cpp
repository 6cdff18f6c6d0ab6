/*
 * Reads the program's arguments into a CommandLine and carries file names between bytes and
 * QString without loss. FileNameText passes well-formed UTF-8 runs through fromUtf8 and turns each
 * other byte into one code unit, 0xDC00 plus the byte. FileNameBytes finds those units and writes
 * the bytes back. A file argument leaves as the bytes of an absolute path.
 */
#include "platform/startup/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>

namespace zeb {

namespace {

const QString kUsage = QStringLiteral("Usage: zebrine [options] [FILE.zeb]\n");

QString HelpText() {
    return kUsage +
           QStringLiteral("Change the desktop wallpaper by schedule, at random or by hand.\n"
                          "\n"
                          "  FILE.zeb       open this saved configuration; a Zebrine that\n"
                          "                 is already running opens it and comes forward\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n");
}

// The length of the well-formed UTF-8 character `text` starts with; 0 when it
// starts with none (a stray, overlong, surrogate or cut sequence).
size_t Utf8CharLength(std::string_view text) {
    const auto at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // These narrower second-byte ranges turn away the remaining bad forms: after 0xE0 the second
    // byte must be at least 0xA0 (lower is an overlong form below U+0800); after 0xED at most 0x9F
    // (higher gives the surrogates U+D800 to U+DFFF); after 0xF0 at least 0x90; after 0xF4 at most
    // 0x8F (higher passes U+10FFFF).
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text fails here: in "caf\xE9", the 0xE9 lead needs 3
    // bytes but only 1 is left, so the result is 0.
    if (text.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    }
    return length;
}

constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapedByte(const QString& text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    // Only U+DC80 to U+DCFF can be escapes, since bytes below 0x80 always read as themselves. A
    // unit in that range right after a high surrogate is the second half of a real character, such
    // as U+10080 (D800 DC80), and is kept.
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

} // namespace

QString FileNameText(std::string_view bytes) {
    QString text;
    size_t run = 0; // the start of the well-formed characters not yet taken
    size_t i = 0;
    while (i < bytes.size()) {
        if (const size_t length = Utf8CharLength(bytes.substr(i))) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(i - run));
        text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
        // One bad byte is escaped at a time and the scan resumes on the next byte. A cut
        // "\xE2\x82" therefore becomes U+DCE2 then U+DC82, because the continuation byte also
        // fails when read as a lead.
        run = ++i;
    }
    text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(i - run));
    return text;
}

std::string FileNameBytes(const QString& text) {
    std::string bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsEscapedByte(text, i))
            continue;
        bytes += QStringView(text).mid(run, i - run).toUtf8().toStdString();
        bytes += static_cast<char>(text[i].unicode() - kEscapeBase);
        run = i + 1;
    }
    bytes += QStringView(text).mid(run).toUtf8().toStdString();
    return bytes;
}

CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder) {
    QCommandLineParser parser;
    // Qt spells its own options with one dash: -platform, -display.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Options that QApplication takes out of the command line itself.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                             "geometry", "session", "style", "stylesheet", "name"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("x")));
    // These options take no value. The ones in the loop above have a value name, so the parser
    // consumes the next argument and "-platform xcb" does not read "xcb" as a file.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    CommandLine result;
    const auto fail = [&result](const QString& why) {
        result.action = CommandLine::Error;
        result.text = QStringLiteral("zebrine: ") + why + QLatin1Char('\n') + kUsage +
                      QStringLiteral("Try 'zebrine --help' for more.\n");
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help beats version, and both are checked before the file count, so "zebrine -v a b" prints
    // the version, not an error.
    if (parser.isSet(help)) {
        result.action = CommandLine::ShowHelp;
        result.text = HelpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::ShowVersion;
        result.text = QStringLiteral("zebrine " ZEB_VERSION "\n");
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("one file at a time, not %1").arg(files.size()));
    if (files.size() == 1) {
        if (files.first().isEmpty())
            return fail(QStringLiteral("an empty file name"));
        // Resolved here, where the command was typed: a running program hears it
        // from a start made in another folder.
        const QString path = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(files.first()));
        // Converting back to bytes restores any name bytes that FileNameText escaped; cleanPath
        // has already folded "." and ".." segments lexically.
        result.file = FileNameBytes(path);
    }
    return result;
}

} // namespace zeb
