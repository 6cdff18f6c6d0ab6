/*
 * Checks the Help menu commands against a fake host: contents and help-on-help go to the host's
 * help shell, while the home page and the Readme go to the launcher, and errors appear as message
 * boxes. Other tests drive the help viewer and its window directly, walk the links of every help
 * page, start a real editor through the real launcher, and check that the always-on-top main
 * window steps aside while help is shown. The fixture makes a temporary folder the only entry on
 * PATH, so each test decides which programs exist by writing small shell scripts there.
 */
#include "ui/commands/HelpCommands.h"

#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "platform/HelpFiles.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "platform/host/QtLauncher.h"
#include "ui/frmMain.h"
#include "ui/kit/WindowTopmost.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

// The build supplies the help folder as ZEB_HELP_DIR, and the tests read the real pages found
// there.
const QString kHelpDir = QStringLiteral(ZEB_HELP_DIR);

// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& body) {
    test::WriteBytes(path, "#!/bin/sh\n" + body);
    // Mode 0755 makes the script executable so a PATH search finds it as a program; the
    // "#!/bin/sh" line lets it run when started directly.
    chmod(path.c_str(), 0755);
}

class HelpCommandsTest : public ::testing::Test, protected test::AppHost {
  protected:
    test::TempFolder bin; // the only folder on the PATH
    // Members are built in declaration order, so `bin` already has its path when PATH is set to
    // it.
    test::ScopedEnv path{"PATH", bin.path().c_str()};
};

TEST_F(HelpCommandsTest, HelpMenuAsksForTheProgramsHelpAndHomePage) {
    frmMain w;
    Find<QAction>(w, "mnuHelpContents")->trigger();
    Find<QAction>(w, "mnuHelpOnHelp")->trigger();
    Find<QAction>(w, "mnuHelpHP")->trigger();
    const std::string helpFile = HelpFilePath();
    EXPECT_TRUE(helpFile.ends_with("/help/index.html")) << helpFile;
    // Contents and help-on-help both pass the same help file to the shell.
    EXPECT_EQ(shell.contents, std::vector<std::string>{helpFile});
    EXPECT_EQ(shell.onHelp, std::vector<std::string>{helpFile});
    ASSERT_EQ(launcher.documents.size(), 1u);
    EXPECT_EQ(launcher.documents[0], HomePageAddress());
    // With no web home configured the home page is the help's start page.
    const QUrl home(QString::fromStdString(HomePageAddress()), QUrl::StrictMode);
    if (home.isLocalFile()) {
        EXPECT_EQ(home.toLocalFile().toStdString(), helpFile);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HelpCommandsTest, HelpWindowOpensOnContentsAndOnItselfAndQuits) {
    HelpViewer viewer;
    const std::string index = (kHelpDir + QStringLiteral("/index.html")).toStdString();

    // Contents opens the window on index.html, and the window title shows the contents heading.
    viewer.helpContents(index);
    HelpWindow* window = viewer.openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(QFileInfo(window->currentPage().toLocalFile()).fileName(), "index.html");
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("目次")))
        << window->windowTitle().toStdString();

    // Help-on-help reuses the open window and shows usinghelp.html in it.
    viewer.helpOnHelp(index);
    EXPECT_EQ(viewer.openWindow(), window); // the same window, not a second one
    EXPECT_EQ(QFileInfo(window->currentPage().toLocalFile()).fileName(), "usinghelp.html");
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("戻る")));

    // A link to another page stays in the window; the contents button leads back.
    emit window->browser()->anchorClicked(QUrl(QStringLiteral("change.html")));
    EXPECT_EQ(QFileInfo(window->currentPage().toLocalFile()).fileName(), "change.html");
    window->findChild<QPushButton*>("cmdContents")->click();
    EXPECT_EQ(QFileInfo(window->currentPage().toLocalFile()).fileName(), "index.html");
    // A web address goes to the desktop's browser.
    emit window->browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    // Only the web address reached the launcher; the page changes above did not.
    EXPECT_EQ(launcher.documents, std::vector<std::string>{"https://example.org/"});

    // After helpQuit the viewer has no window.
    viewer.helpQuit();
    EXPECT_EQ(viewer.openWindow(), nullptr);
}

TEST_F(HelpCommandsTest, MissingHelpIsReportedInTheHelpWindow) {
    HelpViewer viewer;
    // A missing index page is reported in the window's own text, not in a message box.
    viewer.helpContents(home.root() + "nowhere/index.html");
    HelpWindow* window = viewer.openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(
        window->browser()->toPlainText().contains(QStringLiteral("ヘルプが見つかりません")));
    EXPECT_TRUE(boxes.shown.empty());
}

// Every page is reachable from the contents, and every link and picture of every
// page points at a file (and an anchor) that exists.
TEST(HelpPages, LinksResolveAndEveryPageIsReachable) {
    const QDir dir(kHelpDir);
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    // There must be at least ten pages, including the two entry pages that the other tests open.
    ASSERT_GE(pages.size(), 10);
    ASSERT_TRUE(pages.contains("index.html"));
    ASSERT_TRUE(pages.contains("usinghelp.html"));

    // Group 1 is href or src; group 2 is the value, which may carry a "#fragment".
    const QRegularExpression ref(QStringLiteral(R"re((href|src)="([^"]*)")re"));
    // An anchor may be given as either an id or a name attribute.
    const QRegularExpression anchor(QStringLiteral(R"re((id|name)="([^"]*)")re"));
    QHash<QString, QString> text;
    for (const QString& page : pages) {
        QFile f(dir.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text[page] = QString::fromUtf8(f.readAll());
        // Every page must have a title element.
        EXPECT_TRUE(text[page].contains(QStringLiteral("<title>"))) << page.toStdString();
    }
    // index.html counts as reached from the start because it is the contents page.
    QSet<QString> linked{QStringLiteral("index.html")};
    for (const QString& page : pages) {
        for (auto it = ref.globalMatch(text[page]); it.hasNext();) {
            const QString target = it.next().captured(2);
            SCOPED_TRACE(page.toStdString() + " -> " + target.toStdString());
            // Addresses with a scheme, and mailto links, point outside the folder and are skipped.
            if (target.contains(QStringLiteral("://")) || target.startsWith("mailto:"))
                continue;
            // "page.html#part" splits into a file and a fragment. A bare "#part" has an empty file
            // and refers to the page itself.
            const QString file = target.section('#', 0, 0);
            const QString fragment = target.section('#', 1);
            const QString resolved = file.isEmpty() ? page : file;
            EXPECT_TRUE(QFileInfo(dir.filePath(resolved)).isFile());
            if (resolved.endsWith(".html"))
                linked.insert(resolved);
            // Fragments are only checked in pages read above, which are the .html files.
            if (!fragment.isEmpty() && text.contains(resolved)) {
                bool found = false;
                // Every match is taken, or the loop would never end once one is found.
                for (auto a = anchor.globalMatch(text[resolved]); a.hasNext();)
                    found = a.next().captured(2) == fragment || found;
                EXPECT_TRUE(found) << "no anchor " << fragment.toStdString();
            }
        }
    }
    // A page that no link names fails the test, unless it is index.html.
    for (const QString& page : pages)
        EXPECT_TRUE(linked.contains(page)) << page.toStdString() << " is linked from nowhere";
}

TEST_F(HelpCommandsTest, ReadmeNeedsAnEditorAndTheFile) {
    const struct {
        const char* name;
        bool editor;
        bool readme;
        const char* message; // nullptr: the editor is started
    } cases[] = {
        {"no editor", false, true, "メモ帳がありません！"},
        {"no editor, no file", false, false, "メモ帳がありません！"},
        {"no Readme.txt", true, false, "Readme.txtがありません！"},
        {"both", true, true, nullptr},
    };
    // With no editor, the missing-editor message wins even when Readme.txt is also missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own PATH holding only `tools`, so a script left from an earlier case
        // cannot be found.
        test::TempFolder tools;
        test::ScopedEnv onlyTools("PATH", tools.path().c_str());
        test::TempFolder app;
        if (c.editor)
            WriteScript(tools.path() + "mousepad", "exit 0\n");
        if (c.readme)
            test::WriteBytes(app.path() + "Readme.txt", "Zebrine\n");
        // The fixture's fakes last through the whole loop, so their records are cleared for each
        // case.
        boxes.shown.clear();
        launcher.programs.clear();

        HelpCommands::ShowReadme(app.path());

        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
            EXPECT_EQ(boxes.shown[0].title, "エラー");
            // Each error is a single box with the stop icon, and nothing is launched.
            EXPECT_EQ(boxes.shown[0].style, MbIconStop);
            EXPECT_TRUE(launcher.programs.empty());
        } else {
            EXPECT_TRUE(boxes.shown.empty());
            const std::vector<std::vector<std::string>> expected = {
                {tools.path() + "mousepad", app.path() + "Readme.txt"}};
            EXPECT_EQ(launcher.programs, expected);
        }
        EXPECT_TRUE(sound.played.empty());
    }
}

TEST_F(HelpCommandsTest, EditorListIsTriedInOrderEndingWithTheOpener) {
    test::TempFolder app;
    test::WriteBytes(app.path() + "Readme.txt", "Zebrine\n");
    // With only xdg-open on PATH, xdg-open is the program used.
    WriteScript(bin.path() + "xdg-open", "exit 0\n");
    HelpCommands::ShowReadme(app.path());
    WriteScript(bin.path() + "kate", "exit 0\n");
    WriteScript(bin.path() + "leafpad", "exit 0\n");
    // Once kate and leafpad also exist, kate is picked ahead of both leafpad and xdg-open.
    HelpCommands::ShowReadme(app.path());
    ASSERT_EQ(launcher.programs.size(), 2u);
    EXPECT_EQ(launcher.programs[0][0], bin.path() + "xdg-open");
    EXPECT_EQ(launcher.programs[1][0], bin.path() + "kate");
}

// A real editor process: the path, spaces and all, arrives as one argument.
TEST_F(HelpCommandsTest, RealEditorReceivesExactlyTheReadmePath) {
    QtLauncher realLauncher;
    // The real launcher replaces the fake, so an actual process starts.
    host().launcher = &realLauncher;
    const std::string record = bin.path() + "record";
    // The script writes its argument count and its arguments to a ".part" file and then renames
    // it. The record appears only once it is complete, so the poll below never reads half of it.
    WriteScript(bin.path() + "gedit", "printf '%s\\n' \"$#\" \"$@\" > '" + record +
                                          ".part' && /bin/mv '" + record + ".part' '" + record +
                                          "'\n");
    test::TempFolder root;
    // The folder name holds spaces, "$HOME", a semicolon and quotes, which a shell would split,
    // expand or cut at; all of them must reach the editor untouched.
    const std::string app = root.path() + "my programs/Zebrine 1.5 $HOME;'x'/";
    std::filesystem::create_directories(app);
    test::WriteBytes(app + "Readme.txt", "Zebrine\n");

    HelpCommands::ShowReadme(app);

    // Up to 200 waits of 25 ms, five seconds in all, for the editor to write its record.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
        QTest::qWait(25);
    ASSERT_TRUE(std::filesystem::exists(record)) << "the editor never ran";
    // "1" is the argument count, followed by the path exactly as given.
    EXPECT_EQ(test::ReadBytes(record), "1\n" + app + "Readme.txt\n");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HelpCommandsTest, ReadmeMenuItemWithNoEditorSaysSo) {
    frmMain w;
    // The fixture's PATH holds only the empty `bin` folder, so no editor is found.
    Find<QAction>(w, "mnuHelpReadme")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "メモ帳がありません！");
}

// The help is no dialog of the main window's, yet it must not open under the
// always-on-top main window: the window steps out of the band while the help
// shows, stays out across a dialog opened and closed meanwhile, and comes back
// when the help is closed or quit.
TEST_F(HelpCommandsTest, HelpOpensAboveTheTopmostMainWindow) {
    // With WndFrontView set, the shown main window is in the always-on-top band, as asserted
    // below.
    model().app.WndFrontView = 1;
    HelpViewer viewer;
    // The viewer releases the main window while help shows, and the menu commands reach this
    // viewer through host().shell.
    viewer.setWhileShown(ReleaseMainWindow);
    host().shell = &viewer;
    frmMain w;
    w.show();
    ASSERT_TRUE(IsAlwaysOnTop(&w));

    Find<QAction>(w, "mnuHelpContents")->trigger();
    HelpWindow* help = viewer.openWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(IsAlwaysOnTop(&w));
    { const TopmostRelease dialog(&w); }
    EXPECT_FALSE(IsAlwaysOnTop(&w)) << "a dialog's end put the window back over the help";
    // Closing the help window puts the main window back on top.
    help->close();
    EXPECT_TRUE(IsAlwaysOnTop(&w));

    Find<QAction>(w, "mnuHelpOnHelp")->trigger();
    EXPECT_FALSE(IsAlwaysOnTop(&w));
    // Quitting the help does the same as closing its window.
    viewer.helpQuit();
    EXPECT_TRUE(IsAlwaysOnTop(&w));

    // With the main window in the normal band the help changes nothing.
    model().app.WndFrontView = 0;
    SetAlwaysOnTop(&w, false);
    Find<QAction>(w, "mnuHelpContents")->trigger();
    viewer.helpQuit();
    // Quitting must not put the window on top when it was not on top before.
    EXPECT_FALSE(IsAlwaysOnTop(&w));
}

} // namespace
} // namespace zeb
