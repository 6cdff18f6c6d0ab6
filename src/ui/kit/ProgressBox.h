#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

namespace zeb {

// The random mode's countdown. Keeps what was drawn, like a picture
// box with persistent drawing, so a repaint shows the last countdown step.
class ProgressBox : public QFrame {
    Q_OBJECT

  public:
    explicit ProgressBox(QWidget* parent = nullptr);

    // Clears the box, centres the text, then lays the bar over 0..elapsed on a scale of
    // 0..interval. The bar inverts what it covers against its blue, so over the white
    // background it is blue and over the blue text the text turns white.
    void ShowCountdown(const QString& text, int elapsed, int interval);

    QString text() const { return m_text; }
    int barWidth() const { return m_barWidth; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();

    QImage m_canvas;
    QString m_text;
    int m_elapsed = 0;
    int m_interval = 0;
    int m_barWidth = 0;
};

} // namespace zeb
