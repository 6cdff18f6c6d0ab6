/*
 * Checks the command-line parser. Each argument list gets a program name put in front and is
 * parsed against a fixed working folder. One file argument must come back as an absolute path,
 * help and version must return their text, and any other mistake must give a two-line error. File
 * names must keep their exact bytes through FileNameText and FileNameBytes.
 */
#include "platform/startup/CommandLine.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

// Argument lists begin with the program name, so one is added here; the fixed folder makes every
// expected path known in advance.
CommandLine Parse(QStringList args) {
    args.prepend(QStringLiteral("zebrine"));
    return ParseCommandLine(args, QStringLiteral("/home/user/walls"));
}

TEST(CommandLineTest, AFileIsResolvedWhereTheCommandWasTyped) {
    const struct {
        QStringList args;
        const char* file;
    } cases[] = {
        {{}, ""},
        {{"evening.zeb"}, "/home/user/walls/evening.zeb"},
        {{"../other/./night.zeb"}, "/home/user/other/night.zeb"},
        {{"/abs/夜 の 壁紙.zeb"}, "/abs/夜 の 壁紙.zeb"},
        {{"--", "-dash.zeb"}, "/home/user/walls/-dash.zeb"},
        // Qt's own options are for QApplication, not files or errors.
        {{"-platform", "xcb", "evening.zeb"}, "/home/user/walls/evening.zeb"},
        {{"-session", "1234", "-reverse"}, ""},
    };
    // A relative name is joined to the folder and normalised: "../other/./night.zeb" from
    // /home/user/walls gives /home/user/other/night.zeb. After "--", "-dash.zeb" counts as a file,
    // not an option.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, CommandLine::Run);
        EXPECT_EQ(line.file, c.file);
    }
}

TEST(CommandLineTest, HelpAndVersionPrintAndEverythingElseIsAUsageError) {
    for (const char* arg : {"--help", "-h"}) {
        // The file after the flag is given too, so help must win over a file.
        const CommandLine line = Parse({arg, "evening.zeb"});
        EXPECT_EQ(line.action, CommandLine::ShowHelp);
        EXPECT_TRUE(line.text.startsWith(QStringLiteral("Usage: zebrine"))) << arg;
    }
    for (const char* arg : {"--version", "-v"}) {
        const CommandLine line = Parse({arg});
        EXPECT_EQ(line.action, CommandLine::ShowVersion);
        EXPECT_EQ(line.text, QStringLiteral("zebrine 1.5\n"));
    }

    const struct {
        QStringList args;
        const char* says;
    } errors[] = {
        {{"--frob"}, "frob"},
        {{"-x", "evening.zeb"}, "'x'"},
        {{"a.zeb", "b.zeb"}, "one file at a time"},
        {{""}, "empty file name"},
        {{"-platform"}, "platform"},
    };
    // Each error's first line must contain its fragment; "-platform" with no value after it is an
    // error, unlike the cases where a value follows.
    for (const auto& e : errors) {
        SCOPED_TRACE(e.args.join(' ').toStdString());
        const CommandLine line = Parse(e.args);
        ASSERT_EQ(line.action, CommandLine::Error);
        const QStringList lines = line.text.split('\n');
        // Asserted rather than expected, so that reading lines[1] below is never out of range.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("zebrine: "))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(e.says))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Usage: zebrine")));
        EXPECT_TRUE(line.file.empty());
    }
}

TEST(CommandLineTest, AFileNameKeepsItsBytesWhateverTheirEncoding) {
    // Valid UTF-8 and byte runs UTF-8 does not allow (a lone Latin-1 byte, cut-off sequences and
    // others) must all come back unchanged.
    for (const std::string bytes : {
             "/walls/夜の壁紙.zeb",
             "/walls/caf\xe9.zeb",
             "\xff\xfe\x80",
             "/\xf0\x9f\x98\x80.zeb",
             "\xc0\xaf",
             "\xed\xa0\x80",
             "\xf4\x90\x80\x80",
             "cut\xe6\x97",
             "\xe6\x97\xa5\xe6",
         }) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(FileNameBytes(FileNameText(bytes)), bytes);
    }
    // UTF-8 names read as before, so a start of an earlier build is understood.
    EXPECT_EQ(FileNameText("/walls/夜.zeb"), QStringLiteral("/walls/夜.zeb"));

    // Typed in a folder whose name is Latin-1 as well.
    const CommandLine line = ParseCommandLine(
        {QStringLiteral("zebrine"), FileNameText("caf\xe9.zeb")}, FileNameText("/home/d\xe9j\xe0"));
    // The folder and the file are both Latin-1, and the joined path keeps their original bytes.
    EXPECT_EQ(line.file, "/home/d\xe9j\xe0/caf\xe9.zeb");
}

} // namespace
} // namespace zeb
