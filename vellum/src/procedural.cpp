// "jitter" and "scatter": points moved by seeded offsets, and copies of an outline placed inside
// another path.
#include <vellum/stacking.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include <vellum/modifier_error.hpp>
#include <vellum/random.hpp>

namespace vellum::modifiers {

using quadrel::vector::Vector;

namespace procedural {

// Resolves a seed to a whole number from 0 to 16777216. A constant outside this rule is an error,
// while a computed value is bent to fit: 2.6 becomes 3, -4 becomes 0 and a non-finite value
// becomes 0.
std::expected<std::uint32_t, Error> seed_of(const values::Value &seed, std::span<const float> parameters,
                                            std::string_view path) {
    float v = seed.resolve(parameters);
    if (!seed.is_constant()) {
        v = std::isfinite(v) ? std::fmin(std::fmax(std::round(v), 0.0f), 16777216.0f) : 0.0f;
    }
    // Written as a negated condition so that NaN, for which the comparisons are false, is rejected
    // too. Floats hold whole numbers up to this bound exactly, so the cast loses nothing.
    if (!(v >= 0.0f && v <= 16777216.0f && v == std::trunc(v))) {
        return std::unexpected(to_error(ModifierError::Seed{std::string(path)}));
    }
    return static_cast<std::uint32_t>(v);
}

// Resolves an amount that must be zero or positive and finite. As with seeds, a constant that
// breaks the rule is an error, and a computed value that breaks it counts as 0.
std::expected<float, Error> amount_of(const values::Value &amount, std::span<const float> parameters,
                                      std::string_view path) {
    float v = amount.resolve(parameters);
    if (!amount.is_constant() && !(std::isfinite(v) && v > 0.0f)) {
        v = 0.0f;
    }
    if (!(v == 0.0f || (std::isfinite(v) && v > 0.0f))) {
        return std::unexpected(to_error(ModifierError::Negative{std::string(path)}));
    }
    return v;
}

// Lists each point index used by the commands once, in order of first use: 4, 7, 4 gives 4, 7.
// Callers depend on this order, since scatter takes the first entry as its reference point.
std::vector<std::size_t> referenced(std::span<const Command> commands) {
    std::vector<std::size_t> out;
    std::unordered_map<std::size_t, bool> seen;
    for (const auto &command : commands) {
        // The identity map visits the operands in order.
        (void)command.remap([&](std::size_t p) {
            if (seen.emplace(p, true).second) {
                out.push_back(p);
            }
            return p;
        });
    }
    return out;
}

// Copies the commands with their point indices replaced; an index without a pair stays as it is.
std::vector<Command> remapped(std::span<const Command> commands,
                              std::span<const std::pair<std::size_t, std::size_t>> pairs) {
    std::unordered_map<std::size_t, std::size_t> to;
    to.reserve(pairs.size());
    for (const auto &[from, into] : pairs) {
        to.emplace(from, into); // the first pair for an index wins
    }
    std::vector<Command> out;
    out.reserve(commands.size());
    for (const auto &command : commands) {
        out.push_back(command.remap([&](std::size_t p) {
            auto found = to.find(p);
            return found == to.end() ? p : found->second;
        }));
    }
    return out;
}

// Sums the winding number over all the polylines, so a hole drawn in the opposite direction
// cancels its surrounding ring. In the square (0,0), (4,0), (4,4), (0,4), the point (1,1) counts
// only the upward edge at x = 4, which gives 1.
bool inside(std::span<const geometry::Polyline> polylines, Vector position, FillRule rule) {
    const float x = position.x;
    const float y = position.y;
    long long winding = 0;
    for (const auto &polyline : polylines) {
        const auto &ring = polyline.points;
        const std::size_t m = ring.size();
        for (std::size_t i = 1; i <= m; ++i) {
            const Vector a = ring[i - 1];
            // The modulo closes the ring by joining the last point to the first. An empty ring
            // does not enter the loop, so m is not 0 here.
            const Vector b = ring[i % m];
            const float c = std::fma(b.x - a.x, y - a.y, -((x - a.x) * (b.y - a.y)));
            // An upward edge includes its lower end and excludes its upper one, and a downward
            // edge does the same, so a ray through a shared corner is not counted twice. The sign
            // of c tells on which side of the edge the position lies.
            if (a.y <= y) {
                if (b.y > y && c > 0.0f) {
                    ++winding;
                }
            } else if (b.y <= y && c < 0.0f) {
                --winding;
            }
        }
    }
    return rule == FillRule::EvenOdd ? (winding % 2 != 0) : winding != 0;
}

} // namespace procedural

// Gives each referenced point one moved image and redirects the commands to these images. Since a
// point has a single image, segments that shared a point still meet.
std::expected<std::vector<Command>, Error>
Stacking::jitter(const std::vector<Command> &current, const Modifier::Jitter &jitter, std::string_view path) {
    auto seed = procedural::seed_of(jitter.seed, parameters, path);
    if (!seed) {
        return std::unexpected(std::move(seed.error()));
    }
    auto amount = procedural::amount_of(jitter.amount, parameters, path);
    if (!amount) {
        return std::unexpected(std::move(amount.error()));
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t p : procedural::referenced(current)) {
        // The hash comes from the point's name rather than its index, so the offset of a named
        // point does not change when the points are reordered.
        const std::uint32_t h = p < points.size() ? random::fnv1a(points.nth(p)->first) : random::fnv1a("");
        Generated rule;
        rule.weights = {{p, 1.0f}};
        // Maps a unit value u to 2u - 1 and scales it: 0.75 with an amount of 4 gives 2. The last
        // argument, 0 or 1, separates the draws for x and y.
        rule.translation = {std::fma(2.0f, random::unit(*seed, h, 0), -1.0f) * *amount,
                            std::fma(2.0f, random::unit(*seed, h, 1), -1.0f) * *amount};
        pairs.emplace_back(p, image(p, rule, "jitter"));
    }
    return procedural::remapped(current, pairs);
}

} // namespace vellum::modifiers

namespace vellum::modifiers {

namespace {

// The spacing test of scatter: is any placed sample closer than the spacing (or at a NaN distance)?
// Over a finite box the samples are finite, so a zero spacing never rejects and a positive one only
// needs the samples of the neighbouring cells of a grid whose cells are wider than the spacing.
class Spacing {
public:
    // Chooses the way of testing. Non-finite input rules out a grid, because cell numbers could
    // not be computed, and falls back to comparing with each placed sample.
    Spacing(float spacing, Vector min, float width, float height) : spacing_(spacing), min_(min) {
        const bool finite = std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(width) &&
                            std::isfinite(height) && std::isfinite(spacing);
        if (!finite) {
            mode_ = Mode::Linear;
        } else if (spacing <= 0.0f) {
            mode_ = Mode::Free;
        } else {
            mode_ = Mode::Grid;
            // Cells are a little wider than the spacing, so that two samples closer than the
            // spacing are at most one cell apart even after rounding.
            const double wide = static_cast<double>(spacing) * 1.01;
            const auto axis = [&](float extent, std::size_t &cells, double &cell) {
                // For an extent of 100 and a spacing of 10, wide is 10.1, which gives 9 cells of
                // about 11.11. An extent of 5 gives one cell, widened to 10.1. A tiny spacing
                // stops at 256 cells, which only makes the cells larger.
                cells = static_cast<std::size_t>(std::fmin(std::fmax(std::floor(extent / wide), 1.0), 256.0));
                cell = std::fmax(extent / static_cast<double>(cells), wide);
            };
            axis(width, columns_, cell_x_);
            axis(height, rows_, cell_y_);
            // One extra column and row take samples on the far border, for which cell_of returns
            // the cell count itself.
            grid_.resize((columns_ + 1) * (rows_ + 1));
        }
    }

    bool clear(Vector c) const {
        switch (mode_) {
        case Mode::Free:
            return true;
        case Mode::Linear:
            for (const auto &p : placed_) {
                if (too_close(c, p)) {
                    return false;
                }
            }
            return true;
        case Mode::Grid:
            break;
        }
        const std::size_t cx = column(c.x);
        const std::size_t cy = row(c.y);
        // Visits the cell of c and its direct neighbours. The test for 0 keeps the unsigned
        // subtraction from wrapping.
        for (std::size_t y = cy == 0 ? 0 : cy - 1; y <= std::min(cy + 1, rows_); ++y) {
            for (std::size_t x = cx == 0 ? 0 : cx - 1; x <= std::min(cx + 1, columns_); ++x) {
                for (std::size_t i : grid_[y * (columns_ + 1) + x]) {
                    if (too_close(c, placed_[i])) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    void place(Vector c) {
        if (mode_ == Mode::Grid) {
            // The index stored is the one the sample gets from the push_back below, so the two
            // steps must stay in this order.
            grid_[row(c.y) * (columns_ + 1) + column(c.x)].push_back(placed_.size());
        }
        placed_.push_back(c);
    }

private:
    enum class Mode { Free, Linear, Grid };

    bool too_close(Vector c, Vector p) const {
        const float d = std::hypot(c.x - p.x, c.y - p.y);
        return d < spacing_ || std::isnan(d);
    }
    // Subtracts and divides in double and clamps to 0 through cells, so the result is a valid
    // index in the enlarged grid.
    static std::size_t cell_of(float v, float min, double cell, std::size_t cells) {
        const double at = std::floor((static_cast<double>(v) - static_cast<double>(min)) / cell);
        return static_cast<std::size_t>(std::fmin(std::fmax(at, 0.0), static_cast<double>(cells)));
    }
    std::size_t column(float x) const { return cell_of(x, min_.x, cell_x_, columns_); }
    std::size_t row(float y) const { return cell_of(y, min_.y, cell_y_, rows_); }

    float spacing_;
    Vector min_;
    Mode mode_ = Mode::Linear;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    double cell_x_ = 1.0;
    double cell_y_ = 1.0;
    // Cells row by row; each holds indices into placed_.
    std::vector<std::vector<std::size_t>> grid_;
    std::vector<Vector> placed_;
};

// Twice the signed area of the triangle spanned by e and r; 0 when they are parallel.
float cross(Vector e, Vector r) {
    return std::fma(e.x, r.y, -(r.x * e.y));
}

} // namespace

// Places up to the requested number of copies of the current outline at seeded positions inside
// the region. Each copy's points are stored as weighted sums of outline and region points rather
// than as fixed positions. An empty or nearly flat region, or an empty outline, gives no commands
// and no error.
std::expected<std::vector<Command>, Error> Stacking::scatter(const std::vector<Command> &current,
                                                             const Modifier::Scatter &scatter,
                                                             const Region &region, std::string_view path) {
    // The qualifier is needed because the local variable already hides the member function of the
    // same name.
    auto count = this->count(scatter.count, max_array_count, path);
    if (!count) {
        return std::unexpected(std::move(count.error()));
    }
    auto seed = procedural::seed_of(scatter.seed, parameters, path);
    if (!seed) {
        return std::unexpected(std::move(seed.error()));
    }
    auto spacing = procedural::amount_of(scatter.spacing, parameters, path);
    if (!spacing) {
        return std::unexpected(std::move(spacing.error()));
    }
    const auto at = [&](std::size_t p) { return p < positions.size() ? positions[p] : Vector{}; };

    const std::vector<std::size_t> corners = procedural::referenced(region.commands);
    if (corners.empty()) {
        return std::vector<Command>{};
    }
    // The spanning triangle: the first point, the one farthest from it, and the one farthest from
    // the line through both.
    const std::size_t p0 = corners.front();
    std::size_t far = p0;
    float far_distance = 0.0f;
    for (std::size_t r : corners) {
        const Vector d = at(r) - at(p0);
        // The strict comparison keeps the first of equally distant points and skips NaN distances.
        if (const float distance = std::hypot(d.x, d.y); distance > far_distance) {
            far = r;
            far_distance = distance;
        }
    }
    const Vector e1 = at(far) - at(p0);
    std::size_t third = p0;
    float third_area = 0.0f;
    for (std::size_t r : corners) {
        if (const float area = std::fabs(cross(e1, at(r) - at(p0))); area > third_area) {
            third = r;
            third_area = area;
        }
    }
    // The determinant used as divisor below has this same magnitude, so points on one line must
    // stop here.
    if (third_area <= 0.0001f) {
        return std::vector<Command>{};
    }

    // Flattening gives at most 16 points per curve and one per other command.
    std::size_t edges = 0;
    for (const auto &command : region.commands) {
        edges += command.get_if<Command::Quad>() || command.get_if<Command::Cubic>() ? 16 : 1;
    }
    // Checked before the region is flattened, so an oversized request costs little. Dividing the
    // limit instead of multiplying count by edges avoids overflow: a limit of 1000 with 16 edges
    // would allow 62 copies.
    if (edges > max_region_edges || count->whole > max_scatter_work / std::max<std::size_t>(edges, 1)) {
        return std::unexpected(to_error(ModifierError::TooMuchScatter{std::string(path)}));
    }
    const std::vector<geometry::Polyline> polylines = geometry::flatten(region.commands, positions, 16);
    // Starting from inverted infinities lets the first point set both corners of the bounding box.
    Vector min{INFINITY, INFINITY};
    Vector max{-INFINITY, -INFINITY};
    for (const auto &polyline : polylines) {
        for (const auto &p : polyline.points) {
            min.x = p.x < min.x ? p.x : min.x;
            min.y = p.y < min.y ? p.y : min.y;
            max.x = p.x > max.x ? p.x : max.x;
            max.y = p.y > max.y ? p.y : max.y;
        }
    }
    const float width = max.x - min.x;
    const float height = max.y - min.y;

    const std::vector<std::size_t> outline = procedural::referenced(current);
    if (outline.empty()) {
        return std::vector<Command>{};
    }
    // The first outline point is the one that lands on the sample; the others keep their distance
    // from it.
    const std::size_t anchor = outline.front();
    const Vector e2 = at(third) - at(p0);
    const float det = cross(e1, e2);

    Spacing spaced(*spacing, min, width, height);
    std::vector<Command> out;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t k = 0; k < count->whole; ++k) {
        const auto sample = static_cast<std::uint32_t>(k);
        // Each copy gets 32 tries. If none fits, the copy is dropped and the loop goes on, so
        // fewer copies than requested may result.
        for (std::uint32_t t = 0; t < 32; ++t) {
            // The draws depend only on the seed, the copy number and the try, with even numbers
            // for x and odd ones for y. Failed tries of one copy therefore do not shift the draws
            // of the next.
            const Vector c{std::fma(width, random::unit(*seed, sample, 2 * t), min.x),
                           std::fma(height, random::unit(*seed, sample, 2 * t + 1), min.y)};
            if (!spaced.clear(c) || !procedural::inside(polylines, c, region.fill_rule)) {
                continue;
            }
            // Recorded only after both tests have passed, so rejected samples do not block later
            // ones.
            spaced.place(c);
            if (out.size() + current.size() > max_modified_commands - commands_used) {
                return std::unexpected(to_error(ModifierError::TooManyCommands{std::string(path)}));
            }
            const Vector d = c - at(p0);
            // Solves d = u * e1 + v * e2. With p0 (0,0), far (4,0) and third (0,2), det is 8; the
            // sample (1,1) gives u = 0.25, v = 0.5 and w0 = 0.25.
            const float u = std::fma(d.x, e2.y, -(d.y * e2.x)) / det;
            const float v = std::fma(e1.x, d.y, -(d.x * e1.y)) / det;
            const float w0 = (1.0f - u) - v;
            const std::string suffix = fmt::format("scatter_{}", k);
            pairs.clear();
            for (std::size_t s : outline) {
                Generated rule;
                if (s != anchor) {
                    // The region weights add up to 1 and describe the sample, while s minus anchor
                    // adds the point's place within the outline.
                    rule.weights = {{s, 1.0f}, {anchor, -1.0f}, {p0, w0}, {far, u}, {third, v}};
                } else {
                    // For the anchor itself the outline terms cancel, which leaves just the
                    // sample.
                    rule.weights = {{anchor, 0.0f}, {p0, w0}, {far, u}, {third, v}};
                }
                pairs.emplace_back(s, add(rule, suffix));
            }
            // Tested once after the whole outline has been added and before the copy's commands
            // are used.
            if (exhausted_) {
                return std::unexpected(to_error(ModifierError::TooManyPoints{std::string(path)}));
            }
            const std::vector<Command> copy = procedural::remapped(current, pairs);
            out.insert(out.end(), copy.begin(), copy.end());
            // The copy is placed, so its remaining tries are dropped.
            break;
        }
    }
    return out;
}

} // namespace vellum::modifiers
