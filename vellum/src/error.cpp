/*
 * Turns each kind of document error into one line of text for the user. The error holds a variant,
 * and std::visit picks the lambda for the alternative it carries. Names are quoted as stored, and
 * errors that wrap another one embed its text.
 */
#include <vellum/error.hpp>

namespace vellum {

namespace {

// Inherits the call operators of all the lambdas, so they act as one visitor and a new error kind
// without a lambda stops the build.
template <class... F> struct Overloaded : F... { using F::operator()...; };

} // namespace

std::string to_string(const Error &error) {
    using E = Error;
    return std::visit(
        Overloaded{
            [](const E::Parse &e) { return fmt::format("failed to parse shapes: {}", e.error); },
            [](const E::RootNotLoaded &e) {
                return fmt::format("root file '{}' could not be loaded", e.path);
            },
            [](const E::NotUtf8 &e) { return fmt::format("file '{}' is not valid UTF-8 text", e.path); },
            [](const E::Import &e) { return fmt::format("import '{}': {}", e.path, e.error); },
            [](const E::NoPoints &) {
                // The explicit std::string is needed because std::visit requires the same return
                // type from every lambda, and the others return what fmt::format gives.
                return std::string("no points defined (expected a '# Points' section)");
            },
            [](const E::UnknownPoint &e) {
                // The item is whatever made the reference; for a frame override it is the
                // animation's name.
                return fmt::format("unknown point '{}' referenced in '{}'", e.point, e.item);
            },
            [](const E::UnknownList &e) {
                return fmt::format("unknown point list '{}' drawn through in '{}'", e.list, e.path);
            },
            [](const E::AnchorMismatch &e) {
                return fmt::format("override of '{}' in '{}' anchors to a different edge than the point does",
                                   e.point, e.animation);
            },
            [](const E::UnknownPaint &e) {
                return fmt::format("unknown paint '{}' referenced in '{}'", e.paint, e.item);
            },
            [](const E::UnknownGroup &e) {
                // For a missing parent, the item is the group at which check_group_chains began
                // its walk, which may be a descendant of the one naming that parent.
                return fmt::format("unknown group '{}' referenced in '{}'", e.group, e.item);
            },
            [](const E::GroupCycle &e) { return fmt::format("group '{}' is nested in itself", e.group); },
            [](const E::UnknownStencil &e) {
                // Covers clips, masks and also pattern tiles, where the item is the pattern.
                return fmt::format("unknown stencil '{}' referenced in '{}'", e.name, e.item);
            },
            [](const E::GroupPathClash &e) { return fmt::format("'{}' is both a group and a path", e.name); },
            [](const E::NoDrawCommands &e) { return fmt::format("path '{}' has no draw commands", e.path); },
            [](const E::TextWithoutAt &e) { return fmt::format("text '{}' has no 'at' point", e.text); },
            [](const E::ImageWithoutCorners &e) { return fmt::format("image '{}' has no corners", e.image); },
            [](const E::UnknownParameter &e) {
                // Also used for a frame value whose name is neither a parameter nor a colour slot.
                return fmt::format("unknown parameter '{}' referenced in '{}'", e.parameter, e.item);
            },
            [](const E::DerivedOutOfOrder &e) {
                return fmt::format("derived point '{}' measures from '{}', which is not defined before it",
                                   e.point, e.from);
            },
            [](const E::DerivedOverride &e) {
                // Raised for generated points as well as derived ones, since both are placed by a
                // rule.
                return fmt::format("override of derived point '{}' in '{}'", e.point, e.animation);
            },
            [](const E::ModifiersOnList &e) {
                return fmt::format("path '{}' has modifiers and draws through a point list", e.path);
            },
            [](const E::UnknownRegion &e) {
                return fmt::format("unknown region '{}' scattered within in '{}'", e.region, e.path);
            },
            [](const E::FrameOutOfSequence &e) {
                // The frame is quoted as the block wrote it, so a misplaced "+01" appears in that
                // form and not as 1.
                return fmt::format(
                    "animation '{}' frame '{}' is out of sequence (frames must be 0,1,2,\u2026)", e.animation,
                    e.frame);
            },
        },
        error.kind());
}

} // namespace vellum
