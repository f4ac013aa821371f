/*
 * Keeps what drawing works from: a stack of states, the command and vertex lists, the images and
 * the target sizes. State setters change the top entry, and draws read it as they record. The
 * commands refer to vertices by range, so a flush must be done with both lists before finish_flush
 * empties the vertices.
 */
#include <pictor/canvas.hpp>

#include <atomic>
#include <cmath>

namespace pictor {

namespace {

// Counts from 1, so 0 is not handed out before the counter wraps; the atomic keeps serials
// distinct when canvases are made on several threads.
std::uint64_t next_serial() {
    static std::atomic<std::uint64_t> serials{0};
    return ++serials;
}

} // namespace

Canvas::Canvas(renderer::Renderer &renderer) : renderer_(&renderer), serial_(next_serial()) {
    states_.reserve(8);
    states_.push_back(State{});
    commands_.reserve(64);
    vertices_.reserve(256);
}

// The source is left with a null renderer, an empty state stack and a fresh serial, so the two
// canvases never share one. Its stack must be refilled by save or restore before a state setter
// calls back().
Canvas::Canvas(Canvas &&other) noexcept
    : renderer_(std::exchange(other.renderer_, nullptr)), states_(std::move(other.states_)),
      commands_(std::move(other.commands_)), vertices_(std::move(other.vertices_)),
      dash_scratch_(std::move(other.dash_scratch_)), fill_scratch_(std::move(other.fill_scratch_)),
      images_(std::move(other.images_)), gradients_(std::move(other.gradients_)),
      render_target_(other.render_target_), width_(other.width_), height_(other.height_),
      fringe_width_(other.fringe_width_), pixel_ratio_(other.pixel_ratio_),
      tessellation_tolerance_(other.tessellation_tolerance_), distance_tolerance_(other.distance_tolerance_),
      serial_(std::exchange(other.serial_, next_serial())), frame_(other.frame_),
      last_rendered_frame_(other.last_rendered_frame_), screen_muted_(other.screen_muted_),
      text_(std::move(other.text_)) {}

// The fringe and tolerances shrink as the ratio grows: a ratio of 2 gives 0.5, 0.125 and 0.005.
// The ratio must not be zero, as it divides all three.
void Canvas::set_size(std::uint32_t width, std::uint32_t height, float pixel_ratio) {
    width_ = width;
    height_ = height;
    fringe_width_ = 1.0f / pixel_ratio;
    pixel_ratio_ = pixel_ratio;
    tessellation_tolerance_ = 0.25f / pixel_ratio;
    distance_tolerance_ = 0.01f / pixel_ratio;
    commands_.emplace_back(renderer::kind::SetRenderTarget{RenderTarget::screen()});
}

// An image target answers with its own size, or 0 when its id finds no image, so the culling of
// draws follows the current target.
std::uint32_t Canvas::width() const {
    if (const image::ImageId *id = render_target_.image_id()) {
        const image::ImageInfo *info = images_.info(*id);
        return info ? static_cast<std::uint32_t>(info->width) : 0;
    }
    return width_;
}

std::uint32_t Canvas::height() const {
    if (const image::ImageId *id = render_target_.image_id()) {
        const image::ImageInfo *info = images_.info(*id);
        return info ? static_cast<std::uint32_t>(info->height) : 0;
    }
    return height_;
}

void Canvas::set_render_target(const RenderTarget &target) {
    if (target == render_target_) {
        return;
    }
    commands_.emplace_back(renderer::kind::SetRenderTarget{target});
    render_target_ = target;
}

void Canvas::save() {
    states_.push_back(states_.empty() ? State{} : states_.back());
}

// The last state is reset rather than popped, because the state setters call back() unchecked.
void Canvas::restore() {
    if (states_.size() >= 2) {
        states_.pop_back();
    } else {
        states_.assign(1, State{});
    }
}

void Canvas::reset_state() {
    states_.back() = State{};
}

void Canvas::set_global_alpha(float alpha) {
    states_.back().alpha = alpha;
}

void Canvas::set_composite_operation(CompositeOperation operation) {
    states_.back().composite = CompositeOperationState::of(operation);
}

void Canvas::set_composite_blend_factors(BlendFactor source, BlendFactor destination) {
    states_.back().composite = CompositeOperationState::of_factors(source, destination);
}

// The offset passes through the current matrix: under a scale of 2, translate(10, 0) adds 20 to e.
void Canvas::translate(float x, float y) {
    geometry::Transform2D &t = states_.back().transform;
    t.e += t.a * x + t.c * y;
    t.f += t.b * x + t.d * y;
}

void Canvas::scale(float x, float y) {
    geometry::Transform2D &t = states_.back().transform;
    t.a *= x;
    t.b *= x;
    t.c *= y;
    t.d *= y;
}

// All four results are formed before the first store, since they need the old values. e and f
// stay, so the turn is about the current origin.
void Canvas::rotate(float angle) {
    geometry::Transform2D &t = states_.back().transform;
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    const float a = k * t.a + s * t.c;
    const float b = k * t.b + s * t.d;
    const float c = k * t.c - s * t.a;
    const float d = k * t.d - s * t.b;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
}

void Canvas::skew_x(float angle) {
    set_transform(geometry::Transform2D{1.0f, 0.0f, std::tan(angle), 1.0f, 0.0f, 0.0f});
}

// Multiplies into the current transform instead of replacing it, with m acting on points first;
// call reset_transform before it to start from identity.
void Canvas::set_transform(const geometry::Transform2D &m) {
    geometry::Transform2D &t = states_.back().transform;
    const geometry::Transform2D r{
        t.a * m.a + t.c * m.b, t.b * m.a + t.d * m.b,       t.a * m.c + t.c * m.d,
        t.b * m.c + t.d * m.d, t.a * m.e + t.c * m.f + t.e, t.b * m.e + t.d * m.f + t.f,
    };
    t = r;
}

void Canvas::reset_transform() {
    states_.back().transform = geometry::Transform2D::identity();
}

// Stored as a centre transform and half extents: under identity, (10, 20, 100, 50) gives centre
// (60, 45) and extents (50, 25). The transform is copied, so later changes to it do not move the
// scissor. A negative size counts as 0.
void Canvas::scissor(float x, float y, float width, float height) {
    const float w = std::fmax(width, 0.0f);
    const float h = std::fmax(height, 0.0f);
    State &state = states_.back();
    geometry::Transform2D centre = state.transform;
    centre.e += centre.a * (x + 0.5f * w) + centre.c * (y + 0.5f * h);
    centre.f += centre.b * (x + 0.5f * w) + centre.d * (y + 0.5f * h);
    state.scissor = renderer::Scissor{centre, {0.5f * w, 0.5f * h}};
}

std::expected<image::ImageId, error::ErrorKind> Canvas::create_image(const image::ImageInfo &info) {
    return images_.alloc(*renderer_, info);
}

std::expected<void, error::ErrorKind>
Canvas::update_image(image::ImageId id, const image::ImageSource &source, std::size_t x, std::size_t y) {
    return images_.update(*renderer_, id, source, x, y);
}

void Canvas::delete_image(image::ImageId id) {
    images_.remove(*renderer_, id);
}

std::vector<renderer::Command> Canvas::take_commands() {
    std::vector<renderer::Command> taken = std::move(commands_);
    commands_ = {};
    // Room for as many commands as the frame just taken, so a steady frame does not regrow the list.
    commands_.reserve(taken.size() > 64 ? taken.size() : 64);
    return taken;
}

void Canvas::finish_flush() {
    ++frame_;
    // Clearing keeps the storage for the next frame, but ends the validity of ranges in commands
    // already taken.
    vertices_.clear();
    if (renderer_ != nullptr) {
        gradients_.release_old_gradients(images_, *renderer_);
    }
    clear_frame_glyph_atlas();
}

void Canvas::clear_images() {
    if (renderer_ != nullptr) {
        images_.clear(*renderer_);
    }
}

} // namespace pictor
