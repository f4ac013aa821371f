/*
 * Reads and writes the body of a motif block. An unindented line adds a note, and an indented line
 * must be a curve that is applied to the note before it, so the order of lines carries meaning.
 * The first bad line ends the parse with an error that holds its number, counted from 1 within the
 * block.
 */
#include <tunesmith/track/multisong/motif.hpp>

#include <tunesmith/track/format/clips.hpp>
#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::multisong::motif {

std::string to_string(MotifBodyError error) {
    switch (error) {
    case MotifBodyError::NonCurveIndent:
        return "indented motif line must be a 'pitch'/'volume' curve";
    case MotifBodyError::CurveWithoutNote:
        return "indented curve without a preceding motif note";
    }
    return "indented motif line must be a 'pitch'/'volume' curve";
}

std::expected<Motif, sectdoc::ParseError> Motif::parse(std::span<const std::string> lines) {
    Motif motif;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t line = index + 1;
        const std::string &raw = lines[index];
        // Indentation has to be read from the raw line, since trimming removes it. A line of
        // nothing but spaces counts as indented here but is skipped below before that matters.
        const bool indented = !raw.empty() && (raw.front() == ' ' || raw.front() == '\t');
        const std::string_view text = format::trim(raw);
        if (text.empty()) {
            continue;
        }
        if (indented) {
            // The kind of line is checked before the presence of a note, so an indented line that
            // is no curve gets NonCurveIndent even at the top of the block.
            if (!format::is_note_curve_line(text)) {
                return std::unexpected(sectdoc::ParseError::section_at(line, MotifBodyError::NonCurveIndent));
            }
            // Without this check, back() would be called on an empty vector.
            if (motif.notes.empty()) {
                return std::unexpected(
                    sectdoc::ParseError::section_at(line, MotifBodyError::CurveWithoutNote));
            }
            if (auto applied = format::apply_note_curve(motif.notes.back(), text, line); !applied) {
                return std::unexpected(sectdoc::ParseError::section_at(line, std::move(applied.error())));
            }
            continue;
        }
        auto note = format::clips::parse_motif_note(text, line);
        if (!note) {
            return std::unexpected(sectdoc::ParseError::section_at(line, std::move(note.error())));
        }
        motif.notes.push_back(std::move(*note));
    }
    return motif;
}

void Motif::serialize(std::string &out) const {
    for (const auto &note : notes) {
        format::write_note(out, note, false);
    }
}

} // namespace tunesmith::track::multisong::motif
