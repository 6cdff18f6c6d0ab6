#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

namespace zeb {

class EventLabel;

// The quick-help bar: one line about what lies under the pointer. A text wider than the
// bar is cut off at its right edge. The controls it speaks for, and the surfaces
// that clear it, are handed to it; the pointer over anything else leaves it as it is.
class QuickHelpBar : public QFrame {
    Q_OBJECT

  public:
    explicit QuickHelpBar(QWidget* parent = nullptr);

    // Clears the bar and writes the text at its top-left; an empty text just clears.
    void ShowText(const QString& text);
    void Clear() { ShowText(QString()); }
    QString text() const { return m_text; }

    // While the pointer moves over `label` the bar shows what `text` gives then.
    void ShowOver(EventLabel* label, std::function<QString()> text);
    // A move over the own surface of one of these, not over a control on it, clears the bar.
    void ClearOver(const QList<QWidget*>& surfaces);
    // Moves over the window's own surface are handed on as windowSurfaceMoved;
    // the window clears the bar and reads the position as its mouse messages do.
    void WatchWindowSurface(QWidget* surface);

  signals:
    void windowSurfaceMoved(int x);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString m_text;
    QPointer<QWidget> m_windowSurface;
};

} // namespace zeb
