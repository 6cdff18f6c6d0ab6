#pragma once

#include "ui/kit/ZebDialog.h"

#include <span>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QMimeData;
class QPushButton;

namespace zeb {

struct ControlSpec;

// "ランダムモードの壁紙の追加・削除": the pictures random mode draws from when
// its source is the list. It edits a copy and writes it back only on OK.
class frmSetWRFName : public ZebDialog {
    Q_OBJECT

  public:
    explicit frmSetWRFName(QWidget* owner);
    ~frmSetWRFName() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    const std::vector<std::string>& WorkingList() const { return m_files; }

    void cmdAppend_Click();
    void lstRgFileList_OLEDragDrop(const QMimeData* data);
    void lstRgFileList_Click();
    void cmdDel_Click();
    void cmdAllDel_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    QLabel* Label1 = nullptr;
    QListWidget* lstRgFileList = nullptr;
    QPushButton* cmdAllDel = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdAppend = nullptr;
    QLabel* lblFileNum = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    void CreateControls();
    // False when the list is full (the count must fit the settings' 16 bits).
    bool Append(const std::string& path);
    void ShowCount();

    std::vector<std::string> m_files;
};

} // namespace zeb
