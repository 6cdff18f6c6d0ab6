#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace zeb {

// The window that shows the program's HTML help: a page with working links, and
// buttons for the contents page, back and forward. Addresses that are not help
// pages (web, mail) go to the desktop's own programs.
class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows a page of the help; a missing file shows a notice in the window.
    void showPage(const QString& file);
    // The page shown now (a local file address), empty after a missing file.
    QUrl currentPage() const;
    QTextBrowser* browser() const { return m_browser; }

  signals:
    // The window came on the screen (true) or left it (false).
    void shownChanged(bool shown);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void followLink(const QUrl& link);
    void updateTitle();

    QTextBrowser* m_browser = nullptr;
    QPushButton* m_contents = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QString m_contentsFile;
};

} // namespace zeb
