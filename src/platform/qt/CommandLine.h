#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace zeb {

// What the program was asked for on its command line.
struct CommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Error };
    Action action = Run;
    // Run: the configuration file to open, as an absolute path; empty for none.
    std::string file;
    // ShowHelp and ShowVersion: what goes to standard output. Error: a one-line
    // complaint and the usage, for standard error.
    QString text;
};

// Reads `arguments` (the program's name first). A relative file name is taken
// from `currentFolder`, where the command was typed. Qt's own options (-platform,
// -display, -session, ...) are let through for QApplication to act on.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder);

// The exit status of an Error: a usage error, as command-line tools give.
constexpr int kUsageExitCode = 2;

} // namespace zeb
