// Animation blocks become frames on point, parameter and colour slot indices, checked against the
// assembled document.
#include <vellum/assembly.hpp>

#include <vellum/number.hpp>
#include <vellum/point_error.hpp>

namespace vellum::parse {

namespace {

// An optional "+" then decimal digits only, equal to k; any length of leading zeros reads.
bool is_frame_number(std::string_view text, std::size_t k) {
    // One sign at most is removed, so "++1" still holds a "+" and fails the digit test below.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // The last digit is kept, so "000" becomes "0" and matches k = 0 instead of shrinking to
    // nothing.
    while (text.size() > 1 && text.front() == '0') {
        text.remove_prefix(1);
    }
    // Comparing text instead of a parsed integer means a digit string of any length cannot
    // overflow: "+007" is cut to "007", then "7", and matches only k = 7.
    return text == fmt::format("{}", k);
}

// A point with no anchor entry gives no edge on either axis, which equals an override written
// without an edge.
std::optional<Edge> anchor_edge(const NameMap<PointAnchor> &anchors, const std::string &name, bool y_axis) {
    auto found = anchors.find(name);
    if (found == anchors.end()) {
        return std::nullopt;
    }
    return y_axis ? found->second.y : found->second.x;
}

// Turns one parsed block into slot-indexed overrides; the first bad override ends the frame, and
// the animation's name goes into most errors as the referring item.
std::expected<Frame, Error> finalize_frame(sections::AnimationFrame &block, const std::string &animation,
                                           const AnimationContext &context) {
    Frame frame;
    frame.duration = block.duration;
    frame.easing = block.easing;
    for (const auto &over : block.points) {
        auto index = index_of(context.points, over.name);
        if (!index) {
            return std::unexpected(Error::UnknownPoint{over.name, animation});
        }
        // These positions follow from a rule over other points, so a stored override would
        // contradict the rule.
        if (context.derived.contains(over.name) || context.generated.contains(over.name)) {
            return std::unexpected(Error::DerivedOverride{over.name, animation});
        }
        // Both axes must agree, including the case of no edge at all, because the frame keeps only
        // the offsets and the edge has to come from the point itself.
        if (over.x_edge != anchor_edge(context.anchors, over.name, false) ||
            over.y_edge != anchor_edge(context.anchors, over.name, true)) {
            return std::unexpected(Error::AnchorMismatch{over.name, animation});
        }
        // A point named twice in one block keeps its last position.
        frame.points.insert_or_assign(*index, quadrel::vector::Vector{over.x, over.y});
    }
    for (const auto &over : block.values) {
        // Parameters and colours share the same two-word line form, so both tables are searched
        // and a name found in both is refused as ambiguous.
        auto parameter = index_of(context.parameters, over.name);
        auto slot = index_of(context.colors, over.name);
        if (parameter && slot) {
            return std::unexpected(Error::GroupPathClash{over.name});
        }
        if (parameter) {
            // The text is read only now because the table that holds the name decides whether it
            // must be a number or a colour.
            auto value = number(over.value);
            if (!value) {
                return std::unexpected(
                    to_error(PointError::Parameter{fmt::format("{} {}", over.name, over.value)}));
            }
            frame.parameters.insert_or_assign(*parameter, *value);
        } else if (slot) {
            auto color = tincture::Color::from_str(over.value);
            if (!color) {
                return std::unexpected(
                    to_error(PointError::Slot{fmt::format("{} {}", over.name, over.value)}));
            }
            frame.colors.insert_or_assign(*slot, *color);
        } else {
            return std::unexpected(Error::UnknownParameter{over.name, animation});
        }
    }
    return frame;
}

} // namespace

// Takes the item by value so that its name can be moved into the result; until then the name is
// still needed for errors.
std::expected<std::pair<std::string, Animation>, Error>
finalize_animation(sectdoc::Named<sections::Animation> item, const AnimationContext &context) {
    Animation animation;
    animation.frames.reserve(item.value.frames.size());
    for (auto &block : item.value.frames) {
        // The count of frames accepted so far is the number the next block must carry: 0 for the
        // first, 1 for the second, so gaps, repeats and swapped blocks all fail.
        if (!is_frame_number(block.number, animation.frames.size())) {
            return std::unexpected(Error::FrameOutOfSequence{item.name, block.number});
        }
        auto frame = finalize_frame(block, item.name, context);
        if (!frame) {
            return std::unexpected(std::move(frame.error()));
        }
        animation.frames.push_back(std::move(*frame));
    }
    return std::pair{std::move(item.name), std::move(animation)};
}

} // namespace vellum::parse
