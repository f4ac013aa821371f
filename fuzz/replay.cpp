// Runs a fuzz target over files instead of a fuzzer: every file named, and every regular file in a
// directory named, in name order. A crash or a sanitizer report ends the run; so does an input that
// takes longer than the target's time limit to run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

// Far above what any input of the corpora takes in the normal build; a hang shows as a failure.
constexpr auto time_limit = std::chrono::seconds(10);

std::vector<std::filesystem::path> inputs(const std::filesystem::path &path) {
    std::vector<std::filesystem::path> found;
    if (std::filesystem::is_directory(path)) {
        for (const auto &entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file()) {
                found.push_back(entry.path());
            }
        }
        std::ranges::sort(found);
    } else {
        found.push_back(path);
    }
    return found;
}

} // namespace

int main(int argc, char **argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto &path : inputs(argv[i])) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
            const auto started = std::chrono::steady_clock::now();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
            const auto took = std::chrono::steady_clock::now() - started;
            if (took > time_limit) {
                std::fprintf(stderr, "%s: took %.1f s\n", path.c_str(),
                             std::chrono::duration<double>(took).count());
                return 1;
            }
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    std::printf("%zu inputs replayed\n", count);
    return 0;
}
