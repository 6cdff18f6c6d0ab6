#pragma once

#include "platform/Services.h"

#include <string>

// Saved settings files (*.zeb): one named wallpaper configuration as CR LF text
// records, read and written by other builds of the program, so every byte counts.
namespace zeb {

inline constexpr const char* kSettingsMagic = "ZEB v1.5";
// An empty title is saved, and kept, as this.
inline constexpr const char* kUntitled = "（無題）";

inline constexpr const char* kLoadFailedText = "のロードに失敗しました！";
inline constexpr const char* kLoadFailedReason =
    "指定されたファイルはZEBのファイルでないかファイルが壊れています！";
inline constexpr const char* kLoadFailedTitle = "ロード失敗！";
inline constexpr int kLoadFailedStyle = MbOk | MbIconStop;

// Writes the wallpaper part of the model to path. With AutoBackUp 1 an existing file
// is first copied to the path with its last three characters replaced by "bak".
// Returns 1 on success, 0 on failure; never shows a message.
int WriteSettingsFile(const std::string& path);

// Reads path into the model. Returns 1 on success; on failure shows the load-failed
// message and returns 0, with the fields read before the fault already changed.
int ReadSettingsFile(const std::string& path);

// The backup name of a saved settings file: sky.zeb gives sky.bak.
std::string BackupPathFor(const std::string& path);

} // namespace zeb
