/*
 * Runs Qt's own file and folder dialogs and turns the program's NUL-separated filter text into Qt
 * name filters. Elements splits the text, NameFilters joins each description with its case-folded
 * patterns, and ExecutableFilters picks the entries whose pattern is the executables pattern. Run
 * builds one dialog from these, adding a ProgramsOnly proxy that is on only while a program entry
 * is chosen. Each dialog returns the first chosen path, or an empty string when cancelled.
 */
#include "platform/host/QtFileDialogs.h"

#include "platform/FileChoosers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <algorithm>

namespace zeb {

namespace {

// "*.zeb" becomes "*.[zZ][eE][bB]", so the match never hangs on the model's own
// case rule (QDir::CaseSensitive); "*.*" meant every file, also one without a dot,
// and so does the executables pattern before the run permission narrows it.
QString CaseFolded(const QString& pattern) {
    // The pattern arrives trimmed from NameFilters, so surrounding spaces do not spoil this match.
    if (pattern == QLatin1String("*.*") || pattern == QString::fromStdString(kExecutablesPattern))
        return QStringLiteral("*");
    QString out;
    for (QChar c : pattern) {
        // Only ASCII letters get brackets; digits and other characters stay, so *.mp3 becomes
        // *.[mM][pP]3.
        if (c.isLetter() && c.unicode() < 0x80 && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// Folders and the files the user may run; everything while switched off.
class ProgramsOnly : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setOn(bool on) {
        if (on == m_on)
            return;
        m_on = on;
        // Re-runs filterAcceptsRow over the rows already listed, so switching filters takes effect
        // at once.
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!m_on)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Without a file system model underneath, no path is known and nothing is hidden.
        if (!files)
            return true;
        const QFileInfo info(files->filePath(files->index(row, 0, parent)));
        // Folders stay so the user can still move through them.
        return info.isDir() || info.isExecutable();
    }

  private:
    bool m_on = false;
};

std::string Run(bool save, const std::string& filter, const std::string& initialDir) {
    QFileDialog dialog(QApplication::activeWindow(),
                       save ? QStringLiteral("ﾌｧｲﾙを保存") : QStringLiteral("ﾌｧｲﾙを開く"),
                       QString::fromStdString(initialDir));
    // A proxy model works only in Qt's own dialog, not a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Shows "ZEB設定ﾌｧｲﾙ(*.ZEB)" rather than the case-folded patterns behind it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtFileDialogs::NameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // The program filter narrows "*" to what the user may run; the dialog names the
    // chosen filter without its patterns, as it shows it.
    const QStringList executables = QtFileDialogs::ExecutableFilters(filter);
    if (!executables.isEmpty()) {
        // Owned by the dialog, so it goes when Run returns.
        auto* narrowing = new ProgramsOnly(&dialog);
        dialog.setProxyModel(narrowing);
        auto follow = [narrowing, executables](const QString& chosen) {
            narrowing->setOn(
                std::any_of(executables.begin(), executables.end(), [&](const QString& f) {
                    // The chosen name may be the whole entry or its text before the patterns:
                    // Programs matches Programs (*).
                    return f == chosen || f.startsWith(chosen + QStringLiteral(" ("));
                }));
        };
        // Set once for the starting filter, since filterSelected only reports later choices.
        follow(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // Only the first chosen path counts; the file modes used here allow one.
    return chosen.isEmpty() ? std::string() : chosen.first().toStdString();
}

QStringList Elements(const std::string& filter) {
    QStringList elements;
    size_t at = 0;
    while (at < filter.size()) {
        // A final NUL adds no empty element, but two NULs together do: "A\0*.a\0" gives A and *.a.
        size_t end = filter.find('\0', at);
        if (end == std::string::npos)
            end = filter.size();
        elements << QString::fromStdString(filter.substr(at, end - at));
        at = end + 1;
    }
    return elements;
}

} // namespace

QStringList QtFileDialogs::NameFilters(const std::string& filter) {
    const QStringList elements = Elements(filter);
    QStringList out;
    // Elements go in pairs of description and patterns, a lone last one ignored: Text with
    // *.txt;*.log gives Text (*.[tT][xX][tT] *.[lL][oO][gG]).
    for (qsizetype n = 0; n + 1 < elements.size(); n += 2) {
        QStringList patterns;
        for (const QString& p : elements[n + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << CaseFolded(p.trimmed());
        out << elements[n] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    return out;
}

QStringList QtFileDialogs::ExecutableFilters(const std::string& filter) {
    const QStringList elements = Elements(filter);
    const QStringList names = NameFilters(filter);
    QStringList out;
    for (qsizetype n = 0; n + 1 < elements.size(); n += 2)
        if (elements[n + 1].trimmed() == QString::fromStdString(kExecutablesPattern))
            out << names[n / 2];
    return out;
}

std::string QtFileDialogs::chooseOpenFile(const std::string& filter,
                                          const std::string& initialDir) {
    return Run(false, filter, initialDir);
}

std::string QtFileDialogs::chooseSaveFile(const std::string& filter,
                                          const std::string& initialDir) {
    return Run(true, filter, initialDir);
}

std::string QtFileDialogs::chooseFolder() {
    // Only real folders can be confirmed; the browse starts at the user's home,
    // this host's counterpart of the desktop.
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("ﾌｫﾙﾀﾞを選択してください"),
                       QDir::homePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.first().toStdString();
}

} // namespace zeb
