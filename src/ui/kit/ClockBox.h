#pragma once

#include <QFrame>
#include <QString>

namespace zeb {

// The clock at the bottom right of the main window.
class ClockBox : public QFrame {
    Q_OBJECT

  public:
    explicit ClockBox(QWidget* parent = nullptr);

    // Clears the box and draws the text centred by its measured size.
    void ShowText(const QString& text);
    QString text() const { return m_text; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_text;
};

} // namespace zeb
