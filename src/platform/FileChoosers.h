#pragma once

#include "platform/PictureKinds.h"

#include <string>

// The program's Open and Save As file dialogs. A filter text is a list of pairs of
// display text and pattern, each element followed by one NUL.
namespace zeb {

using namespace std::string_literals;

inline const std::string kZebOpenFilter = "ZEB設定ﾌｧｲﾙ(*.ZEB)\0*.zeb\0"s;
inline const std::string kZebSaveFilter = kZebOpenFilter;
inline const std::string kSoundFileFilter = "WAVEﾌｧｲﾙ(*.WAV)\0*.wav\0全てのﾌｧｲﾙ(*.*)\0*.*\0"s;
// The picture kinds' own table (platform/PictureKinds.h) makes the pictures' filter.
inline const std::string kSlotPictureFilter = PictureFilter();
inline const std::string kRandomListFilter = kSlotPictureFilter;
// Where a pattern goes: every file the user may run. Programs on this host carry
// no name ending of their own, so "*.exe" would list none.
inline const std::string kExecutablesPattern = "<executables>";
inline const std::string kPaintProgramFilter =
    "ｱﾌﾟﾘｹｰｼｮﾝ(*.EXE)\0<executables>\0全てのﾌｧｲﾙ(*.*)\0*.*\0"s;

// Shows the dialog starting in initialDir and returns the full path chosen, or ""
// when cancelled or failed. A chosen file's folder becomes the current directory,
// so the next dialog of any caller starts there.
std::string ChooseOpenFile(const std::string& filter, const std::string& initialDir);
std::string ChooseSaveFile(const std::string& filter, const std::string& initialDir);

// The folder browser "ﾌｫﾙﾀﾞを選択してください": the chosen folder, or "" when cancelled.
// The path comes back as chosen; callers add the trailing '/'.
std::string ChooseFolder();

// The process's current directory with a trailing '/': what every caller passes as
// the initial folder.
std::string CurrentFolder();

} // namespace zeb
