/*
 * Starts programs and opens documents through Qt: the first argument is the program, the rest its
 * arguments, and a document becomes a URL for the desktop's handler.
 */
#include "platform/host/QtLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace zeb {

bool QtLauncher::startProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty())
        return false;
    QStringList args;
    for (size_t i = 1; i < argv.size(); ++i)
        args << QString::fromStdString(argv[i]);
    return QProcess::startDetached(QString::fromStdString(argv.front()), args);
}

bool QtLauncher::openDocument(const std::string& pathOrUrl) {
    if (pathOrUrl.empty())
        return false;
    const QString text = QString::fromStdString(pathOrUrl);
    // A plain path must never be read as an address: "a:b.txt" is a file name.
    const QUrl url = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(QDir::cleanPath(text))
                                                       : QUrl(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace zeb
