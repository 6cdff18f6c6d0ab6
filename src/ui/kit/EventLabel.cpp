/*
 * Turns a label's mouse and drag events into signals. A press records whether the left button
 * started it, and the release emits clicked only if that flag is set and the pointer is still
 * inside, then clears the flag. Drags are accepted on enter and move so the drop reaches
 * dropEvent, which hands the mime data on unchecked.
 */
#include "ui/kit/EventLabel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>

namespace zeb {

// Mouse tracking lets moved fire while no button is held.
EventLabel::EventLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
}

EventLabel::EventLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setMouseTracking(true);
}

void EventLabel::setDropTarget(bool on) {
    setAcceptDrops(on);
}

void EventLabel::mousePressEvent(QMouseEvent* event) {
    m_pressedInside = event->button() == Qt::LeftButton;
    emit pressed(event->button(), event->globalPosition().toPoint());
    event->accept();
}

void EventLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release of the left button over the label.
    if (event->button() == Qt::LeftButton && m_pressedInside &&
        rect().contains(event->position().toPoint()))
        emit clicked();
    m_pressedInside = false;
    event->accept();
}

void EventLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

void EventLabel::mouseMoveEvent(QMouseEvent* event) {
    emit moved();
    QLabel::mouseMoveEvent(event);
}

void EventLabel::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

void EventLabel::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void EventLabel::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    emit dropped(event->mimeData());
}

} // namespace zeb
