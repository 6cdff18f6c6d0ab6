#include "ui/kit/ProgressBox.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace zeb {

namespace {

const QColor Blue(0x00, 0x00, 0xFF);
const QColor White(0xFF, 0xFF, 0xFF);

} // namespace

ProgressBox::ProgressBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // The toolkit's default font, not the bold caption font of the window around it.
    // Unsmoothed, so the inverting bar turns every text pixel cleanly white.
    QFont f = QApplication::font();
    f.setStyleStrategy(QFont::NoAntialias);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Window, White);
    setPalette(p);
    setAutoFillBackground(true);
}

void ProgressBox::ShowCountdown(const QString& text, int elapsed, int interval) {
    m_text = text;
    m_elapsed = elapsed;
    m_interval = interval;
    render();
    update();
}

void ProgressBox::render() {
    const QSize inner = contentsRect().size();
    if (inner.isEmpty())
        return;
    if (m_canvas.size() != inner)
        m_canvas = QImage(inner, QImage::Format_RGB32);
    m_canvas.fill(White);

    QPainter painter(&m_canvas);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int x = (inner.width() - metrics.horizontalAdvance(m_text)) / 2;
    const int y = (inner.height() - metrics.height()) / 2;
    painter.setPen(Blue);
    painter.drawText(x, y + metrics.ascent(), m_text);

    // An interval of zero or less has nothing left to count: the bar is full.
    const long long full = inner.width();
    m_barWidth = m_interval > 0 ? static_cast<int>(std::clamp<long long>(
                                      (m_elapsed * full + m_interval / 2) / m_interval, 0, full))
                                : static_cast<int>(full);
    if (m_barWidth > 0) {
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.fillRect(0, 0, m_barWidth, inner.height(), Blue);
    }
}

void ProgressBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    render();
}

void ProgressBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_canvas.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_canvas);
}

} // namespace zeb
