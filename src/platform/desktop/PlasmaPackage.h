#pragma once

#include <string>

// Plasma's wallpaper package, the one way Plasma 5.27 and 6 hold a picture for each
// colour style and switch between them by themselves: a folder that the image
// wallpaper takes in place of a picture (Image=file:///.../folder/), holding
//   metadata.json
//   contents/images/<W>x<H>.bmp        the light style's picture
//   contents/images_dark/<W>x<H>.bmp   the dark style's
// Plasma chooses among a folder's pictures by the size in their names, and skips a
// picture whose name carries none. It reloads only when the setting changes, so
// every change gets a folder under a new name.
namespace zeb {

// A package's folder name never given before: `prefix`, 16 random hex digits, ".package".
std::string FreshPackageName(const std::string& prefix);

// Whether `name` is one of the packages (or a half-written one) under `prefix`.
bool IsPackageName(const std::string& name, const std::string& prefix);

// Writes the package `name` in the open folder `folder` from two Windows bitmaps,
// whole or not at all: it is put together under a passing name and renamed into
// place. The pictures are hard links of `file` and `darkFile` where the file system
// allows, copies elsewhere. Nothing is written through a symbolic link. False, with
// `why`, when it could not be written; then nothing of it is left.
bool WritePlasmaPackage(int folder, const std::string& name, const std::string& file,
                        const std::string& darkFile, std::string& why);

// Removes `name` from the open folder `folder`: a file, or a package with what is
// in it. No symbolic link in it is followed, whatever was put there since.
void RemovePackageOrCopy(int folder, const std::string& name);

} // namespace zeb
