#pragma once
// A fighter document under construction: the shared joints, the derived points that hang every
// outline on the bones, the paths in paint order, and the writer of the finished text.
#include <string>
#include <string_view>
#include <vector>

#include <fightergen/motions.hpp>
#include <fightergen/skeleton.hpp>

namespace fightergen {

// A point fixed in the frame of a bone from joint `from` to joint `to`: `t` along the bone, then
// `along` units further along it and `across` units across it (for a bone pointing up, across is
// toward the facing; for a bone pointing down, away from it).
struct Local {
    std::string_view from;
    std::string_view to;
    float t = 1.0f;
    float along = 0.0f;
    float across = 0.0f;
};

class Figure {
public:
    // Adds a derived point and returns its name.
    std::string point(std::string name, const Local &at);
    // A comment line above the next path in the text.
    void note(std::string text);
    void fill(std::string name, std::string_view colour, std::string_view draw, std::string_view outline = {},
              float outline_width = 0.0f);
    void stroke(std::string name, std::string_view colour, float width, std::string_view draw);
    // The same stroke twice: a wider dark line first, the colour on top, for an outlined limb.
    void limb(std::string name, std::string_view colour, std::string_view dark, float width,
              std::string_view draw);

    // Outline commands of an ellipse in a bone frame: centre at `centre`, radii along and across.
    std::string ellipse(std::string prefix, const Local &centre, float r_along, float r_across);
    // A closed outline through the given points, rounded by quadratic curves through the midpoints.
    std::string blob(std::string prefix, const std::vector<Local> &corners);
    // A closed polygon through the given points.
    std::string polygon(std::string prefix, const std::vector<Local> &corners);

    struct Derived {
        std::string name;
        Local at;
        std::string from, to; // owned copies of the bone names
    };
    struct PathItem {
        std::string comment;
        std::string name;
        std::vector<std::string> lines;
    };
    const std::vector<Derived> &derived() const { return derived_; }
    const std::vector<PathItem> &paths() const { return paths_; }

private:
    std::vector<Derived> derived_;
    std::vector<PathItem> paths_;
    std::string pending_note_;
};

struct DocumentText {
    std::string title;
    std::vector<std::string> about; // prose lines, written to an ignored section
    std::string import;             // relative path of the base document, or empty
    Build build;
    MotionStyle style;
    float attack_time_scale = 1.0f;
    const Figure *figure = nullptr; // none for the base: joints and animations only
    // Each clip as one frame, its telling pose held for the clip's whole length: the base's
    // fallbacks, kept small since every fighter load reads them.
    bool key_poses_only = false;
};

// The whole document text.
std::string write_document(const DocumentText &doc);

// A colour as six hex digits, each channel scaled by `k` and clamped.
std::string shade(std::string_view hex, float k);

} // namespace fightergen
