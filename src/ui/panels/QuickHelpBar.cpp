/*
 * Draws one line of help text in a sunken frame and decides from mouse moves when that line
 * changes. ShowOver ties an EventLabel's moves to a text source. ClearOver and WatchWindowSurface
 * install the bar as an event filter on surfaces, and eventFilter either clears the bar or passes
 * on the x position for the window surface.
 */
#include "ui/panels/QuickHelpBar.h"

#include "ui/kit/EventLabel.h"
#include "ui/kit/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace zeb {

QuickHelpBar::QuickHelpBar(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFont(DesignFont(9.75, true));
}

void QuickHelpBar::ShowText(const QString& text) {
    m_text = text;
    // update only schedules a repaint, and paintEvent reads m_text at that point, so several texts
    // set in a row draw only the last.
    update();
}

void QuickHelpBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    const QRect area = contentsRect();
    p.setClipRect(area);
    p.setPen(palette().color(QPalette::WindowText));
    // The 2-pixel left inset keeps the text off the sunken edge.
    p.drawText(area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_text);
}

void QuickHelpBar::ShowOver(EventLabel* label, std::function<QString()> text) {
    connect(label, &EventLabel::moved, this, [this, text = std::move(text)] { ShowText(text()); });
}

void QuickHelpBar::ClearOver(const QList<QWidget*>& surfaces) {
    for (QWidget* w : surfaces) {
        // Without mouse tracking a widget reports moves only while a button is held.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void QuickHelpBar::WatchWindowSurface(QWidget* surface) {
    m_windowSurface = surface;
    ClearOver({surface});
}

bool QuickHelpBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* w = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A move over a control reaches its frame too; only the frame's own surface counts.
        if (!w->childAt(at)) {
            if (w == m_windowSurface)
                emit windowSurfaceMoved(at.x());
            else
                Clear();
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace zeb
