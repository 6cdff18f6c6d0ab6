#pragma once

#include "platform/picture/ImageSurface.h"
#include "ui/WindowTopmost.h"

#include <QDialog>

namespace zeb {

// The full-screen preview: the chosen wallpaper laid out over the whole screen as
// the desktop would show it, above every other window until a click closes it.
class frmWallPrev : public QDialog {
    Q_OBJECT

  public:
    explicit frmWallPrev(QWidget* owner = nullptr);
    ~frmWallPrev() override;

    // Shows the preview of the wallpaper the current mode and slot mean, modally.
    static void ShowPreview(QWidget* owner);

    // What the window shows, screen-sized.
    QImage image() const { return m_window.image(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Form_Load();

    TopmostRelease m_topmost;
    // The preview's own hidden picture box, and the window's persistent drawing.
    ImageSurface picOffScr;
    ImageSurface m_window;
};

} // namespace zeb
