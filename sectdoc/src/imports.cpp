/*
 * Turns import lines into records, and turns their paths into locations and texts. The preamble
 * reader is lenient, while the '# Imports' reader stops at the first bad line and names its place
 * in the document. imports_of joins both into one list and drops bad section lines silently, so
 * their errors show only through the checking functions. resolve_import_path places a written path
 * against a base, and import_base derives the next base from the result. FileSource and
 * MemorySource fetch the text, or nullopt.
 */
#include <sectdoc/imports.hpp>

#include <sectline/text.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

namespace sectdoc::imports {

namespace {

// Joins several lambdas into one callable for std::visit; without the using declaration their call
// operators would be ambiguous.
template <class... F> struct Overloaded : F... { using F::operator()...; };

// The closing space is part of the match, so '@imports x' is passed over.
constexpr std::string_view import_prefix = "@import ";

} // namespace

std::string to_string(const ImportsError &error) {
    return std::visit(
        Overloaded{
            [](const ImportsError::UnknownToken &e) {
                return fmt::format("unknown token '{}' in import line '{}'", e.token, e.line);
            },
            [](const ImportsError::MissingAlias &e) {
                return fmt::format("'as' needs an alias after it in import line '{}'", e.line);
            },
            [](const ImportsError::Repeated &e) {
                return fmt::format("'{}' given twice in import line '{}'", e.token, e.line);
            },
            [](const ImportsError::Block &e) {
                return fmt::format(
                    "'# Imports' takes no '## {}' block, only 'path [as Alias] [refresh]' lines", e.name);
            },
        },
        error.kind());
}

// Unknown words are skipped and a later alias replaces an earlier one. The raw line is matched, so
// an indented '@import' is not read.
std::vector<Import> parse_imports(std::span<const std::string> preamble) {
    std::vector<Import> imports;
    for (const auto &line : preamble) {
        if (!std::string_view(line).starts_with(import_prefix)) {
            continue;
        }
        auto words = sectline::split_words(std::string_view(line).substr(import_prefix.size()));
        if (words.empty()) {
            continue;
        }
        Import import{std::string(words[0]), std::nullopt, false};
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i] == "as") {
                // The word after 'as' is taken whatever it is: 'a.kit as refresh' sets an alias,
                // not the flag. A closing 'as' clears the alias, so 'a.kit as b as' ends with
                // none.
                if (i + 1 < words.size()) {
                    import.alias = std::string(words[++i]);
                } else {
                    import.alias.reset();
                }
            } else if (words[i] == "refresh") {
                import.refresh = true;
            }
        }
        imports.push_back(std::move(import));
    }
    return imports;
}

// Has three outcomes: an error, nullopt for a blank line, or an import. Callers must test both
// levels.
std::expected<std::optional<Import>, ImportsError> parse_section_line(std::string_view raw) {
    std::string_view line = sectline::trim(raw);
    auto words = sectline::split_words(line);
    if (words.empty()) {
        return std::nullopt;
    }
    auto fail = [&](ImportsError::Kind kind) { return std::unexpected(ImportsError(std::move(kind))); };
    Import import{std::string(words[0]), std::nullopt, false};
    bool refresh_given = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "as") {
            // Tested before the missing word, so 'x as a as' is reported as a repeat.
            if (import.alias) {
                return fail(ImportsError::Repeated{"as", std::string(line)});
            }
            if (i + 1 >= words.size()) {
                return fail(ImportsError::MissingAlias{std::string(line)});
            }
            import.alias = std::string(words[++i]);
        } else if (words[i] == "refresh") {
            if (refresh_given) {
                return fail(ImportsError::Repeated{"refresh", std::string(line)});
            }
            refresh_given = true;
            import.refresh = true;
        } else {
            return fail(ImportsError::UnknownToken{std::string(words[i]), std::string(line)});
        }
    }
    return import;
}

std::expected<std::vector<Import>, ParseError> parse_imports_section(std::span<const std::string> lines,
                                                                     std::size_t first_line) {
    std::vector<Import> imports;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto read = parse_section_line(lines[i]);
        if (!read) {
            return std::unexpected(ParseError::section_at(first_line + i, std::move(read.error())));
        }
        if (*read) {
            imports.push_back(std::move(**read));
        }
    }
    return imports;
}

// Validates only and discards the parsed imports. Sub-blocks are tested first, so a '##' block
// hides a bad line above it.
std::expected<void, ParseError> check_imports_section(std::span<const std::string> lines,
                                                      std::size_t first_line,
                                                      std::optional<std::size_t> first_subheader_line,
                                                      std::span<const Instance> children) {
    if (!children.empty()) {
        return std::unexpected(ParseError::from_section_maybe_at(
            first_subheader_line, ImportsError(ImportsError::Block{children.front().name})));
    }
    auto read = parse_imports_section(lines, first_line);
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    return {};
}

// Preamble imports come first, then section lines in the order of the unknown blocks; duplicates
// are kept.
std::vector<Import> imports_of(std::span<const std::string> preamble,
                               std::span<const UnknownSection> unknown) {
    std::vector<Import> imports = parse_imports(preamble);
    for (const auto &section : unknown) {
        if (section.name != "Imports") {
            continue;
        }
        for (const auto &line : section.lines) {
            auto read = parse_section_line(line);
            if (read && *read) {
                imports.push_back(std::move(**read));
            }
        }
    }
    return imports;
}

// Needs a colon before the first slash: 'lib:kit' and 'C:/x' qualify, 'a/b:c' does not.
bool has_scheme(std::string_view path) {
    return path.substr(0, path.find('/')).find(':') != std::string_view::npos;
}

bool is_url(std::string_view text) {
    return text.find("://") != std::string_view::npos;
}

std::filesystem::path resolve_import_path(const std::optional<std::filesystem::path> &base,
                                          std::string_view path) {
    std::filesystem::path written(path);
    if (has_scheme(path) || written.is_absolute() || !base) {
        return written;
    }
    std::string base_text = base->string();
    if (is_url(base_text)) {
        // Joined as text to keep '/' as the separator on every platform. Stripping first leaves
        // one slash at the joint: 'kits//' and 'a.kit' give 'kits/a.kit'.
        while (base_text.ends_with('/')) {
            base_text.pop_back();
        }
        return std::filesystem::path(base_text + "/" + std::string(path));
    }
    return *base / written;
}

std::filesystem::path cache_key(const std::filesystem::path &resolved) {
    if (is_url(resolved.string())) {
        return resolved;
    }
    // canonical needs an existing file; links and '..' are then resolved, so two spellings of one
    // file share a key. On failure the path as given is the key.
    std::error_code error;
    auto canonical = std::filesystem::canonical(resolved, error);
    if (error) {
        return resolved;
    }
    return canonical;
}

std::optional<std::filesystem::path> import_base(const std::filesystem::path &resolved) {
    std::string text = resolved.string();
    if (is_url(text)) {
        std::size_t slash = text.rfind('/');
        return std::filesystem::path(text.substr(0, slash));
    }
    // A bare file name yields nullopt, which makes resolve_import_path leave relative paths as
    // written.
    if (!resolved.has_parent_path()) {
        return std::nullopt;
    }
    return resolved.parent_path();
}

std::optional<std::string> FileSource::operator()(const std::filesystem::path &path, bool) const {
    if (is_url(path.string())) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > max_bytes) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // One byte past the size is asked for: a file that grew since is refused, not read on without end.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early sets failbit, which is normal here, so only badbit counts. With size
    // 10, 11 bytes are asked for: 10 is normal, 11 means growth, and 7 after a shrink is accepted
    // and trimmed below.
    if (file.bad() || static_cast<std::uintmax_t>(file.gcount()) > size) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

std::optional<std::string> MemorySource::operator()(const std::filesystem::path &path, bool refresh) {
    // Logged before the lookup, so misses are recorded too.
    requests_.emplace_back(path.string(), refresh);
    auto found = texts_.find(path.string());
    if (found == texts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace sectdoc::imports
