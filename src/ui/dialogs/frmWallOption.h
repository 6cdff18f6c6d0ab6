#pragma once

#include "core/Model.h"
#include "ui/kit/ZebDialog.h"

#include <array>
#include <cstdint>
#include <span>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zeb {

struct ControlSpec;

// The wallpapers the dialog edits, by selection number: 0..5 the change slots,
// 6 the random folder, 7 the random list, 8 and 9 the manual slots.
inline constexpr int kWallpaperCount = 10;
inline constexpr int kRandomFolderWallpaper = 6;
inline constexpr int kRandomListWallpaper = 7;
inline constexpr int kFirstManualWallpaper = 8;

// "壁紙の設定": whether each of the ten wallpapers is fitted to the screen, and
// the file details of the single-file ones. It edits a copy of the flags of all
// ten and writes every one back on OK; Cancel keeps none of the changes.
class frmWallOption : public ZebDialog {
    Q_OBJECT

  public:
    frmWallOption(QWidget* owner, int wallpaperIndex);
    ~frmWallOption() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    int Selection() const { return m_selection; }

    void optWCWallNum_Click(int i);
    void optWRWallNum_Click(int s);
    void optWMWallNum_Click(int i);
    void chkSizeCng_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 6> optWCWallNum{};
    std::array<QRadioButton*, 2> optWRWallNum{};
    std::array<QRadioButton*, 2> optWMWallNum{};
    QGroupBox* fraFileInfo = nullptr;
    QPlainTextEdit* txtFileName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblColor = nullptr;
    QLabel* lblFileSize = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkSizeCng = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    void CreateControls();
    void ShowFileDetails(const std::string& path);
    void ShowStretchFlag();

    std::array<WallOptions, kWallpaperCount> m_work{};
    int m_selection = 0;
};

// Opens the dialog modally on one wallpaper (see the selection numbers above);
// true when it was closed with OK.
bool ShowWallOption(QWidget* owner, int wallpaperIndex);

// The wallpaper the current mode means: the change slot last pressed, the random
// source in use, or the manual slot last pressed.
int CurrentWallpaperIndex();

} // namespace zeb
