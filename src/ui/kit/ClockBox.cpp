#include "ui/kit/ClockBox.h"

#include "ui/kit/Twips.h"

#include <QPainter>

namespace zeb {

ClockBox::ClockBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setFont(DesignFont(9.75, true));
}

void ClockBox::ShowText(const QString& text) {
    // The clock ticks ten times a second but its text changes once: redrawing the same
    // text would show the same pixels, so only a new text costs a repaint. A hidden box
    // paints the current text when it is shown again.
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ClockBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    const QFontMetrics metrics(font());
    const int x = inner.left() + (inner.width() - metrics.horizontalAdvance(m_text)) / 2;
    const int y = inner.top() + (inner.height() - metrics.height()) / 2;
    painter.setClipRect(inner);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(x, y + metrics.ascent(), m_text);
}

} // namespace zeb
