// Reading every member of a 117-member MFF archive in member order and in
// reverse order (each step back restarts the walk of lengths from the first
// member), beside reading the same bytes from one flat file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "multif.h"
#include "test_support.h"

namespace {

// Compares reading the members of an archive with reading the same bytes from a flat file,
// forwards and backwards. Data() writes both files once, on the first call, and records the sizes
// and offsets the flat readers need. The four benchmarks read into one shared buffer, and they
// call Data() before their loops so that writing the files is not timed.
constexpr int kMembers = 117;

struct Files {
    std::string archive, flat;
    std::vector<uint32_t> sizes, offsets;   // member sizes and their offsets in the flat file
};

const Files& Data() {
    static Files files = [] {
        pc::Config config;
        config.host_paths = true;
        testsupport::BootTestMachine(config);
        Files d;
        std::string dir = testsupport::FreshDir("mff-bench");
        d.archive = dir + "/bench.mff";
        d.flat = dir + "/bench.raw";
        MultiFile mf;
        mf.NewArchive(d.archive.c_str());
        FILE* flat = std::fopen(d.flat.c_str(), "wb");
        std::vector<uint8_t> work(13 * 256);
        uint32_t at = 0;
        for (int i = 0; i < kMembers; ++i) {
            // Sizes vary but are the same on every run, from 1500 to 31499 bytes: member 0 has
            // 1500, member 1 has 1500 + 7919 = 9419. They must stay below the 65535 bytes of
            // Buffer().
            uint32_t size = 1500 + uint32_t(i * 7919) % 30000;
            std::vector<uint8_t> bytes(size);
            for (uint32_t k = 0; k < size; ++k) bytes[k] = uint8_t(i + k * 31);
            FILEDAT fd;
            fd.Len = size;
            fd.Pnt = bytes.data();
            std::snprintf(fd.Nome, sizeof fd.Nome, "PIC%03d.PCX", i + 1);
            mf.AddFile(&fd, work.data());
            std::fwrite(bytes.data(), 1, size, flat);
            d.sizes.push_back(size);
            // Taken before at moves on, so it is the sum of the sizes of the members before this
            // one.
            d.offsets.push_back(at);
            at += size;
        }
        std::fclose(flat);
        return d;
    }();
    return files;
}

std::vector<uint8_t>& Buffer() {
    static std::vector<uint8_t> buf(65535);
    return buf;
}

void BM_ArchiveInOrder(benchmark::State& state) {
    const Files& d = Data();
    MultiFile mf(d.archive.c_str());
    // After SkipWithError the library does not run the timed loop, so no return is needed here.
    if (mf.VerifyArchive() != 1) state.SkipWithError("archive not valid");
    for (auto _ : state) {
        // Archive members are numbered from 1, while the vectors in Files count from 0.
        for (int i = 1; i <= kMembers; ++i) {
            if (mf.ReadFile(Buffer().data(), i) != 0) state.SkipWithError("read failed");
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}

void BM_ArchiveReverse(benchmark::State& state) {
    const Files& d = Data();
    MultiFile mf(d.archive.c_str());
    for (auto _ : state) {
        for (int i = kMembers; i >= 1; --i) {
            if (mf.ReadFile(Buffer().data(), i) != 0) state.SkipWithError("read failed");
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}

void BM_FlatFileInOrder(benchmark::State& state) {
    const Files& d = Data();
    FILE* f = std::fopen(d.flat.c_str(), "rb");
    for (auto _ : state) {
        // The file stays open between passes, so each pass has to go back to the start.
        std::fseek(f, 0, SEEK_SET);
        for (int i = 0; i < kMembers; ++i) std::fread(Buffer().data(), 1, d.sizes[size_t(i)], f);
        benchmark::ClobberMemory();
    }
    std::fclose(f);
    state.SetItemsProcessed(state.iterations() * kMembers);
}

void BM_FlatFileReverse(benchmark::State& state) {
    const Files& d = Data();
    FILE* f = std::fopen(d.flat.c_str(), "rb");
    for (auto _ : state) {
        for (int i = kMembers - 1; i >= 0; --i) {
            // Each read leaves the position after the member, so going backwards needs a seek
            // every time; the recorded offset makes it a direct one.
            std::fseek(f, long(d.offsets[size_t(i)]), SEEK_SET);
            std::fread(Buffer().data(), 1, d.sizes[size_t(i)], f);
        }
        benchmark::ClobberMemory();
    }
    std::fclose(f);
    state.SetItemsProcessed(state.iterations() * kMembers);
}

BENCHMARK(BM_ArchiveInOrder);
BENCHMARK(BM_FlatFileInOrder);
BENCHMARK(BM_ArchiveReverse);
BENCHMARK(BM_FlatFileReverse);

}  // namespace

BENCHMARK_MAIN();
