/*
 * Small entry points over the document types: parsing a track document, writing its sections to a
 * string, and finding the song a jump leads to, null if there is none.
 */
#include <tunesmith/track/multisong/track_sections.hpp>

namespace tunesmith::track::multisong {

std::expected<TrackDocument, sectdoc::ParseError> parse_track_document(std::string_view text) {
    return TrackDocument::parse_with(text, false);
}

std::string serialize(const TrackSections &sections) {
    std::string out;
    sections.serialize(out);
    return out;
}

const Song *resolve_jump(const TrackSections &sections, const Jump &jump) {
    return sections.songs.get(jump.target);
}

} // namespace tunesmith::track::multisong
