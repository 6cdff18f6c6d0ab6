#pragma once

#include <QObject>
#include <QPointer>

class QIcon;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace zeb {

// The main window's icon in the desktop's tray, and the window's life behind it.
// What the user does on the icon is reported as a mouse-message number: 512 move,
// 513 and 514 left button down and up, 515 left double click, 516 right button
// down; other buttons give numbers nothing answers. The window passes every such
// number, its own mouse moves included, back to MouseMessage. A StatusNotifierItem
// tray (Plasma, GNOME with AppIndicator, most panels today) reports a left click
// only as one activation, never a double click, so there that click counts as the
// double click; a classic XEmbed tray reports both, and its single click stays one.
// A StatusNotifierItem host also draws the icon's menu itself, from the menu the
// icon exports, and never asks the program to open one.
class TrayIcon : public QObject {
    Q_OBJECT

  public:
    // Which kind of tray the icon goes to: found out as the toolkit does, or given.
    enum class Host { Detect, StatusNotifier, XEmbed };

    static constexpr int kMouseMove = 512;
    static constexpr int kLeftDown = 513;
    static constexpr int kLeftUp = 514;
    static constexpr int kLeftDoubleClick = 515;
    static constexpr int kRightDown = 516;
    static constexpr int kMiddleDown = 519;

    TrayIcon(const QIcon& icon, const QString& tip, QObject* parent, Host host = Host::Detect);
    ~TrayIcon() override;

    // Whether the desktop has a tray the icon can sit in now. Asked at every
    // minimise: a tray host may start after the program or go away.
    static bool Available();

    QSystemTrayIcon* icon() const { return m_icon; }

    // The window the icon stands for, and the menu its right button opens. For a
    // StatusNotifierItem host the icon exports a menu of the tray menu's own
    // actions, so the host shows the same captions and states; it holds them only
    // while the window is in the tray, so a right click on the icon of a window on
    // screen opens nothing there either.
    void SetWindow(QWidget* window, QMenu* trayMenu);

    // 515 restores the window and 516 opens the tray menu, both only while the
    // window is minimised or hidden: on screen nothing changes, so a pointer that
    // happens to cross x = 515 of the window never takes the focus.
    void MouseMessage(int number);

    // True while the window is minimised or hidden behind the icon.
    bool WindowInTray() const;
    // Normal state, shown, raised and active.
    void RestoreWindow();
    // After a change of the window's state: a minimised window hides behind the
    // icon, when there is a tray to bring it back from.
    void WindowStateChanged();

  signals:
    void mouseMessage(int number);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowTrayMenu();
    void ExportTrayMenu();

    bool m_statusNotifier = false;
    QSystemTrayIcon* m_icon = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QMenu> m_menu;
    QPointer<QMenu> m_exported;
};

} // namespace zeb
