// track-info DOC…: lists the entries of track documents, or their errors with line numbers.
//
// Imports are looked up among the documents given on the command line by file name, the way the
// program finds its own named texts; any other import is skipped.
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <keepsake/printable.hpp>
#include <keepsake/read_capped.hpp>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/sound.hpp>
#include <tunesmith/track/format/clips.hpp>
#include <tunesmith/track/format/curves.hpp>
#include <tunesmith/track/format/effects.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

namespace {

namespace ms = tunesmith::track::multisong;
using tunesmith::track::format::format_number;

// One line of output: what the document or the command line brought in is shown with its control
// characters escaped, so nothing reaches the terminal raw.
template <class... Args> void say(std::FILE *to, fmt::format_string<Args...> format, Args &&...args) {
    // The whole text is formatted first and escaped as one piece, so a value from a document
    // cannot slip past the escaping whichever argument it came in.
    std::string text = fmt::format(format, std::forward<Args>(args)...);
    // The closing line break belongs to the format, not to the document. It is taken off before
    // the escaping and put back afterwards, otherwise it would be escaped too. Breaks further
    // inside the text stay in and are escaped.
    const bool line = !text.empty() && text.back() == '\n';
    if (line) {
        text.pop_back();
    }
    fmt::print(to, "{}{}", keepsake::printable(text), line ? "\n" : "");
}

// The note brings its own leading blank, so callers set it right behind the name and an entry
// without an origin leaves no gap.
std::string origin_note(const std::optional<std::filesystem::path> &origin) {
    return origin ? fmt::format(" (from {})", origin->string()) : std::string();
}

// A tempo parameter takes precedence over the fixed tempo. Otherwise end_ratio is a factor on the
// starting tempo: 120 bpm with a ratio of 1.5 prints "tempo 120 to 180 bpm", and a ratio of
// exactly 1 prints the single value.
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
    // A song without a length is a valid case and prints as "open", so the optional must be tested
    // before it is read.
    const std::string length = song.length ? fmt::format("{} beats", format_number(*song.length)) : "open";
    say(stdout, "  song {}{}: {}, {}/{}, length {}\n", entry.name, origin_note(entry.origin),
        tempo_text(song), song.beats_per_bar, song.beat_unit, length);
    if (song.seed) {
        say(stdout, "    seed {}\n", *song.seed);
    }
    for (const auto &[name, value] : song.params) {
        say(stdout, "    param {} = {}\n", name, format_number(value));
    }
    for (const auto &layer : song.layers) {
        say(stdout, "    layer '{}'\n", layer);
    }
    for (const auto &marker : song.markers) {
        say(stdout, "    marker {} at beat {}\n", marker.name, format_number(marker.beat));
    }
    // The clauses follow the target with no blank in the format, so any separator has to come from
    // append_jump_clauses. The string is made anew for each jump because the helper appends to it.
    for (const auto &jump : song.jumps) {
        std::string clauses;
        ms::append_jump_clauses(clauses, jump);
        say(stdout, "    jump {}{}\n", jump.target, clauses);
    }
    for (const auto &jump : song.jump_ats) {
        std::string clauses;
        ms::append_jump_clauses(clauses, jump);
        say(stdout, "    jump-at {} {}{}\n", ms::to_string(jump.position), jump.target, clauses);
    }
}

void print_tuning(const sectdoc::Named<tunesmith::song::Tuning> &entry) {
    // The steps become strings before they are joined, so that they pass through format_number
    // like the other numbers here; joining the floats directly would use fmt's own float format.
    std::vector<std::string> steps;
    for (const float step : entry.value.steps) {
        steps.push_back(format_number(step));
    }
    say(stdout, "  tuning {}{}: {} steps, period {}: {}\n", entry.name, origin_note(entry.origin),
        steps.size(), format_number(entry.value.period), fmt::join(steps, " "));
}

// Takes off all closing line breaks, not just one. The test for empty comes first because back()
// on an empty string is undefined, and a text of nothing but breaks comes back empty.
std::string trimmed_line(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

void print_layer(const sectdoc::Named<tunesmith::song::note::Layer> &entry) {
    namespace tf = tunesmith::track::format;
    const auto &layer = entry.value;
    // With a volume binding the layer's own volume is left out of the listing, and the parameter
    // and its scale are shown in its place.
    const std::string gain = layer.volume_binding
                                 ? fmt::format("volume param {} x {}", layer.volume_binding->param,
                                               format_number(layer.volume_binding->scale))
                                 : fmt::format("volume {}", format_number(layer.volume));
    say(stdout, "  layer {}{}: {} notes, {} motif and {} subtrack placements, {}, pan {}, root {} Hz\n",
        entry.name, origin_note(entry.origin), layer.notes.size(), layer.motifs.size(),
        layer.subtracks.size(), gain, format_number(layer.pan), format_number(layer.root));
    if (layer.mute || layer.solo) {
        say(stdout, "    {}{}\n", layer.mute ? "muted " : "", layer.solo ? "solo" : "");
    }
    if (layer.loop_length) {
        say(stdout, "    loop {} beats, repeats from beat {}\n", format_number(*layer.loop_length),
            format_number(layer.loop_skip));
    }
    if (layer.tuning) {
        say(stdout, "    tuning '{}'\n", *layer.tuning);
    }
    for (const auto &effect : layer.effects) {
        say(stdout, "    effect {}\n", tf::write_effect(effect));
    }
    for (const auto &note : layer.notes) {
        std::string text;
        // One note can be written as several lines. The first is printed behind "note ", the later
        // ones are indented instead, and trim removes the indentation the writer gave them so that
        // the columns here decide the layout.
        tf::write_note(text, note, true);
        std::size_t start = 0;
        bool first = true;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            say(stdout, "    {}{}\n", first ? "note " : "  ", tunesmith::track::format::trim(line));
            first = false;
            start = end + 1;
        }
    }
    for (const auto &placement : layer.motifs) {
        std::string text;
        tf::write_motif_instance(text, placement);
        // Only the first line of the written placement is shown; what it overrides is summed up as
        // a count below. If the text has no line break, find returns npos and substr keeps the
        // whole text.
        say(stdout, "    {}\n", trimmed_line(text.substr(0, text.find('\n'))));
        if (!placement.overrides.empty() || placement.trim) {
            say(stdout, "      {} overrides{}\n", placement.overrides.size(),
                placement.trim ? ", trimmed" : "");
        }
    }
    // Subtrack placements are listed the same way as motifs: first line only, then a count line if
    // there are overrides or a trim. A change to one loop's layout belongs in the other as well.
    for (const auto &placement : layer.subtracks) {
        std::string text;
        tf::write_subtrack_instance(text, placement);
        say(stdout, "    {}\n", trimmed_line(text.substr(0, text.find('\n'))));
        if (!placement.overrides.empty() || placement.trim) {
            say(stdout, "      {} overrides{}\n", placement.overrides.size(),
                placement.trim ? ", trimmed" : "");
        }
    }
}

std::string stage_text(const tunesmith::song::sound::EnvelopeStage &stage) {
    return fmt::format("{} s {}", format_number(stage.seconds),
                       tunesmith::track::format::sounds::curve_word(stage.curve));
}

void print_sound(const sectdoc::Named<tunesmith::song::sound::Sound> &entry) {
    const auto &sound = entry.value;
    say(stdout, "  sound {}{}: {} harmonics, {} sample zones, volume {}\n", entry.name,
        origin_note(entry.origin), sound.harmonics.size(), sound.samples.size(), format_number(sound.volume));
    for (const auto &h : sound.harmonics) {
        // The duty is printed only when it is above zero, so a harmonic that leaves it at 0 ends
        // with its weight.
        say(stdout, "    harmonic {} x{} weight {}{}\n", h.wave, format_number(h.multiplier),
            format_number(h.weight),
            h.duty > 0.0f ? fmt::format(" duty {}", format_number(h.duty)) : std::string());
    }
    for (const auto &zone : sound.samples) {
        // A zone that covers every pitch is shown without a range; any other gets its low and high
        // bounds.
        say(stdout, "    sample '{}'{}\n", zone.file,
            zone.covers_all()
                ? std::string()
                : fmt::format(" for pitches {}..{}", format_number(zone.low), format_number(zone.high)));
    }
    say(stdout, "    envelope attack {}, decay {}, release {}, sustain {}\n", stage_text(sound.attack),
        stage_text(sound.decay), stage_text(sound.release), format_number(sound.sustain));
    // The remark matches track-render, whose render_sound refuses any sound with a voice preset
    // before it looks at harmonics or samples.
    if (!sound.voice_preset.empty()) {
        say(stdout, "    voice preset '{}' (cannot be rendered)\n", sound.voice_preset);
    }
}

// The lookup passed to the import resolution. It keeps only a pointer to the texts, so the map
// must outlive it; load builds it on the stack around a map that main owns.
struct NamedSources {
    const std::map<std::string, std::string> *texts;
    std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
        // Only the last part of the import's path counts: "lib/a.track" and "a.track" both find
        // the document given as a.track, whatever directory it was read from. The result is a
        // copy, so the map keeps its text for later documents.
        const auto found = texts->find(path.filename().string());
        return found == texts->end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

// Parses, resolves imports, then runs the two checks, in that order, so the checks see the
// document with its imports resolved. The first step that fails ends the work, and its error comes
// back as text for main to print.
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
    // Status 2 is kept for a call without documents; a document that cannot be read or loaded
    // gives 1.
    if (argc < 2) {
        say(stderr, "usage: track-info DOC...\n");
        return 2;
    }
    std::vector<std::filesystem::path> paths(argv + 1, argv + argc);
    std::map<std::string, std::string> texts;
    int status = 0;
    // All texts are read before any document is parsed, so a document can import one that stands
    // later on the command line. A file that cannot be read is reported and the rest go on.
    for (const auto &path : paths) {
        if (auto text = keepsake::read_capped(path, keepsake::max_document_bytes)) {
            texts.try_emplace(path.filename().string(), std::move(*text));
        } else {
            say(stderr, "Error: {}\n", to_string(text.error(), path));
            status = 1;
        }
    }
    for (const auto &path : paths) {
        const auto text = texts.find(path.filename().string());
        // No text under this name means that reading failed, and the error has already been
        // printed and counted in the status.
        if (text == texts.end()) {
            continue;
        }
        // The text is lent, not moved out of the map, because another document on the command line
        // may still import it.
        auto document = load(text->second, texts);
        if (!document) {
            say(stderr, "Error: {}: {}\n", path.string(), document.error());
            // The status stays 1 from here on, even if the remaining documents load, so a script
            // sees that at least one failed.
            status = 1;
            continue;
        }
        say(stdout, "{}\n", path.string());
        if (document->meta.title) {
            say(stdout, "  title {}\n", *document->meta.title);
        }
        // The listing is grouped by kind in a fixed order, not in the order of the document's
        // sections.
        const auto &s = document->sections;
        for (const auto &song : s.songs.items) {
            print_song(song);
        }
        for (const auto &layer : s.layers.items) {
            print_layer(layer);
        }
        for (const auto &sound : s.sounds.items) {
            print_sound(sound);
        }
        for (const auto &tuning : s.tunings.items) {
            print_tuning(tuning);
        }
        for (const auto &wave : s.waves.items) {
            say(stdout, "  wave {}{}: {} points\n", wave.name, origin_note(wave.origin),
                wave.value.points.size());
        }
        for (const auto &track : s.subtitles.items) {
            say(stdout, "  subtitles {}{}: {} texts\n", track.name, origin_note(track.origin),
                track.value.subtitles.size());
        }
        for (const auto &motif : s.motifs.items) {
            say(stdout, "  motif {}{}: {} notes\n", motif.name, origin_note(motif.origin),
                motif.value.notes.size());
        }
        for (const auto &snapshot : s.snapshots.items) {
            say(stdout, "  snapshot {}{}: {} values\n", snapshot.name, origin_note(snapshot.origin),
                snapshot.value.values.size());
        }
        for (const auto &reverb : s.reverb_presets.items) {
            const auto &r = reverb.value;
            say(stdout, "  reverb {}{}: room {}, decay {}, mix {}, predelay {} s\n", reverb.name,
                origin_note(reverb.origin), format_number(r.room_size), format_number(r.decay),
                format_number(r.mix), format_number(r.predelay));
        }
        for (const auto &unknown : document->unknown) {
            // The Imports section can turn up among the unknown ones, but load has already dealt
            // with the imports, so calling it unread would mislead.
            if (unknown.name != "Imports") {
                say(stdout, "  unread section '{}'\n", unknown.name);
            }
        }
    }
    return status;
}
