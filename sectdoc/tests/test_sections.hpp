#pragma once
// Two small document kinds over the reader, used by the tests:
// - a lenient "kit" kind (like track documents): sounds, and pads that refer to sounds by name;
// - a strict "figure" kind (like shape documents): placeholder points and animations whose value is
//   read from their "###" frame blocks.
#include <sectdoc/sectdoc.hpp>

#include <sectline/text.hpp>

#include <charconv>
#include <string>
#include <tuple>
#include <vector>

namespace testdocs {

struct ItemError {
    std::string text;
};
inline std::string to_string(const ItemError &e) {
    return e.text;
}

inline std::unexpected<sectdoc::ParseError> error_at(std::size_t line, std::string text) {
    return std::unexpected(sectdoc::ParseError::section_at(line, ItemError{std::move(text)}));
}

// "wave NAME" and "gain N" lines; anything else is an error at its line.
struct Sound {
    std::string wave = "sine";
    int gain = 0;

    static std::expected<Sound, sectdoc::ParseError> parse(std::span<const std::string> lines) {
        Sound sound;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto words = sectline::split_words(lines[i]);
            if (words.empty()) {
                continue;
            }
            if (words.size() == 2 && words[0] == "wave") {
                sound.wave = std::string(words[1]);
            } else if (words.size() == 2 && words[0] == "gain") {
                auto [end, ec] =
                    std::from_chars(words[1].data(), words[1].data() + words[1].size(), sound.gain);
                if (ec != std::errc{} || end != words[1].data() + words[1].size()) {
                    return error_at(i + 1, "bad gain '" + std::string(words[1]) + "'");
                }
            } else if (words[0] == "fail") {
                // An error without a line number.
                return std::unexpected(sectdoc::ParseError::section(ItemError{"sound refused"}));
            } else {
                return error_at(i + 1, "unknown sound line '" + std::string(sectline::trim(lines[i])) + "'");
            }
        }
        return sound;
    }
    void serialize(std::string &out) const {
        out += "wave " + wave + "\ngain " + std::to_string(gain) + "\n";
    }
    bool operator==(const Sound &) const = default;
};

// "sound NAME" lines: the sounds a pad plays, by name.
struct Pad {
    std::vector<std::string> sounds;

    static std::expected<Pad, sectdoc::ParseError> parse(std::span<const std::string> lines) {
        Pad pad;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto words = sectline::split_words(lines[i]);
            if (words.size() == 2 && words[0] == "sound") {
                pad.sounds.emplace_back(words[1]);
            } else if (!words.empty()) {
                return error_at(i + 1, "unknown pad line '" + std::string(sectline::trim(lines[i])) + "'");
            }
        }
        return pad;
    }
    void rename_references(const sectdoc::RenameMap &renames) {
        for (auto &sound : sounds) {
            if (auto found = renames.find(sound); found != renames.end()) {
                sound = found->second;
            }
        }
    }
    void serialize(std::string &out) const {
        for (const auto &sound : sounds) {
            out += "sound " + sound + "\n";
        }
    }
    bool operator==(const Pad &) const = default;
};

// The whole declaration of a document kind.
struct KitSections : sectdoc::SectionSet<KitSections> {
    sectdoc::SectionList<Sound> sounds;
    sectdoc::SectionList<Pad> pads;

    static constexpr auto section_titles() {
        return std::tuple{sectdoc::titled("Sounds", &KitSections::sounds),
                          sectdoc::titled("Pads", &KitSections::pads)};
    }
};
using KitDocument = sectdoc::Document<KitSections>;

// Items of "Points" carry no value: the section's data are its lines.
struct PointsPlaceholder {
    static std::expected<PointsPlaceholder, sectdoc::ParseError> parse(std::span<const std::string>) {
        return {};
    }
    static std::expected<PointsPlaceholder, sectdoc::ParseError> parse_nested(const sectdoc::Instance &) {
        return {};
    }
};

// An animation is its frames, one per "###" block; a frame is a list of integers, errors at
// document lines.
struct Animation {
    std::vector<std::vector<int>> frames;

    static std::expected<Animation, sectdoc::ParseError> parse(std::span<const std::string>) {
        return Animation{};
    }
    static std::expected<Animation, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block) {
        Animation animation;
        for (const auto &frame : block.children) {
            std::vector<int> values;
            for (std::size_t i = 0; i < frame.lines.size(); ++i) {
                for (auto word : sectline::split_words(frame.lines[i])) {
                    int value = 0;
                    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
                    if (ec != std::errc{} || end != word.data() + word.size()) {
                        return error_at(frame.line + i, "bad frame value '" + std::string(word) + "'");
                    }
                    values.push_back(value);
                }
            }
            animation.frames.push_back(std::move(values));
        }
        return animation;
    }
    bool operator==(const Animation &) const = default;
};

struct FigureSections : sectdoc::SectionSet<FigureSections> {
    sectdoc::SectionList<PointsPlaceholder> points;
    sectdoc::SectionList<Animation> animations;

    static constexpr auto section_titles() {
        return std::tuple{sectdoc::titled("Points", &FigureSections::points),
                          sectdoc::titled("Animations", &FigureSections::animations)};
    }
};
using FigureDocument = sectdoc::Document<FigureSections>;

template <class T> std::vector<std::string> names(const sectdoc::SectionList<T> &list) {
    std::vector<std::string> out;
    for (const auto &item : list.items) {
        out.push_back(item.name);
    }
    return out;
}

template <class T> std::string message(const std::expected<T, sectdoc::ParseError> &result) {
    return result ? std::string("<ok>") : sectdoc::to_string(result.error());
}

// Joins lines with "\n" after each.
inline std::string text(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (auto line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace testdocs
