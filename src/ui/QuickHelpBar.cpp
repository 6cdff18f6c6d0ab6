/*
 * A sunken frame that keeps one line of text and draws it itself. `ShowText` stores the text and
 * asks for a repaint, and `paintEvent` draws it over the frame.
 */
#include "ui/QuickHelpBar.h"

#include "ui/Twips.h"

#include <QPainter>

namespace zeb {

QuickHelpBar::QuickHelpBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("picQHelp"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFont(DesignFont(9.75, true));
}

void QuickHelpBar::ShowText(const QString& text) {
    m_text = text;
    update();
}

// The frame is painted first. The text is drawn 2 pixels in from the left of the contents
// rectangle, centred vertically. It is clipped to that rectangle, so nothing spills over the
// border.
void QuickHelpBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    const QRect area = contentsRect();
    p.setClipRect(area);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_text);
}

} // namespace zeb
