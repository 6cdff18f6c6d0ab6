// Scans one folder the way the random rotation does at every change.
//   folder-scan-bench FOLDER           one scan, prints the count (for hyperfine)
//   folder-scan-bench FOLDER REPEATS   repeated rescans into the same list, prints the
//                                      mean time per scan
#include "engine/FolderScan.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [REPEATS]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 1;
    std::vector<std::string> list;
    int count = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        count = zeb::ScanPictureFolder(folder, list);
    const auto spent = std::chrono::steady_clock::now() - start;
    if (repeats > 1)
        std::printf("%d pictures, %.3f ms per scan over %d scans\n", count,
                    std::chrono::duration<double, std::milli>(spent).count() / repeats, repeats);
    else
        std::printf("%d\n", count);
    return 0;
}
