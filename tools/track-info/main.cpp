// track-info DOC…: lists the entries of track documents, or their errors with line numbers.
//
// Imports are looked up among the documents given on the command line by file name, the way the
// program finds its own named texts; any other import is skipped.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

namespace {

namespace ms = tunesmith::track::multisong;
using tunesmith::track::format::format_number;

std::optional<std::string> read_file(const std::filesystem::path &path, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "read failed";
        return std::nullopt;
    }
    return text.str();
}

std::string origin_note(const std::optional<std::filesystem::path> &origin) {
    return origin ? fmt::format(" (from {})", origin->string()) : std::string();
}

std::string tempo_text(const ms::Song &song) {
    if (song.tempo_param) {
        return fmt::format("tempo param {} x {}", song.tempo_param->name,
                           format_number(song.tempo_param->scale));
    }
    if (song.end_ratio != 1.0f) {
        return fmt::format("tempo {} to {} bpm", format_number(song.bpm),
                           format_number(song.bpm * song.end_ratio));
    }
    return fmt::format("tempo {} bpm", format_number(song.bpm));
}

void print_song(const sectdoc::Named<ms::Song> &entry) {
    const ms::Song &song = entry.value;
    const std::string length = song.length ? fmt::format("{} beats", format_number(*song.length)) : "open";
    fmt::print("  song {}{}: {}, {}/{}, length {}\n", entry.name, origin_note(entry.origin), tempo_text(song),
               song.beats_per_bar, song.beat_unit, length);
    if (song.seed) {
        fmt::print("    seed {}\n", *song.seed);
    }
    for (const auto &[name, value] : song.params) {
        fmt::print("    param {} = {}\n", name, format_number(value));
    }
    for (const auto &layer : song.layers) {
        fmt::print("    layer '{}'\n", layer);
    }
    for (const auto &marker : song.markers) {
        fmt::print("    marker {} at beat {}\n", marker.name, format_number(marker.beat));
    }
    for (const auto &jump : song.jumps) {
        std::string clauses;
        ms::append_jump_clauses(clauses, jump);
        fmt::print("    jump {}{}\n", jump.target, clauses);
    }
    for (const auto &jump : song.jump_ats) {
        std::string clauses;
        ms::append_jump_clauses(clauses, jump);
        fmt::print("    jump-at {} {}{}\n", ms::to_string(jump.position), jump.target, clauses);
    }
}

void print_tuning(const sectdoc::Named<tunesmith::song::Tuning> &entry) {
    std::vector<std::string> steps;
    for (const float step : entry.value.steps) {
        steps.push_back(format_number(step));
    }
    fmt::print("  tuning {}{}: {} steps, period {}: {}\n", entry.name, origin_note(entry.origin),
               steps.size(), format_number(entry.value.period), fmt::join(steps, " "));
}

template <class List> void print_names(std::string_view kind, const List &list) {
    for (const auto &item : list.items) {
        fmt::print("  {} {}{}\n", kind, item.name, origin_note(item.origin));
    }
}

struct NamedSources {
    const std::map<std::string, std::string> *texts;
    std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
        const auto found = texts->find(path.filename().string());
        return found == texts->end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

std::expected<ms::TrackDocument, std::string> load(const std::string &text,
                                                   const std::map<std::string, std::string> &texts) {
    auto document = ms::parse_track_document(text);
    if (!document) {
        return std::unexpected(sectdoc::to_string(document.error()));
    }
    NamedSources sources{&texts};
    if (auto resolved = document->resolve_imports_with_strictness(std::nullopt, false, false, sources);
        !resolved) {
        return std::unexpected(sectdoc::to_string(resolved.error()));
    }
    if (auto checked = ms::check_meta_directives(*document); !checked) {
        return std::unexpected(sectdoc::to_string(checked.error()));
    }
    if (auto checked = ms::check_section_preambles(*document); !checked) {
        return std::unexpected(sectdoc::to_string(checked.error()));
    }
    return std::move(*document);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fmt::print(stderr, "usage: track-info DOC...\n");
        return 2;
    }
    std::vector<std::filesystem::path> paths(argv + 1, argv + argc);
    std::map<std::string, std::string> texts;
    int status = 0;
    for (const auto &path : paths) {
        std::string error;
        if (auto text = read_file(path, error)) {
            texts.try_emplace(path.filename().string(), std::move(*text));
        } else {
            fmt::print(stderr, "Error: {}: cannot read: {}\n", path.string(), error);
            status = 1;
        }
    }
    for (const auto &path : paths) {
        const auto text = texts.find(path.filename().string());
        if (text == texts.end()) {
            continue;
        }
        auto document = load(text->second, texts);
        if (!document) {
            fmt::print(stderr, "Error: {}: {}\n", path.string(), document.error());
            status = 1;
            continue;
        }
        fmt::print("{}\n", path.string());
        if (document->meta.title) {
            fmt::print("  title {}\n", *document->meta.title);
        }
        const auto &s = document->sections;
        for (const auto &song : s.songs.items) {
            print_song(song);
        }
        print_names("layer", s.layers);
        print_names("sound", s.sounds);
        for (const auto &tuning : s.tunings.items) {
            print_tuning(tuning);
        }
        print_names("wave", s.waves);
        print_names("subtitles", s.subtitles);
        print_names("motif", s.motifs);
        print_names("snapshot", s.snapshots);
        print_names("reverb", s.reverb_presets);
        for (const auto &unknown : document->unknown) {
            if (unknown.name != "Imports") {
                fmt::print("  unread section '{}'\n", unknown.name);
            }
        }
    }
    return status;
}
