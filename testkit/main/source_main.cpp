// The main of a test program built from several test files: `--source=FILE` runs only the tests
// written in FILE, so that each file stays a test of its own.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

// The filter naming every test written in `source`, or nothing when there is none.
std::string filter_of(const std::string &source) {
    std::string filter;
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo &test = *suite.GetTestInfo(t);
            if (source == test.file()) {
                filter += filter.empty() ? "" : ":";
                filter += std::string(test.test_suite_name()) + "." + test.name();
            }
        }
    }
    return filter;
}

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string source;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("--source=")) {
            std::fprintf(stderr, "Error: unknown argument %s (use --source=FILE or --gtest_*)\n", argv[i]);
            return 2;
        }
        source = arg.substr(std::string_view("--source=").size());
    }
    if (!source.empty()) {
        if (GTEST_FLAG_GET(filter) != "*") {
            std::fprintf(stderr, "Error: --source and --gtest_filter cannot be given together\n");
            return 2;
        }
        const std::string filter = filter_of(source);
        if (filter.empty()) {
            std::fprintf(stderr, "Error: no test of this program is written in %s\n", source.c_str());
            return 1;
        }
        GTEST_FLAG_SET(filter, filter);
    }
    return RUN_ALL_TESTS();
}
