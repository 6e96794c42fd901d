// Fuzz target: .puz crosswords (cdf import).
#include "target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzentry::BootForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzentry::RunInput(&fuzzentry::Puz, data, size);
}
