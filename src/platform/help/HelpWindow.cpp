/*
 * Builds the help window: a text browser under buttons for contents, back, forward and close.
 * showPage either shows a notice for a missing file or takes that folder's index.html as the
 * contents page and hands the file to the browser. Clicked links come to followLink, which keeps
 * local .html pages here and passes other addresses to the host's launcher. Show and hide events
 * go out as shownChanged.
 */
#include "platform/help/HelpWindow.h"

#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zeb {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Zebrine ヘルプ"));
    resize(720, 560);

    m_contents = new QPushButton(QStringLiteral("目次(&C)"), this);
    m_back = new QPushButton(QStringLiteral("戻る(&B)"), this);
    m_forward = new QPushButton(QStringLiteral("進む(&F)"), this);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    m_contents->setObjectName(QStringLiteral("cmdContents"));
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    close->setObjectName(QStringLiteral("cmdClose"));
    m_browser = new QTextBrowser(this);
    // Links are ours to route: help pages stay here, everything else goes out.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // Does nothing until showPage has found a real file, since only that sets m_contentsFile.
    connect(m_contents, &QPushButton::clicked, this, [this] {
        if (!m_contentsFile.isEmpty())
            showPage(m_contentsFile);
    });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Back and forward follow the browser's history; both start disabled for the empty history.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
}

void HelpWindow::showPage(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile()) {
        // Clearing the history and source leaves currentPage empty and no way back to an earlier
        // page.
        m_browser->clearHistory();
        m_browser->setSource(QUrl());
        m_browser->setHtml(
            QStringLiteral("<h2>ヘルプが見つかりません</h2><p>ヘルプ ファイル <tt>%1</tt> "
                           "がありません。Zebrine を入れ直すと元に戻ります。</p>")
                .arg(file.toHtmlEscaped()));
        setWindowTitle(QStringLiteral("Zebrine ヘルプ"));
        return;
    }
    // The contents button of this window leads to the start page of the help shown.
    m_contentsFile = info.absoluteDir().filePath(QStringLiteral("index.html"));
    m_browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void HelpWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shownChanged(true);
}

void HelpWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit shownChanged(false);
}

QUrl HelpWindow::currentPage() const {
    return m_browser->source();
}

void HelpWindow::followLink(const QUrl& link) {
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile() && target.path().endsWith(QStringLiteral(".html"))) {
        const QString file = target.toLocalFile();
        // An existing page goes straight to the browser and keeps the contents page; a missing one
        // goes through showPage for its notice.
        if (QFileInfo(file).isFile())
            m_browser->setSource(target);
        else
            showPage(file); // says which page is missing
        return;
    }
    // Web and mail addresses and local files other than .html go out as a path or full address;
    // with no launcher the click does nothing.
    if (host().launcher)
        host().launcher->openDocument(target.isLocalFile() ? target.toLocalFile().toStdString()
                                                           : target.toString().toStdString());
}

void HelpWindow::updateTitle() {
    const QString page = m_browser->documentTitle();
    setWindowTitle(page.isEmpty() ? QStringLiteral("Zebrine ヘルプ")
                                  : page + QStringLiteral(" - Zebrine ヘルプ"));
}

} // namespace zeb
