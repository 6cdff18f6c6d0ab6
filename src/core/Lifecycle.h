#pragma once

#include "platform/Services.h"

namespace zeb {

// Refusals shown by Main before anything is read or written.
inline constexpr const char* kTwoInstancesText = "Zebrineは２つ同時に起動できません！";
inline constexpr const char* kTwoInstancesTitle = "二重起動禁止！";
inline constexpr const char* kWindowsNtText = "ZebrineはWindowsNTでは動作しません！";
inline constexpr const char* kWindowsNtTitle = "WindoesNTは動作不可！";
inline constexpr int kRefusalStyle = MbOk | MbIconStop;

inline constexpr const char* kConfirmExitText = "終了します。よろしいですか？";
inline constexpr const char* kConfirmExitTitle = "終了";
inline constexpr int kConfirmExitStyle = MbYesNo | MbIconQuestion;

// 1 unless the host reports Windows NT; a host that cannot tell lets the program run.
int IsNotWindowsNT();

// Asks whether to end the program; true only when the user answers Yes.
bool ConfirmExit();

// The last step of the main window's unload: saves the settings, releases the help
// viewer and starts the exit sound of the current time band without waiting.
void ShutdownProgram();

} // namespace zeb
