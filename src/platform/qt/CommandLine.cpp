/*
 * Turns the argument list into a CommandLine. Help is checked before version, and both before the
 * file names, so "-h a b" shows help rather than an error. Qt's own options are declared only so
 * that parsing does not refuse them.
 */
#include "platform/qt/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>

namespace zeb {

namespace {

// Shared by the help text and every error message.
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

} // namespace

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
    // These Qt options take no value, unlike those above, which need one such as -display :0.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    CommandLine result;
    // Sets the error action, builds its text, and returns a copy for the caller to return
    // directly.
    const auto fail = [&result](const QString& why) {
        result.action = CommandLine::Error;
        result.text = QStringLiteral("zebrine: ") + why + QLatin1Char('\n') + kUsage +
                      QStringLiteral("Try 'zebrine --help' for more.\n");
        return result;
    };
    // An unknown option, or one missing its value, ends here with the parser's own wording.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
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
    // e.g. "a.zeb b.zeb" gives "one file at a time, not 2".
    if (files.size() > 1)
        return fail(QStringLiteral("one file at a time, not %1").arg(files.size()));
    if (files.size() == 1) {
        // An argument given as "" would otherwise resolve to the current folder itself.
        if (files.first().isEmpty())
            return fail(QStringLiteral("an empty file name"));
        // Resolved here, where the command was typed: a running program hears it
        // from a start made in another folder.
        const QString path = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(files.first()));
        result.file = path.toStdString();
    }
    // With no file named, the action stays Run and file stays empty.
    return result;
}

} // namespace zeb
