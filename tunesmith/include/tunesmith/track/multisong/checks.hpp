#pragma once

#include <expected>

#include <sectdoc/parse_error.hpp>

#include <tunesmith/track/multisong/track_sections.hpp>

// The document-level checks, run once a document and all its imports are merged.
namespace tunesmith::track::multisong {

// Every "@" line of the preamble must be an "@import".
std::expected<void, sectdoc::ParseError> check_meta_directives(const TrackDocument &document);

// No section may hold a non-blank line before its first block, where nothing reads it.
std::expected<void, sectdoc::ParseError> check_section_preambles(const TrackDocument &document);

} // namespace tunesmith::track::multisong
