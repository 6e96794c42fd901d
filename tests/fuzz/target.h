// The libFuzzer side of every target: the machine is booted once per process
// in a folder of its own, then each input runs through one entry function; a
// failed check aborts, so that libFuzzer keeps the input as a crash.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "entries.h"

namespace fuzzentry {

// The folder comes under $TESSELLA_FUZZ_TMP (the fuzz script's), else /dev/shm
// or /tmp, and is removed when the process ends normally.
inline void BootForFuzzing() {
    static std::string dir;
    const char* base = std::getenv("TESSELLA_FUZZ_TMP");
    if (!base || !*base) base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tessella-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    dir = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    Boot(dir);
}

inline int RunInput(Entry entry, const uint8_t* data, size_t size) {
    std::string error = entry(data, size);
    if (!error.empty()) {
        std::fprintf(stderr, "check failed: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fuzzentry
