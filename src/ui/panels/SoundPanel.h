#pragma once

#include "ui/kit/ControlTable.h"

#include <QGroupBox>
#include <array>
#include <span>

class QMimeData;
class QPushButton;
class QRadioButton;

namespace zeb {

class EventLabel;

// The "効果音の設定" frame: a WAVE file for each of the nine sound events.
class SoundPanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit SoundPanel(QWidget* parent);

    // The frame's controls, in twips of the frame.
    static std::span<const ControlSpec> Controls();

    // Each row's label from the sound table: the path, or "（なし）" without a tooltip.
    void ShowSounds();
    void ShowSound(int n);

    // The buttons act on SelectedSoundEvent, which a click on an option button or
    // on a label chooses; a label click leaves the option buttons as they are.
    void optMSetSelect_Click(int n);
    void lblBgmFname_Click(int n);
    void lblBgmFname_DblClick(int n);
    void lblBgmFname_OLEDragDrop(int n, const QMimeData* data);
    void cmdBgmTest_Click();
    void cmdBgmRegst_Click();
    // Also the main window's Esc.
    void cmdBgmDel_Click();

    // Makes サウンドなし the cancel button of `window`: Esc anywhere in it runs it.
    void CancelOnEscape(QWidget* window);

  private:
    std::array<QRadioButton*, 9> optMSetSelect{};
    std::array<EventLabel*, 9> lblBgmFname{};
    QPushButton* cmdBgmDel = nullptr;
    QPushButton* cmdBgmTest = nullptr;
    QPushButton* cmdBgmRegst = nullptr;
};

} // namespace zeb
