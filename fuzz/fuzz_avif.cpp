// Feeds arbitrary bytes, as a AVIF file, to its loader alone.
#include "LoaderTarget.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::Initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Load(zeb::AvifFormat(), data, size);
}
