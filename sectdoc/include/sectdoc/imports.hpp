#pragma once
// Imports of sectioned documents: "@import path [as Alias] [refresh]" preamble lines and the lines of
// a top-level "Imports" block, path resolution, cache keys and the sources that answer import texts.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>

namespace sectdoc::imports {

struct Import {
    std::string path; // as written (one word)
    std::optional<std::string> alias;
    bool refresh = false;

    bool operator==(const Import &) const = default;
};

// The error of one "Imports" block line (the line trimmed) or of the block's shape.
class ImportsError {
public:
    struct UnknownToken {
        std::string token;
        std::string line;
    };
    struct MissingAlias {
        std::string line;
    };
    struct Repeated {
        std::string token;
        std::string line;
    };
    struct Block {
        std::string name;
    };
    using Kind = std::variant<UnknownToken, MissingAlias, Repeated, Block>;

    explicit ImportsError(Kind kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

std::string to_string(const ImportsError &error);

// The preamble form; never fails, unknown words are ignored.
std::vector<Import> parse_imports(std::span<const std::string> preamble);

// One "Imports" block line: nothing for a blank line, else the import or its error.
std::expected<std::optional<Import>, ImportsError> parse_section_line(std::string_view line);

// The lines of an "Imports" block; an error is `SectionAt` at first_line plus the line's index.
std::expected<std::vector<Import>, ParseError> parse_imports_section(std::span<const std::string> lines,
                                                                     std::size_t first_line);

// The reader's check of an "Imports" block: no sub-blocks, every line an import line.
std::expected<void, ParseError> check_imports_section(std::span<const std::string> lines,
                                                      std::size_t first_line,
                                                      std::optional<std::size_t> first_subheader_line,
                                                      std::span<const Instance> children);

// The imports of a read document: preamble lines first, then every "Imports" block in order.
std::vector<Import> imports_of(std::span<const std::string> preamble,
                               std::span<const UnknownSection> unknown);

// A ":" before the first "/" (a scheme such as "std:", a URL, a drive letter).
bool has_scheme(std::string_view path);
bool is_url(std::string_view text);

// The path of an import relative to the importing document's directory or URL; never normalised.
std::filesystem::path resolve_import_path(const std::optional<std::filesystem::path> &base,
                                          std::string_view path);

// The key that makes a file load once per resolution: a URL as written, else the canonical path
// (or the path as given when it cannot be canonicalised).
std::filesystem::path cache_key(const std::filesystem::path &resolved);

// The base for the imports of a resolved import: its parent (for a URL, the text before the last
// "/"); none when it has no parent.
std::optional<std::filesystem::path> import_base(const std::filesystem::path &resolved);

struct PathHash {
    std::size_t operator()(const std::filesystem::path &path) const {
        return std::filesystem::hash_value(path);
    }
};
using Visited = std::unordered_set<std::filesystem::path, PathHash>;

// A source loader: given a resolved path and the refresh flag, the whole text of the document or
// nothing. Nothing makes the import a silent no-op.
template <class L>
concept SourceLoader = requires(L &loader, const std::filesystem::path &path, bool refresh) {
    { loader(path, refresh) } -> std::convertible_to<std::optional<std::string>>;
};

// Reads regular files of at most `max_bytes`; nothing for a URL, a larger file or a file that cannot be
// read. Ignores the refresh flag.
class FileSource {
public:
    static constexpr std::uintmax_t max_bytes = std::uintmax_t{16} << 20;

    std::optional<std::string> operator()(const std::filesystem::path &path, bool refresh) const;
};

// Texts held in memory, keyed by the resolved path as text. Ignores the refresh flag; counts the
// requests per path so that tests can check each file is asked once.
class MemorySource {
public:
    MemorySource() = default;
    MemorySource(std::initializer_list<std::pair<const std::string, std::string>> texts) : texts_(texts) {}

    void add(std::string path, std::string text) {
        texts_.insert_or_assign(std::move(path), std::move(text));
    }
    std::optional<std::string> operator()(const std::filesystem::path &path, bool refresh);

    // Requested paths in request order, with the refresh flag of each request.
    const std::vector<std::pair<std::string, bool>> &requests() const { return requests_; }

private:
    std::map<std::string, std::string, std::less<>> texts_;
    std::vector<std::pair<std::string, bool>> requests_;
};

} // namespace sectdoc::imports

template <> struct fmt::formatter<sectdoc::imports::ImportsError> : fmt::formatter<std::string_view> {
    auto format(const sectdoc::imports::ImportsError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(sectdoc::imports::to_string(e), ctx);
    }
};
