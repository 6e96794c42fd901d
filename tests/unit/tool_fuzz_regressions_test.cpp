// The fuzz corpus as regression tests: every seed and every input that once
// failed a fuzz target goes through the same entry function, in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

// The unit-test rule builds one source file per test: the entry functions are
// compiled into this test from their own file.
#include "../fuzz/entries.cpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const std::string& group, const std::string& kind) {
    std::vector<fs::path> files;
    fs::path dir = fs::path(TESSELLA_SOURCE_DIR) / "tests" / "fuzz" / group / kind;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzCorpus : public ::testing::TestWithParam<fuzzentry::Kind> {
protected:
    void SetUp() override { fuzzentry::Boot(testsupport::FreshDir(std::string("fuzz-") + GetParam().name)); }

    void RunAll(const std::vector<fs::path>& files) {
        for (const fs::path& file : files) {
            std::string bytes = testsupport::ReadHostFile(file.string());
            std::string error = GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            EXPECT_EQ(error, "") << file;
        }
    }
};

TEST_P(FuzzCorpus, SeedsPass) {
    std::vector<fs::path> seeds = Inputs("seeds", GetParam().name);
    ASSERT_FALSE(seeds.empty()) << "no seeds for " << GetParam().name;
    RunAll(seeds);
}

TEST_P(FuzzCorpus, RegressionsPass) { RunAll(Inputs("regressions", GetParam().name)); }

INSTANTIATE_TEST_SUITE_P(Kinds, FuzzCorpus, ::testing::ValuesIn(fuzzentry::Kinds()),
                         [](const ::testing::TestParamInfo<fuzzentry::Kind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
