#pragma once

#include "platform/picture/ImageSurface.h"
#include "ui/kit/ZebDialog.h"

namespace zeb {

// The full-screen preview: the chosen wallpaper laid out over the whole screen as
// the desktop would show it, above every other window until a click closes it.
class frmWallPrev : public ZebDialog {
    Q_OBJECT

  public:
    explicit frmWallPrev(QWidget* owner = nullptr);
    ~frmWallPrev() override;

    // True when the chosen slot's file had gone: the slot has forgotten it and the
    // opener shows the emptied slot.
    bool ForgotVanishedFile() const { return m_forgot; }

    // What the window shows, screen-sized.
    QImage image() const { return m_window.image(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Form_Load();

    bool m_forgot = false;
    // The preview's own hidden picture box, and the window's persistent drawing.
    ImageSurface picOffScr;
    ImageSurface m_window;
};

} // namespace zeb
