#pragma once

#include "ui/kit/ControlTable.h"

#include <QGroupBox>
#include <array>
#include <span>

class QAction;
class QMimeData;

namespace zeb {

class EventLabel;
class QuickHelpBar;

// The "マニュアル" frame: the two manual wallpapers as miniatures of the desktop,
// and the position of the one last chosen.
class ManualPanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit ManualPanel(QWidget* parent);

    // The frame's controls, in twips of the frame.
    static std::span<const ControlSpec> Controls();

    // Connects the parts of the main window the panel answers to: the view
    // item that switches the miniatures, taken from the window's `parts` and
    // checked as WMPrevView says, and the quick-help bar.
    void Attach(const ControlSet& parts, QuickHelpBar* quickHelp);

    // The frame's part of the mode switch: in manual mode the thumbnails and the
    // position label are usable, in the other modes greyed with the frame.
    void EnableForMode(bool manualMode);

    // Draws both thumbnails from the model (only with the manual preview on, and
    // forgetting a file that vanished), or clears them to no picture; an emptied
    // slot loses its tooltip either way.
    void RefreshThumbnails(bool render);
    // lblWMPosition for the selected manual slot: "並べて表示" or "中央表示".
    void ShowPosition();

    // The miniature of the desktop with slot j's wallpaper, and its tooltip.
    // False, with the thumbnail left as it was, when the file is no picture.
    bool RenderManualThumbnail(int j);
    // Slot j's file is gone: the slot forgets it, its thumbnail and tooltip empty.
    void ForgetVanishedFile(int j);
    // Renders slot j when its file exists, else forgets it; false when a file
    // that exists could not be drawn.
    bool RedrawOrForget(int j);
    // Drops the drawn picture; the tooltip stays.
    void ClearThumbnail(int j);

    void picWMWall_Click(int j);
    void picWMWall_MouseMove(int j);
    void picWMWall_OLEDragDrop(int j, const QMimeData* data);
    void lblWMPosition_Click();
    void mnuVisibWMPrev_Click();

  signals:
    // A mouse button went down on thumbnail j (the slot pop-up menu listens).
    void thumbnailPressed(int j, Qt::MouseButton button, const QPoint& globalPos);

  private:
    void ShowPositionOf(int j);

    std::array<EventLabel*, 2> picWMWall{};
    EventLabel* lblWMPosition = nullptr;

    QAction* m_viewItem = nullptr;
    QuickHelpBar* m_quickHelp = nullptr;
};

} // namespace zeb
