#pragma once

#include <QLabel>

class QMimeData;

namespace zeb {

// A label that reports what the user does on it: clicks, double clicks, the
// button pressed (for pop-up menus), pointer moves (for the quick-help bar) and
// drops. It takes any drag so that a refused drop can still say why.
class EventLabel : public QLabel {
    Q_OBJECT

  public:
    explicit EventLabel(QWidget* parent = nullptr);
    EventLabel(const QString& text, QWidget* parent = nullptr);

    // Only a label that is a drop target accepts drags.
    void setDropTarget(bool on);

  signals:
    void clicked();
    void doubleClicked();
    void pressed(Qt::MouseButton button, const QPoint& globalPos);
    void moved();
    void dropped(const QMimeData* data);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool m_pressedInside = false;
};

} // namespace zeb
