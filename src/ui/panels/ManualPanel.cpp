/*
 * Shows the two manual slots of model().wall.WM as desktop miniatures and the position of one
 * slot, and applies a slot's wallpaper when it is clicked or receives a file. Miniatures are drawn
 * only while WMPrevView is 1; otherwise the boxes show the desktop colour and keep path tooltips.
 * Attach must run before the view item and quick help respond: until then m_viewItem and
 * m_quickHelp are null, and mouse moves do nothing. Several handlers write the model first and
 * then redraw or apply from it.
 */
#include "ui/panels/ManualPanel.h"

#include "core/Model.h"
#include "engine/WallpaperApplier.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SystemColors.h"
#include "ui/kit/DesktopMiniature.h"
#include "ui/kit/DropRules.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/QuickHelpBar.h"

#include <QAction>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>

namespace zeb {

namespace {

ManualSlot& Slot(int j) {
    return model().wall.WM[size_t(j)];
}

// Writes slot j's wallpaper, as stored in the model, to the desktop.
void Apply(int j) {
    ApplyWallpaper(WallpaperOf(Slot(j)));
}

} // namespace

namespace {

constexpr ControlSpec kControls[] = {
    ControlSpec{"picWMWall", ControlKind::SunkenLabel, {120, 240, 1200, 900}}
        .aligned(Qt::AlignLeft | Qt::AlignTop)
        .array(2, 960),
    ControlSpec{"lblWMPosition", ControlKind::SunkenLabel, {120, 2160, 1215, 255}}.aligned(
        Qt::AlignCenter),
};

} // namespace

std::span<const ControlSpec> ManualPanel::Controls() {
    return kControls;
}

ManualPanel::ManualPanel(QWidget* parent) : QGroupBox(parent) {
    const ControlSet controls = BuildControls(this, kControls);
    controls.fill(picWMWall, "picWMWall");
    // Two boxes, matching the two-element picWMWall array.
    for (int j = 0; j < 2; ++j) {
        EventLabel* box = picWMWall[j];
        box->setDropTarget(true);
        // The system desktop colour shows while no miniature is drawn.
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        // Read once per box, at construction, so the colour is the one current then.
        const Rgb desktop = DesktopColor();
        palette.setColor(QPalette::Window, QColor(desktop.r, desktop.g, desktop.b));
        box->setPalette(palette);
        connect(box, &EventLabel::clicked, this, [this, j] { picWMWall_Click(j); });
        connect(box, &EventLabel::moved, this, [this, j] { picWMWall_MouseMove(j); });
        connect(box, &EventLabel::dropped, this,
                [this, j](const QMimeData* data) { picWMWall_OLEDragDrop(j, data); });
        connect(box, &EventLabel::pressed, this, [this, j](Qt::MouseButton b, const QPoint& at) {
            emit thumbnailPressed(j, b, at);
        });
    }
    lblWMPosition = controls.get<EventLabel>("lblWMPosition");
    connect(lblWMPosition, &EventLabel::clicked, this, [this] { lblWMPosition_Click(); });
}

void ManualPanel::Attach(const ControlSet& parts, QuickHelpBar* quickHelp) {
    m_quickHelp = quickHelp;
    m_viewItem = parts.get<QAction>("mnuVisibWMPrev");
    // The item is checked for any non-zero WMPrevView.
    m_viewItem->setChecked(model().app.WMPrevView != 0);
    connect(m_viewItem, &QAction::triggered, this, [this] { mnuVisibWMPrev_Click(); });
}

void ManualPanel::EnableForMode(bool manualMode) {
    setEnabled(manualMode);
    for (QWidget* box : picWMWall)
        box->setEnabled(manualMode);
    lblWMPosition->setEnabled(manualMode);
}

bool ManualPanel::RenderManualThumbnail(int j) {
    EventLabel* box = picWMWall[size_t(j)];
    const ManualSlot& s = Slot(j);
    // Drawn at the box's device pixels, so a scaled screen shows it sharp.
    const qreal ratio = box->devicePixelRatioF();
    const QImage miniature =
        DrawDesktopMiniature(WallpaperOf(s), (QSizeF(box->contentsRect().size()) * ratio).toSize());
    // A null image returns false before the pixmap or tooltip is touched, so the old thumbnail
    // stays.
    if (miniature.isNull())
        return false;
    QPixmap shown = QPixmap::fromImage(miniature);
    shown.setDevicePixelRatio(ratio);
    box->setPixmap(shown);
    box->setToolTip(QString::fromStdString(s.WMFileName));
    return true;
}

void ManualPanel::ForgetVanishedFile(int j) {
    // The model loses the name too, not only the box, so the slot reads as empty everywhere
    // afterwards.
    Slot(j).WMFileName.clear();
    ClearThumbnail(j);
    picWMWall[size_t(j)]->setToolTip(QString());
}

bool ManualPanel::RedrawOrForget(int j) {
    // A missing file counts as success: the slot is emptied, not reported as failing. Only an
    // existing file that can't be drawn gives false.
    if (!FileExists(Slot(j).WMFileName)) {
        ForgetVanishedFile(j);
        return true;
    }
    return RenderManualThumbnail(j);
}

void ManualPanel::ClearThumbnail(int j) {
    picWMWall[size_t(j)]->setPixmap(QPixmap());
}

void ManualPanel::RefreshThumbnails(bool render) {
    // Four cases: clearing; an empty slot; the preview on; and the preview off, which keeps only
    // the tooltip.
    for (int j = 0; j < ManualSlotCount; ++j) {
        const std::string& name = Slot(j).WMFileName;
        if (!render) {
            ClearThumbnail(j);
            // Cleared settings leave no name, so no old path may linger in the tooltip.
            if (name.empty())
                picWMWall[size_t(j)]->setToolTip(QString());
        } else if (name.empty()) {
            // A configuration just loaded may have emptied the slot: the
            // miniature and tooltip of the previous one would be stale.
            ForgetVanishedFile(j);
        } else if (model().app.WMPrevView == 1) {
            // The result is not checked, so one slot that fails to draw leaves the other to be
            // drawn.
            RedrawOrForget(j);
        } else {
            picWMWall[size_t(j)]->setToolTip(QString::fromStdString(name));
        }
    }
}

void ManualPanel::ShowPosition() {
    ShowPositionOf(model().run.SelectedManualSlot);
}

void ManualPanel::ShowPositionOf(int j) {
    lblWMPosition->setText(Slot(j).WMPos != 0 ? QStringLiteral("並べて表示")
                                              : QStringLiteral("中央表示"));
}

void ManualPanel::picWMWall_Click(int j) {
    // The position label shows slot j, but SelectedManualSlot is not changed here, so
    // lblWMPosition_Click still toggles the stored slot.
    ShowPositionOf(j);
    Apply(j);
}

void ManualPanel::picWMWall_MouseMove(int j) {
    if (!m_quickHelp)
        return;
    const std::string& name = Slot(j).WMFileName;
    m_quickHelp->ShowText(name.empty() ? QStringLiteral("（なし）") : QString::fromStdString(name));
}

void ManualPanel::picWMWall_OLEDragDrop(int j, const QMimeData* data) {
    BusyCursorGuard busy;
    const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::File);
    if (!path)
        return;
    // The name is stored before drawing because RenderManualThumbnail reads it from the model.
    Slot(j).WMFileName = *path;
    // A file that is no picture stops here: the slot keeps the name, the desktop
    // keeps its wallpaper.
    if (model().app.WMPrevView == 1 && !RenderManualThumbnail(j))
        return;
    ShowPositionOf(j);
    Apply(j);
}

void ManualPanel::lblWMPosition_Click() {
    BusyCursorGuard busy;
    // The toggled slot is the stored selection, not the last thumbnail clicked.
    const int s = model().run.SelectedManualSlot;
    ManualSlot& slot = Slot(s);
    slot.WMPos = slot.WMPos == 0 ? 1 : 0;
    ShowPositionOf(s);
    // A stretched wallpaper looks the same either way: only the setting changes.
    if (slot.options.Stretch != 0)
        return;
    // With the preview on and a file named, the miniature is redrawn at the new position first;
    // only an existing file that can't be drawn stops before Apply.
    if (model().app.WMPrevView == 1 && !slot.WMFileName.empty() && !RedrawOrForget(s))
        return;
    Apply(s);
}

void ManualPanel::mnuVisibWMPrev_Click() {
    BusyCursorGuard busy;
    AppOptions& app = model().app;
    // Any non-zero value becomes 0 and 0 becomes 1, so after this the value is always 0 or 1.
    app.WMPrevView = app.WMPrevView != 0 ? 0 : 1;
    if (m_viewItem)
        m_viewItem->setChecked(app.WMPrevView != 0);
    for (int j = 0; j < ManualSlotCount; ++j) {
        // Turning the preview off drops the pictures but keeps the tooltips; turning it on draws
        // only the slots that have a name.
        if (app.WMPrevView == 0)
            ClearThumbnail(j);
        else if (!Slot(j).WMFileName.empty())
            RedrawOrForget(j); // a picture that fails leaves the other slot to be drawn
    }
}

} // namespace zeb
