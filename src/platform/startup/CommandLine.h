#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace zeb {

// What the program was asked for on its command line.
struct CommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Error };
    Action action = Run;
    // Run: the configuration file to open, as an absolute path in the bytes it
    // was given; empty for none.
    std::string file;
    // ShowHelp and ShowVersion: what goes to standard output. Error: a one-line
    // complaint and the usage, for standard error.
    QString text;
};

// A file name's bytes as text that gives the same bytes back through
// FileNameBytes. Linux names are bytes, not always UTF-8 (an old archive's
// Latin-1 names): well-formed UTF-8 reads as its characters, and every other
// byte as a lone low surrogate U+DC80 to U+DCFF, which no UTF-8 text yields.
QString FileNameText(std::string_view bytes);
std::string FileNameBytes(const QString& text);

// Reads `arguments` (the program's name first, each from FileNameText). A relative file name is
// taken from `currentFolder`, where the command was typed. Qt's own options (-platform, -display,
// -session, ...) are let through for QApplication to act on.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder);

// The exit status of an Error: a usage error, as command-line tools give.
constexpr int kUsageExitCode = 2;

} // namespace zeb
