#include "HostServices.h"
#include "core/Lifecycle.h"
#include "core/Model.h"
#include "core/ProgramSettings.h"
#include "platform/InstanceLock.h"
#include "platform/Services.h"
#include "platform/help/HelpViewer.h"
#include "platform/startup/CommandLine.h"
#include "platform/startup/EndSignals.h"
#include "platform/startup/InstanceChannel.h"
#include "platform/startup/QtPlatformChoice.h"
#include "platform/startup/SaveAtExit.h"
#include "ui/StartRequests.h"
#include "ui/dialogs/frmTitle.h"
#include "ui/frmMain.h"
#include "ui/kit/AppIcon.h"
#include "ui/kit/WindowTopmost.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// A start while Zebrine runs: a file goes to the running program, which opens it
// and comes forward, and this start ends quietly. A bare start is refused as
// ever, and then the running program comes forward so a lost window is found.
int HandOver(const std::string& file, const QString& activationToken) {
    if (!file.empty() && zeb::InstanceChannel::Send({zeb::InstanceRequest::OpenFile,
                                                     zeb::FileNameText(file), activationToken}))
        return 0;
    zeb::ShowMessage(zeb::kTwoInstancesText, zeb::kTwoInstancesTitle, zeb::kRefusalStyle);
    if (!file.empty())
        return 1; // the running program did not answer: the file was not opened
    zeb::InstanceChannel::Send({zeb::InstanceRequest::BringForward, {}, activationToken});
    return 0;
}

QString CurrentFolder() {
    std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
    return folder ? zeb::FileNameText(folder.get()) : QDir::currentPath();
}

} // namespace

// Main: answers --help and --version, hands a second start's request to the
// running program or refuses it, refuses an NT host before touching any file,
// then loads the settings, counts the start and shows the main window, opening
// the configuration file named on the command line.
int main(int argc, char** argv) {
    // The command line is read before the toolkit starts: --help and --version
    // need no display, take no lock and write nothing.
    // A file's name stays the bytes it was given, UTF-8 or not, up to open().
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << zeb::FileNameText(argv[i]);
    const zeb::CommandLine command = zeb::ParseCommandLine(arguments, CurrentFolder());
    if (command.action == zeb::CommandLine::Error) {
        std::fputs(command.text.toLocal8Bit().constData(), stderr);
        return zeb::kUsageExitCode;
    }
    if (command.action != zeb::CommandLine::Run) {
        std::fputs(command.text.toLocal8Bit().constData(), stdout);
        return 0;
    }

    zeb::ChooseQtPlatform();
    QApplication app(argc, argv);
    // While the main window hides behind its tray icon, closing the last window on
    // screen (the title screen, a dialog) must not end the run: only the main
    // window's unload does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(zeb::AppIcon());
    zeb::InstallFontSubstitutes();
    zeb::InstallDesignedStyle();
    const auto services = zeb::InstallHostServices();
    // The help is a window of its own, not a dialog of the main window's: while
    // it shows, the main window leaves the topmost band as for a dialog.
    services->shell->setWhileShown(zeb::ReleaseMainWindow);

    const zeb::InstanceLock lock;
    if (!lock.acquired()) {
        // The launcher's token is for the window the user wants: the running one.
        // Taken out of the environment, so the refusal box does not spend it.
        const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
        qunsetenv("XDG_ACTIVATION_TOKEN");
        return HandOver(command.file, token);
    }
    if (zeb::IsNotWindowsNT() == 0) {
        zeb::ShowMessage(zeb::kWindowsNtText, zeb::kWindowsNtTitle, zeb::kRefusalStyle);
        return 0;
    }

    // Later starts hand their requests over here; without the socket they are
    // only refused.
    zeb::InstanceChannel channel;
    channel.listen();
    zeb::StartRequests requests;
    QObject::connect(&channel, &zeb::InstanceChannel::requested, &requests,
                     [&requests](const zeb::InstanceRequest& request) {
                         if (request.kind == zeb::InstanceRequest::OpenFile)
                             requests.OpenFile(zeb::FileNameBytes(request.path),
                                               request.activationToken);
                         else
                             requests.BringForward(request.activationToken);
                     });
    if (!command.file.empty())
        requests.OpenFile(command.file);

    zeb::LoadProgramSettings();
    zeb::model().app.CarryNum += 1;

    // The main window comes up once: at once, or when the title screen goes.
    std::unique_ptr<zeb::frmMain> window;
    // When the X server goes first, Qt ends the process from inside the event
    // loop and nothing is unloaded; the run's settings are saved there all the
    // same, from what the program holds, without a word to the lost display.
    zeb::SaveAtExit saveOnLostDisplay([&window] {
        if (window)
            window->RecordPlacement();
        zeb::SaveProgramSettings();
    });
    const auto showMainWindow = [&window, &app, &requests, &channel, &saveOnLostDisplay] {
        if (window)
            return;
        window = std::make_unique<zeb::frmMain>();
        // The unload saved, and a window closed since has no place left to record.
        QObject::connect(window.get(), &zeb::frmMain::unloaded, &app,
                         [&saveOnLostDisplay] { saveOnLostDisplay.disarm(); });
        // A window hidden in the tray is no "last window" whose closing ends the
        // run, so its unloading ends it.
        QObject::connect(window.get(), &zeb::frmMain::unloaded, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        QObject::connect(window.get(), &zeb::frmMain::unloaded, &channel,
                         &zeb::InstanceChannel::close);
        window->ShowStartWindow();
        requests.SetMainWindow(window.get());
    };
    // A logout or shutdown closes the main window, which asks nothing and still
    // saves and says goodbye.
    zeb::EndSignals endSignals;
    bool shutDown = false;
    QObject::connect(&endSignals, &zeb::EndSignals::received, [&shutDown, &saveOnLostDisplay] {
        // A question box still open would otherwise keep its own loop running.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (!modal->close())
                break;
        }
        // While the title screen is still up there is no main window to close,
        // but the run still ends the way every run does.
        if (QWidget* window = zeb::MainWindow())
            window->close();
        else if (!shutDown)
            zeb::ShutdownProgram();
        saveOnLostDisplay.disarm();
        shutDown = true;
        QCoreApplication::quit();
    });
    std::unique_ptr<zeb::frmTitle> title;
    if (zeb::model().app.TitleShow != 0) {
        title = std::make_unique<zeb::frmTitle>(showMainWindow);
        title->show();
    } else {
        showMainWindow();
    }
    app.exec();
    saveOnLostDisplay.disarm();

    // The exit sound was started without waiting; let it be heard whole.
    if (zeb::host().sound)
        zeb::host().sound->waitUntilDone(std::chrono::seconds(10));
    return 0;
}
