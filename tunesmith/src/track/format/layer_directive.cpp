/*
 * Applies one directive, already split into name and argument, to a song::note::Layer.
 * apply_layer_directive picks the handler by exact name: volume and loop have small grammars of
 * their own, pan, mute, solo and root go through the store overloads, tuning is kept as text, and
 * effect is passed to parse_effect. Values are written straight into the layer that the caller
 * passes in. Repeated directives overwrite the earlier value, except that effects are appended in
 * the order they arrive.
 */
#include <tunesmith/track/format/layer_directive.hpp>

#include <fmt/format.h>

#include <tunesmith/track/format/effects.hpp>
#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::format {

namespace {

// Accepts either a fixed number or "param <name> [scale]". With "param energy 0.5" the layer gets
// a binding to energy with scale 0.5, and layer.volume keeps the value it had.
std::expected<void, ParseError> apply_volume(song::note::Layer &layer, std::string_view argument,
                                             std::size_t line) {
    Tokens tokens(argument);
    const auto first = tokens.next();
    if (!first) {
        return std::unexpected(err(line, "@volume needs a value or 'param <name>'"));
    }
    if (*first == "param") {
        const auto name = tokens.next();
        if (!name) {
            return std::unexpected(err(line, "@volume param needs a parameter name"));
        }
        // A binding without a scale uses the parameter unscaled.
        float scale = 1.0f;
        if (const auto token = tokens.next()) {
            auto value = parse_float(*token, line, "volume scale");
            if (!value) {
                return std::unexpected(value.error());
            }
            scale = *value;
        }
        layer.volume_binding = song::note::VolumeBinding{std::string(*name), scale};
        return {};
    }
    auto volume = parse_float(*first, line, "volume");
    if (!volume) {
        return std::unexpected(volume.error());
    }
    layer.volume = *volume;
    // A fixed volume replaces a binding set by an earlier directive, so the binding has to be
    // cleared along with storing the number.
    layer.volume_binding.reset();
    return {};
}

// Reads "<length> [skip <value>]", so "16 skip 4" sets loop_length to 16 and loop_skip to 4.
std::expected<void, ParseError> apply_loop(song::note::Layer &layer, std::string_view argument,
                                           std::size_t line) {
    Tokens tokens(argument);
    const auto length = tokens.next();
    if (!length) {
        return std::unexpected(err(line, "loop needs a length"));
    }
    auto beats = parse_float(*length, line, "loop");
    if (!beats) {
        return std::unexpected(beats.error());
    }
    layer.loop_length = *beats;
    const auto word = tokens.next();
    if (!word) {
        // Resets the skip, or one left by an earlier loop directive would stay in force for the
        // new length.
        layer.loop_skip = 0.0f;
        return {};
    }
    if (*word != "skip") {
        return std::unexpected(err(line, fmt::format("unexpected loop token '{}'", *word)));
    }
    const auto count = tokens.next();
    if (!count) {
        return std::unexpected(err(line, "loop skip needs a value"));
    }
    auto skip = parse_float(*count, line, "skip");
    if (!skip) {
        return std::unexpected(skip.error());
    }
    if (tokens.next()) {
        return std::unexpected(err(line, "extra tokens after loop skip"));
    }
    layer.loop_skip = *skip;
    return {};
}

// Overload resolution on the field type chooses the parser, float here and bool below. The field
// is written only after a successful parse, and the whole argument must be one value, since
// nothing splits it into tokens.
std::expected<void, ParseError> store(float &field, std::string_view argument, std::size_t line,
                                      std::string_view label) {
    auto value = parse_float(argument, line, label);
    if (!value) {
        return std::unexpected(value.error());
    }
    field = *value;
    return {};
}

std::expected<void, ParseError> store(bool &field, std::string_view argument, std::size_t line,
                                      std::string_view label) {
    auto value = parse_bool(argument, line, label);
    if (!value) {
        return std::unexpected(value.error());
    }
    field = *value;
    return {};
}

} // namespace

std::expected<void, ParseError> apply_layer_directive(song::note::Layer &layer, std::string_view name,
                                                      std::string_view argument, std::size_t line) {
    if (name == "volume") {
        return apply_volume(layer, argument, line);
    }
    if (name == "pan") {
        return store(layer.pan, argument, line, "pan");
    }
    if (name == "mute") {
        return store(layer.mute, argument, line, "mute");
    }
    if (name == "solo") {
        return store(layer.solo, argument, line, "solo");
    }
    if (name == "loop") {
        return apply_loop(layer, argument, line);
    }
    if (name == "tuning") {
        // The text is copied because argument is only a view of the caller's line.
        layer.tuning = std::string(argument);
        return {};
    }
    if (name == "root") {
        return store(layer.root, argument, line, "root");
    }
    if (name == "effect") {
        auto effect = parse_effect(argument, line);
        if (!effect) {
            return std::unexpected(effect.error());
        }
        layer.effects.push_back(std::move(*effect));
        return {};
    }
    return std::unexpected(err(line, fmt::format("unknown layer directive '{}'", name)));
}

} // namespace tunesmith::track::format
