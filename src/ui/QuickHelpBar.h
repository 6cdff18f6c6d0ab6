#pragma once

#include <QFrame>
#include <QString>

namespace zeb {

// picQHelp: one line about what lies under the pointer. A text wider than the
// bar is cut off at its right edge.
class QuickHelpBar : public QFrame {
    Q_OBJECT

  public:
    explicit QuickHelpBar(QWidget* parent = nullptr);

    // Clears the bar and writes the text at its top-left; an empty text just clears.
    void ShowText(const QString& text);
    void Clear() { ShowText(QString()); }
    QString text() const { return m_text; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_text;
};

} // namespace zeb
