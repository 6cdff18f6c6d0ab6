#pragma once

#include <QObject>

class QIcon;
class QSystemTrayIcon;

namespace zeb {

// The main window's icon in the desktop's tray. What the user does on it is
// reported as the mouse-message number the window decodes: 512 move, 513 and 514
// left button down and up, 515 left double click, 516 right button down; other
// buttons give numbers the window ignores. A StatusNotifierItem tray (Plasma,
// GNOME with AppIndicator, most panels today) reports a left click only as one
// activation, never a double click, so there that click counts as the double
// click; a classic XEmbed tray reports both, and its single click stays one.
class TrayIcon : public QObject {
    Q_OBJECT

  public:
    static constexpr int kMouseMove = 512;
    static constexpr int kLeftDown = 513;
    static constexpr int kLeftUp = 514;
    static constexpr int kLeftDoubleClick = 515;
    static constexpr int kRightDown = 516;
    static constexpr int kMiddleDown = 519;

    TrayIcon(const QIcon& icon, const QString& tip, QObject* parent);
    ~TrayIcon() override;

    // Whether the desktop has a tray the icon can sit in now. Asked at every
    // minimise: a tray host may start after the program or go away.
    static bool Available();

    QSystemTrayIcon* icon() const { return m_icon; }

  signals:
    void mouseMessage(int number);

  private:
    bool m_clickIsDoubleClick = false;
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace zeb
