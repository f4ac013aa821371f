// fighter-gen [DIR]: writes the shared fighter base and every fighter document under DIR (default:
// pose-gallery/characters), each replaced atomically.
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <string_view>
#include <system_error>

#include <fightergen/catalogue.hpp>
#include <keepsake/printable.hpp>
#include <keepsake/replace_file.hpp>

namespace {

// Turns the list from catalogue() into files on disk: each relative path is joined to the chosen
// root, its directory is made and the text replaces the file, after which the path is printed. The
// first failure ends the run with status 1, leaving the documents written before it in place.
constexpr std::string_view usage =
    "Usage: fighter-gen [DIR]\n"
    "Writes every fighter document under DIR (default: pose-gallery/characters)\n";

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 ||
        (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help"))) {
        // Requested help goes to stdout with status 0, surplus arguments to stderr with 1; fputs
        // needs the closing zero, present because the view spans a whole literal.
        std::fputs(usage.data(), argc > 2 ? stderr : stdout);
        return argc > 2 ? 1 : 0;
    }
    const std::filesystem::path root = argc == 2 ? argv[1] : "pose-gallery/characters";
    for (const auto &doc : fightergen::catalogue()) {
        const std::filesystem::path path = root / doc.path;
        std::error_code code;
        std::filesystem::create_directories(path.parent_path(), code);
        if (code) {
            fmt::print(stderr, "Error: cannot create {}: {}\n",
                       keepsake::printable(path.parent_path().string()), code.message());
            return 1;
        }
        if (!keepsake::replace_file(path, doc.text, ".tmp")) {
            fmt::print(stderr, "Error: cannot write {}\n", keepsake::printable(path.string()));
            return 1;
        }
        fmt::print("{}\n", keepsake::printable(path.string()));
    }
    return 0;
}
