// Render passes of one frame: targets, viewport and what the open pass has bound.
#include <pictor/renderer/gpu.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include <pictor/image_store.hpp>

namespace pictor::renderer::gpu {

const ::gpu::Texture *texture_of(const image::ImageStore &images, image::ImageId id) {
    const Image *image = images.get(id);
    if (image == nullptr) {
        return nullptr;
    }
    const auto *texture = dynamic_cast<const GpuTexture *>(image->texture.get());
    return texture != nullptr ? &texture->texture : nullptr;
}

} // namespace pictor::renderer::gpu

namespace pictor::renderer::gpu::pipeline {

namespace {

// The box of a range's vertices, whether all their coordinates are finite and whether every depth
// lies in 0 … 1; one pass without branches, the bounds taken as min and max of the numbers (a
// coordinate that is not a number is passed over, and makes the range not finite).
struct RangeBox {
    struct {
        float minx, miny, maxx, maxy;
    } box;
    bool finite;
    bool depth_in_range;
};

RangeBox range_box(std::span<const Vertex> vertices) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float largest = std::numeric_limits<float>::max();
    RangeBox r{{inf, inf, -inf, -inf}, true, true};
    auto &b = r.box;
    bool finite = true;
    bool depth = true;
    for (const Vertex &v : vertices) {
        b.minx = v.x < b.minx ? v.x : b.minx;
        b.miny = v.y < b.miny ? v.y : b.miny;
        b.maxx = v.x > b.maxx ? v.x : b.maxx;
        b.maxy = v.y > b.maxy ? v.y : b.maxy;
        finite &= (std::fabs(v.x) <= largest) & (std::fabs(v.y) <= largest);
        depth &= (v.z >= 0.0f) & (v.z <= 1.0f);
    }
    r.finite = finite;
    r.depth_in_range = depth;
    return r;
}

// The edges of a convex quadrilateral as lines a x + b y + c, above zero beyond the edge by more than a
// pixel and a half (the corners are worked out in double precision, the shader's factor in single);
// none when they are not all numbers.
std::optional<std::array<std::array<float, 3>, 4>>
outward_edges(const std::array<std::array<double, 2>, 4> &q) {
    double turn = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        turn += q[i][0] * q[(i + 1) % 4][1] - q[(i + 1) % 4][0] * q[i][1];
    }
    const double sign = turn < 0.0 ? -1.0 : 1.0;
    constexpr double margin = 1.5;
    std::array<std::array<float, 3>, 4> e{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &a = q[i];
        const auto &b = q[(i + 1) % 4];
        const double ex = b[0] - a[0];
        const double ey = b[1] - a[1];
        const double length = std::hypot(ex, ey);
        e[i] = {float(sign * ey / length), float(-sign * ex / length),
                float(sign * (ex * a[1] - ey * a[0]) / length - margin)};
        if (!(std::isfinite(e[i][0]) && std::isfinite(e[i][1]) && std::isfinite(e[i][2]))) {
            return std::nullopt;
        }
    }
    return e;
}

} // namespace

RenderPassBuilder::RenderPassBuilder(const ::gpu::Device &device, ::gpu::CommandEncoder &encoder,
                                     std::array<float, 2> view_size,
                                     const ::gpu::BindGroupLayout &viewport_layout,
                                     ::gpu::Buffer vertex_buffer, const GpuRenderOutput &output,
                                     std::optional<::gpu::Texture> output_stencil, bool depth_buffer,
                                     FrameObjects *kept)
    : device_(device), kept_(kept), encoder_(&encoder), output_view_(output.view),
      output_texture_(output.texture), output_stencil_(std::move(output_stencil)), target_view_(output.view),
      target_texture_(output.texture), target_stencil_(output_stencil_),
      view_size_(view_size), output_size_{float(output.width), float(output.height)},
      viewport_layout_(viewport_layout), vertex_buffer_(std::move(vertex_buffer)), format_(output.format),
      output_format_(output.format), depth_buffer_(depth_buffer) {
    if (kept_ != nullptr) {
        Room &room = kept_->room;
        plan_.swap(room.plan);
        index_pieces_.swap(room.index_pieces);
        states_.swap(room.states);
        pieces_.swap(room.pieces);
        runs_.swap(room.runs);
        run_ops_room_ = room.run_ops_room;
        run_boxes_room_ = room.run_boxes_room;
        command_ops_.swap(room.command_ops);
        order_.swap(room.order);
    }
    viewport_group_ = viewport_group_of(view_size);
    draws_in_pieces_ = device.replay_threads() > 1;
}

RenderPassBuilder::~RenderPassBuilder() {
    end_pass();
    if (kept_ != nullptr) {
        // Emptied, their room given back for the next frame.
        Room &room = kept_->room;
        auto give_back = [](auto &from, auto &to) {
            from.clear();
            from.swap(to);
        };
        give_back(plan_, room.plan);
        give_back(index_pieces_, room.index_pieces);
        give_back(states_, room.states);
        give_back(pieces_, room.pieces);
        give_back(command_ops_, room.command_ops);
        give_back(order_, room.order);
        // The runs are empty after the last pass; their vectors keep their room.
        runs_.swap(room.runs);
        room.run_ops_room = run_ops_room_;
        room.run_boxes_room = run_boxes_room_;
    }
}

::gpu::BindGroup RenderPassBuilder::viewport_group_of(std::array<float, 2> size) {
    if (kept_ == nullptr) {
        return create_viewport_bind_group(device_, size[0], size[1], viewport_layout_);
    }
    for (FrameObjects::Viewport &v : kept_->viewports) {
        if (v.size == size) {
            v.used = true;
            return v.group;
        }
    }
    kept_->viewports.push_back(
        {size, create_viewport_bind_group(device_, size[0], size[1], viewport_layout_)});
    return kept_->viewports.back().group;
}

void RenderPassBuilder::end_pass() {
    flush_runs();
    pass_open_ = false;
}

void RenderPassBuilder::switch_view_size(std::array<float, 2> size) {
    if (size != view_size_) {
        view_size_ = size;
        viewport_group_ = viewport_group_of(size);
    }
}

void RenderPassBuilder::set_render_target_screen() {
    flush_runs();
    target_view_ = output_view_;
    target_texture_ = output_texture_;
    target_stencil_ = output_stencil_;
    switch_view_size(output_size_);
    format_ = output_format_;
    to_texture_ = false;
    recreate_render_pass(ColorLoad::load());
}

bool RenderPassBuilder::set_render_target_image(
    const image::ImageStore &images, image::ImageId id, ColorLoad load,
    std::unordered_map<::gpu::Texture, ::gpu::Texture> &image_stencils) {
    const ::gpu::Texture *texture = texture_of(images, id);
    if (texture == nullptr) {
        return false;
    }
    auto found = image_stencils.find(*texture);
    if (found == image_stencils.end()) {
        ::gpu::Texture stencil = device_.create_texture({.label = "Stencil buffer",
                                                         .size = {texture->width(), texture->height(), 1},
                                                         .mip_level_count = 1,
                                                         .sample_count = 1,
                                                         .dimension = ::gpu::TextureDimension::D2,
                                                         .format = ::gpu::TextureFormat::Stencil8,
                                                         .usage = ::gpu::TextureUsage::RENDER_ATTACHMENT,
                                                         .view_formats = {}});
        found = image_stencils.emplace(*texture, std::move(stencil)).first;
    }
    set_render_target_texture(*texture, found->second, load);
    if ((images.info(id)->flags & image::flags::SCREEN_COPY) != 0) {
        // Drawn as the screen is, so that its texels copy onto the screen as they are.
        to_texture_ = false;
    }
    return true;
}

void RenderPassBuilder::set_render_target_texture(const ::gpu::Texture &texture,
                                                  std::optional<::gpu::Texture> stencil, ColorLoad load) {
    flush_runs();
    target_view_ = texture.create_view();
    target_texture_ = texture;
    switch_view_size({float(texture.width()), float(texture.height())});
    target_stencil_ = std::move(stencil);
    format_ = texture.format();
    to_texture_ = true;
    recreate_render_pass(load);
}

void RenderPassBuilder::recreate_render_pass(ColorLoad load) {
    flush_runs();
    plan_.emplace_back(TargetItem{target_view_, target_stencil_, load, view_size_, viewport_group_});
    pass_open_ = true;
    // A command that switches targets (the blur) is emitted as it comes.
    command_batchable_ = !in_command_;
    bound_group_.reset();
    stencil_reference_.reset();
    current_pipeline_.reset();
    prepared_.reset();
    prepared_slot_.reset();
}

void RenderPassBuilder::copy_to_target(const ::gpu::Texture &texture) {
    if (texture == target_texture_ || texture.format() != target_texture_.format()) {
        return;
    }
    flush_runs();
    plan_.emplace_back(CopyItem{texture, target_texture_});
    recreate_render_pass(ColorLoad::load());
}

void RenderPassBuilder::set_frame(FrameGeometry *geometry, CommandToPipelineAndBindGroupMapper *mapper) {
    geometry_ = geometry;
    mapper_ = mapper;
}

void RenderPassBuilder::begin_command() {
    in_command_ = true;
    command_ops_.clear();
    command_box_.reset();
    command_clip_.reset();
    command_reach_.reset();
    command_in_view_ = true;
    boxed_ = VertexRange{0, 0};
    command_batchable_ = true;
}

bool RenderPassBuilder::clip_command(const std::array<float, 4> &box) {
    const float w = view_size_[0];
    const float h = view_size_[1];
    // A texture's rows run up from the bottom.
    const float top = to_texture_ ? h - box[3] : box[1];
    const float bottom = to_texture_ ? h - box[1] : box[3];
    // Whole pixels, held to the target; a box not made of numbers clips nothing.
    auto at = [](float v, float limit) { return std::clamp(v, 0.0f, limit); };
    if (!(std::isfinite(box[0]) && std::isfinite(box[2]) && std::isfinite(top) && std::isfinite(bottom))) {
        return false;
    }
    const float x0 = at(std::floor(box[0]), w);
    const float x1 = at(std::ceil(box[2]), w);
    const float y0 = at(std::floor(top), h);
    const float y1 = at(std::ceil(bottom), h);
    if (x0 == 0.0f && y0 == 0.0f && x1 == w && y1 == h) {
        return false;
    }
    command_clip_ = ClipRect{std::uint32_t(x0), std::uint32_t(y0), std::uint32_t(std::max(x1 - x0, 0.0f)),
                             std::uint32_t(std::max(y1 - y0, 0.0f))};
    return true;
}

void RenderPassBuilder::end_command() {
    in_command_ = false;
    if (command_ops_.empty()) {
        return;
    }
    // The rows of the target the command reaches; a texture's rows run up from the bottom.
    if (command_box_ && std::isfinite(command_box_->miny) && std::isfinite(command_box_->maxy)) {
        const float h = view_size_[1];
        const float top = to_texture_ ? h - command_box_->maxy : command_box_->miny;
        const float bottom = to_texture_ ? h - command_box_->miny : command_box_->maxy;
        for (Op &op : command_ops_) {
            op.top = top;
            op.bottom = bottom;
        }
    }
    if (command_clip_ && command_in_view_) {
        std::optional<std::array<std::array<float, 3>, 4>> edges;
        if (command_reach_ && command_reach_->within && same_triangles_in_every_op()) {
            edges = outward_edges(*command_reach_->within);
        }
        for (Op &op : command_ops_) {
            op.cull = true;
            op.edges = edges;
        }
    }
    band_command();
    place_command();
}

bool RenderPassBuilder::same_triangles_in_every_op() const {
    const Op &first = command_ops_.front();
    for (const Op &op : command_ops_) {
        if (op.last - op.first != first.last - first.first) {
            return false;
        }
        for (std::size_t i = 0; i < op.last - op.first; ++i) {
            const Piece &p = pieces_[op.first + i];
            const Piece &q = pieces_[first.first + i];
            if (p.range.first != q.range.first || p.range.count != q.range.count || p.strip != q.strip ||
                p.turned != q.turned || p.first_turned != q.first_turned ||
                p.turned_count != q.turned_count) {
                return false;
            }
        }
    }
    return true;
}

double RenderPassBuilder::piece_area(const Piece &piece) const {
    const FrameGeometry &g = *geometry_;
    auto area = [&](const Vertex &a, const Vertex &b, const Vertex &c) {
        return 0.5 * std::fabs(double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y));
    };
    double sum = 0.0;
    if (piece.turned) {
        const std::uint32_t *t = g.turned.data() + piece.first_turned;
        for (std::uint32_t i = 0; i + 3 <= piece.turned_count; i += 3) {
            sum += area(g.vertex(t[i]), g.vertex(t[i + 1]), g.vertex(t[i + 2]));
        }
        return sum;
    }
    const Vertex *v = g.range_data(piece.range);
    const std::size_t n = piece.range.count;
    if (piece.strip) {
        for (std::size_t i = 0; i + 3 <= n; ++i) {
            sum += area(v[i], v[i + 1], v[i + 2]);
        }
    } else {
        for (std::size_t i = 0; i + 3 <= n; i += 3) {
            sum += area(v[i], v[i + 1], v[i + 2]);
        }
    }
    return sum;
}

void RenderPassBuilder::band_command() {
    if (!command_reach_ || !command_box_ || command_ops_.empty() || geometry_ == nullptr) {
        return;
    }
    const Box &b = *command_box_;
    if (!(std::isfinite(b.minx) && std::isfinite(b.miny) && std::isfinite(b.maxx) && std::isfinite(b.maxy))) {
        return;
    }
    const double w = view_size_[0];
    const double h = view_size_[1];
    // The pixels the vertices reach, held to the view and to the command's scissor; top row first.
    double x0 = std::fmax(std::floor(double(b.minx)), 0.0);
    double x1 = std::fmin(std::ceil(double(b.maxx)), w);
    double y0 = std::fmax(std::floor(double(b.miny)), 0.0);
    double y1 = std::fmin(std::ceil(double(b.maxy)), h);
    if (command_clip_) {
        const ClipRect &c = *command_clip_;
        const double top = to_texture_ ? h - double(c.y) - double(c.height) : double(c.y);
        x0 = std::fmax(x0, double(c.x));
        x1 = std::fmin(x1, double(c.x) + double(c.width));
        y0 = std::fmax(y0, top);
        y1 = std::fmin(y1, top + double(c.height));
    }
    // Below this many pixels a command is not worth the look.
    constexpr double least_area = 16384.0;
    const double area = (x1 - x0) * (y1 - y0);
    if (!(x0 < x1 && y0 < y1) || area < least_area) {
        return;
    }
    const ClipRect box{std::uint32_t(x0), std::uint32_t(y0), std::uint32_t(x1 - x0), std::uint32_t(y1 - y0)};
    // What the driver spends on one more draw of the command, in pixels shaded: a draw, and each
    // vertex set up again.
    constexpr double per_draw = 3000.0;
    constexpr double per_vertex = 12.0;
    double shaded = 0.0;
    std::size_t vertices = 0;
    for (const Op &op : command_ops_) {
        for (std::size_t p = op.first; p < op.last; ++p) {
            shaded += piece_area(pieces_[p]);
            vertices += pieces_[p].turned ? pieces_[p].turned_count : pieces_[p].range.count;
        }
    }
    const double again = double(command_ops_.size()) * per_draw + double(vertices) * per_vertex;
    std::vector<ClipRect> best;
    double best_gain = 0.0;
    for (const std::uint32_t band : {16u, 32u, 64u, 128u}) {
        std::vector<ClipRect> rects = reach_rects(*command_reach_, box, band);
        double covered = 0.0;
        for (const ClipRect &r : rects) {
            covered += double(r.width) * double(r.height);
        }
        // The triangles' pixels taken as spread evenly over the box.
        const double gain = shaded * (1.0 - covered / area) - double(rects.size()) * again + again;
        if (gain > best_gain) {
            best_gain = gain;
            best = std::move(rects);
        }
    }
    if (best.empty()) {
        return;
    }
    std::vector<Op> banded;
    banded.reserve(command_ops_.size() * best.size());
    for (const Op &op : command_ops_) {
        for (ClipRect r : best) {
            if (to_texture_) {
                r.y = std::uint32_t(h - double(r.y) - double(r.height));
            }
            DrawState state = states_[op.state];
            state.clip = r;
            states_.push_back(std::move(state));
            Op copy = op;
            copy.state = states_.size() - 1;
            banded.push_back(copy);
        }
    }
    command_ops_.swap(banded);
    banded_commands_ += 1;
}

void RenderPassBuilder::place_command() {
    // A command that switched targets has emitted its first draws already and goes on its own, as
    // does one without a finite box.
    if (!command_batchable_ || !command_box_) {
        flush_runs();
        return;
    }
    // The command must come after every command it comes within a pixel of, and may come before the
    // others: it joins the first run after the last one holding such a command. Searching further
    // back than `max_scan` boxes costs more than it finds; the search then stops as if it had met one.
    constexpr float margin = 1.0f;
    constexpr std::size_t max_run = 128;
    constexpr std::size_t max_open_runs = 16;
    constexpr std::size_t max_scan = 512;
    const Box &b = *command_box_;
    auto near = [&](const Box &o) {
        return !(b.maxx + margin < o.minx || o.maxx + margin < b.minx || b.maxy + margin < o.miny ||
                 o.maxy + margin < b.miny);
    };
    std::size_t first = 0;
    std::size_t scanned = 0;
    for (std::size_t r = open_runs_; r-- > 0;) {
        const std::vector<Box> &boxes = runs_[r].boxes;
        scanned += boxes.size();
        if (scanned > max_scan || std::any_of(boxes.begin(), boxes.end(), near)) {
            first = r + 1;
            break;
        }
    }
    // A command reaching off the view goes into a run of its own, after every other.
    std::size_t target = command_in_view_ ? first : open_runs_;
    while (target < open_runs_ && (runs_[target].solo || runs_[target].boxes.size() >= max_run)) {
        ++target;
    }
    if (target == open_runs_) {
        if (open_runs_ == max_open_runs) {
            // The oldest run is emitted; the runs after it move up by one.
            flush_run(runs_.front());
            std::rotate(runs_.begin(), runs_.begin() + 1, runs_.begin() + std::ptrdiff_t(open_runs_));
            --open_runs_;
            --target;
        }
        if (runs_.size() == open_runs_) {
            runs_.emplace_back();
        }
        Run &opened = runs_[open_runs_];
        opened.ops.reserve(run_ops_room_);
        opened.boxes.reserve(run_boxes_room_);
        opened.solo = !command_in_view_;
        ++open_runs_;
    }
    Run &run = runs_[target];
    run.ops.insert(run.ops.end(), command_ops_.begin(), command_ops_.end());
    run.boxes.push_back(b);
    command_ops_.clear();
}

void RenderPassBuilder::draw(const VertexRange &range) {
    if (!pass_open_ || !prepared_ || !prepared_slot_ || geometry_ == nullptr || mapper_ == nullptr ||
        range.count == 0) {
        return;
    }
    FrameGeometry &g = *geometry_;
    const std::uint64_t slot = *prepared_slot_;
    const std::uint32_t window = g.window_slots;
    // The slot the range's vertices carry: the first to be drawn sets it. A draw reaches its block
    // from there, or from the slot before it in the same window; otherwise it draws a copy. The
    // vertices carry one slot, or none yet, or a mixture, which is drawn from a copy as well. Frame
    // vertices past every range given a slot carry none, and are not read.
    const std::size_t end = range.first + range.count;
    bool mixed = false;
    std::optional<std::uint32_t> carried;
    const bool among_copies = range.first >= g.vertices.size();
    if (among_copies || range.first < g.slots_written) {
        if (!among_copies) {
            g.settle_slots(end);
        }
        const std::uint32_t first_slot = g.slots[range.first];
        std::uint32_t differs = 0;
        for (const std::uint32_t s : std::span(g.slots).subspan(range.first, range.count)) {
            differs |= s ^ first_slot;
        }
        mixed = differs != 0;
        if (!mixed && first_slot != FrameGeometry::UNSET_SLOT) {
            carried = first_slot;
        }
    }
    VertexRange drawn = range;
    std::uint8_t param_offset = 0;
    const bool fits = carried && !mixed && (*carried == slot || (*carried + 1 == slot && slot % window != 0));
    if (!carried && !mixed) {
        if (!among_copies) {
            g.settle_slots(range.first);
        }
        std::fill(g.slots.begin() + std::ptrdiff_t(range.first), g.slots.begin() + std::ptrdiff_t(end),
                  std::uint32_t(slot));
        if (!among_copies) {
            g.slots_written = std::max(g.slots_written, end);
        }
    } else if (fits) {
        param_offset = std::uint8_t(slot - *carried);
    } else {
        drawn = VertexRange{g.vertex_count(), range.count};
        for (std::size_t i = range.first; i < range.first + range.count; ++i) {
            g.extra.push_back(g.vertex(i));
        }
        g.slots.resize(g.vertex_count(), std::uint32_t(slot));
    }

    DrawState state = *prepared_;
    state.key.param_offset = param_offset;
    state.clip = command_clip_;
    const bool strip = state.key.topology == ::gpu::PrimitiveTopology::TriangleStrip;
    // Every batched draw is an indexed triangle list.
    state.key.topology = ::gpu::PrimitiveTopology::TriangleList;
    if (states_.empty() || !states_.back().same(state)) {
        state.pipeline = mapper_->pipeline_for(state.key);
        state.order = PipelineStateHash{}(state.key) ^ (std::uint64_t(state.group_index) << 40) ^
                      (std::uint64_t(state.offset) << 8);
        states_.push_back(std::move(state));
    }
    const std::size_t state_index = states_.size() - 1;

    // The command's box; a coordinate that is not finite keeps the command out of every run. The
    // passes of a command draw the same ranges again, which add nothing to the box. A vertex the
    // driver clips (outside the view, depth outside 0..1) makes the command a solo one.
    if (drawn.first != boxed_.first || drawn.count != boxed_.count || !command_box_) {
        const Vertex *v = g.range_data(drawn);
        const RangeBox r = range_box(std::span(v, drawn.count));
        // The range's box joins the command's as if its vertices were taken one by one: the
        // comparisons pass over coordinates that are not numbers, and a first vertex that is not
        // one starts a box that stays so.
        Box b = command_box_.value_or(Box{v[0].x, v[0].y, v[0].x, v[0].y});
        b.minx = r.box.minx < b.minx ? r.box.minx : b.minx;
        b.miny = r.box.miny < b.miny ? r.box.miny : b.miny;
        b.maxx = r.box.maxx > b.maxx ? r.box.maxx : b.maxx;
        b.maxy = r.box.maxy > b.maxy ? r.box.maxy : b.maxy;
        // With every coordinate finite, the vertices lie in the view when their box does.
        const bool in_view = r.finite && r.depth_in_range && r.box.minx >= 0.0f &&
                             r.box.maxx <= view_size_[0] && r.box.miny >= 0.0f && r.box.maxy <= view_size_[1];
        command_box_ = b;
        command_batchable_ = command_batchable_ && r.finite;
        command_in_view_ = command_in_view_ && in_view;
        boxed_ = drawn;
    }

    if (!in_command_) {
        // A draw outside a command is emitted on its own, after everything before it.
        flush_runs();
    }
    pieces_.push_back(Piece{drawn, strip});
    if (!command_ops_.empty() && command_ops_.back().state == state_index) {
        command_ops_.back().last = pieces_.size();
    } else {
        const std::size_t level = command_ops_.empty() ? 0 : command_ops_.back().level + 1;
        command_ops_.push_back(
            Op{state_index, level, states_[state_index].order, pieces_.size() - 1, pieces_.size()});
    }
    if (!in_command_) {
        flush_runs();
    }
}

void RenderPassBuilder::draw_windings(const VertexRange &range) {
    const std::size_t pieces_before = pieces_.size();
    draw(range);
    // A draw outside a command has been emitted already.
    if (!turned_fans_ || !in_command_ || pieces_.size() != pieces_before + 1) {
        return;
    }
    const PipelineState &key = states_[command_ops_.back().state].key;
    if (key.write_mask != ::gpu::ColorWrites::NONE || key.cull_mode || pieces_.back().strip) {
        return;
    }
    turn_fans(pieces_.back());
}

void RenderPassBuilder::turn_fans(Piece &piece) {
    FrameGeometry &g = *geometry_;
    const bool uv_matters = states_[command_ops_.back().state].key.stroke_discard;
    const std::size_t triangles = piece.range.count / 3;
    const auto base = std::uint32_t(piece.range.first);
    // The copies carry the slot the drawn vertices carry.
    const std::uint32_t slot = g.slots[piece.range.first];
    // Within these bounds no vertex is clipped, so every triangle is rasterised as it is.
    const float w = view_size_[0], h = view_size_[1];
    auto same = [](const Vertex &p, const Vertex &q) { return (p.x == q.x) & (p.y == q.y); };
    // A coordinate that is not a number fails the bounds.
    auto inside = [&](const Vertex &p) {
        return (p.x >= -w) & (p.x <= 2.0f * w) & (p.y >= -h) & (p.y <= 2.0f * h);
    };
    const auto first_turned = std::uint32_t(g.turned.size());
    std::size_t t = 0;
    while (t < triangles) {
        // Looked up again after every centre: the range may lie among the copies, which it moves.
        const Vertex *v = g.range_data(piece.range);
        const Vertex &a = v[3 * t];
        std::size_t end = t + 1;
        while (end < triangles && same(v[3 * end], a) && same(v[3 * end + 1], v[3 * end - 1])) {
            ++end;
        }
        const auto first = base + std::uint32_t(3 * t);
        const auto last = base + std::uint32_t(3 * end);
        bool turn = end - t >= 4 && inside(a);
        float minx = a.x, miny = a.y, maxx = a.x, maxy = a.y;
        if (turn) {
            // Every corner is looked at, the fan turned only when all pass.
            bool all = true;
            for (std::size_t i = 3 * t + 1; i < 3 * end; ++i) {
                const Vertex &p = v[i];
                minx = std::min(minx, p.x);
                miny = std::min(miny, p.y);
                maxx = std::max(maxx, p.x);
                maxy = std::max(maxy, p.y);
                all &= inside(p) & ((!uv_matters) | ((p.u == a.u) & (p.v == a.v)));
            }
            turn = all;
        }
        const std::size_t at = g.turned.size();
        if (!turn) {
            g.turned.resize(at + (last - first));
            std::uint32_t *out = g.turned.data() + at;
            for (std::uint32_t i = first; i < last; ++i) {
                *out++ = i;
            }
            t = end;
            continue;
        }
        // The centre, then (centre, A, B1), (centre, Bi, Bi+1) for every triangle and (centre, Bn, A).
        const auto centre = std::uint32_t(g.vertex_count());
        g.extra.push_back(Vertex{0.5f * (minx + maxx), 0.5f * (miny + maxy), a.z, a.u, a.v});
        g.slots.push_back(slot);
        g.turned.resize(at + 3 * (end - t + 2));
        std::uint32_t *out = g.turned.data() + at;
        auto put = [&](std::uint32_t p, std::uint32_t q) {
            out[0] = centre;
            out[1] = p;
            out[2] = q;
            out += 3;
        };
        put(first, first + 1);
        // Each corner by one index, so that the driver shades it once.
        std::uint32_t previous = first + 1;
        for (std::uint32_t i = first; i < last; i += 3) {
            put(previous, i + 2);
            previous = i + 2;
        }
        put(last - 1, first);
        t = end;
    }
    piece.turned = true;
    piece.first_turned = first_turned;
    piece.turned_count = std::uint32_t(g.turned.size()) - first_turned;
}

std::span<const Vertex> RenderPassBuilder::vertices_of(const VertexRange &range) const {
    if (geometry_ == nullptr || range.count == 0 || range.first + range.count > geometry_->vertex_count()) {
        return {};
    }
    return {geometry_->range_data(range), range.count};
}

bool RenderPassBuilder::draw_box(float grow, float max_area) {
    if (!pass_open_ || !prepared_ || geometry_ == nullptr || !command_box_) {
        return false;
    }
    const Box &b = *command_box_;
    if (!(std::isfinite(b.minx) && std::isfinite(b.miny) && std::isfinite(b.maxx) && std::isfinite(b.maxy))) {
        return false;
    }
    const float x0 = std::max(b.minx - grow, -1.0f);
    const float y0 = std::max(b.miny - grow, -1.0f);
    const float x1 = std::min(b.maxx + grow, view_size_[0] + 1.0f);
    const float y1 = std::min(b.maxy + grow, view_size_[1] + 1.0f);
    if (!(x0 < x1 && y0 < y1)) {
        return true; // wholly outside the view: nothing to draw
    }
    if ((x1 - x0) * (y1 - y0) > max_area) {
        return false;
    }
    // Copies after the frame's vertices: a list of two triangles, or a strip of four, wound as the
    // canvas winds its cover quads (front-facing on every target).
    FrameGeometry &g = *geometry_;
    const bool strip = prepared_->key.topology == ::gpu::PrimitiveTopology::TriangleStrip;
    const VertexRange range{g.vertex_count(), strip ? 4u : 6u};
    const std::pair<float, float> list[] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    const std::pair<float, float> corners[] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
    for (const auto &[x, y] : strip ? std::span<const std::pair<float, float>>(corners)
                                    : std::span<const std::pair<float, float>>(list)) {
        g.extra.push_back(Vertex{x, y, 0.5f, 1.0f});
    }
    g.slots.resize(g.vertex_count(), FrameGeometry::UNSET_SLOT);
    draw(range);
    return true;
}

void RenderPassBuilder::flush_runs() {
    for (std::size_t r = 0; r < open_runs_; ++r) {
        flush_ops(runs_[r].ops);
        runs_[r].boxes.clear();
    }
    open_runs_ = 0;
    flush_ops(command_ops_);
    pieces_.clear();
}

void RenderPassBuilder::flush_run(Run &run) {
    run_ops_room_ = std::max(run_ops_room_, run.ops.size());
    run_boxes_room_ = std::max(run_boxes_room_, run.boxes.size());
    if (run.solo) {
        merge_floor_ = plan_.size();
    }
    flush_ops(run.ops);
    if (run.solo) {
        merge_floor_ = plan_.size();
    }
    run.boxes.clear();
    run.solo = false;
}

void RenderPassBuilder::flush_ops(std::vector<Op> &ops) {
    if (ops.empty()) {
        return;
    }
    // Pass level by pass level; within a level equal states come together, the commands' own order
    // kept among them (the op's position breaks ties, so no stable sort and its buffer are needed).
    order_.resize(ops.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const Op &x = ops[a];
        const Op &y = ops[b];
        if (x.level != y.level) {
            return x.level < y.level;
        }
        return x.order != y.order ? x.order < y.order : a < b;
    });
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= order_.size(); ++i) {
        if (i == order_.size() || !states_[ops[order_[i]].state].same(states_[ops[order_[begin]].state])) {
            emit(ops, begin, i);
            begin = i;
        }
    }
    ops.clear();
}

void RenderPassBuilder::emit(const std::vector<Op> &ops, std::size_t first, std::size_t last) {
    FrameGeometry &g = *geometry_;
    const auto first_index = std::uint32_t(g.indices.size());
    const auto first_piece = std::uint32_t(index_pieces_.size());
    for (std::size_t k = first; k < last; ++k) {
        const Op &op = ops[order_[k]];
        const std::size_t before = g.indices.size();
        // The scissor in vertex coordinates, a pixel wider on every side; a texture's rows run up.
        std::array<float, 4> keep{};
        const std::optional<ClipRect> &clip = states_[op.state].clip;
        if (op.cull && clip) {
            const float h = view_size_[1];
            const float top = to_texture_ ? h - float(clip->y + clip->height) : float(clip->y);
            keep = {float(clip->x) - 1.0f, top - 1.0f, float(clip->x + clip->width) + 1.0f,
                    top + float(clip->height) + 1.0f};
        }
        for (std::size_t p = op.first; p < op.last; ++p) {
            append_indices(pieces_[p], op.cull && clip ? &keep : nullptr,
                           op.cull && clip && op.edges ? &*op.edges : nullptr);
        }
        if (draws_in_pieces_ && g.indices.size() != before) {
            index_pieces_.push_back({std::uint32_t(g.indices.size() - before), op.top, op.bottom});
        }
    }
    const auto count = std::uint32_t(g.indices.size() - first_index);
    if (count == 0) {
        return;
    }
    const auto piece_count = std::uint32_t(index_pieces_.size()) - first_piece;
    const std::size_t state = ops[order_[first]].state;
    if (plan_.size() > merge_floor_) {
        if (auto *last = std::get_if<DrawItem>(&plan_.back());
            last != nullptr && last->first_index + last->index_count == first_index &&
            states_[last->state].same(states_[state])) {
            last->index_count += count;
            last->piece_count += piece_count;
            return;
        }
    }
    plan_.emplace_back(DrawItem{state, first_index, count, first_piece, piece_count});
    ++draw_count_;
}

void RenderPassBuilder::append_indices(const Piece &piece, const std::array<float, 4> *keep,
                                       const std::array<std::array<float, 3>, 4> *edges) {
    FrameGeometry &g = *geometry_;
    // Whether a triangle's box reaches the kept rectangle, and no edge line has all its corners
    // beyond it; without a rectangle every triangle does.
    auto reaches = [keep, edges](const Vertex &a, const Vertex &b, const Vertex &c) {
        const std::array<float, 4> &r = *keep;
        if (std::fmax(a.x, std::fmax(b.x, c.x)) < r[0] || std::fmin(a.x, std::fmin(b.x, c.x)) > r[2] ||
            std::fmax(a.y, std::fmax(b.y, c.y)) < r[1] || std::fmin(a.y, std::fmin(b.y, c.y)) > r[3]) {
            return false;
        }
        if (edges != nullptr) {
            for (const std::array<float, 3> &e : *edges) {
                auto beyond = [&e](const Vertex &p) { return e[0] * p.x + e[1] * p.y + e[2] > 0.0f; };
                if (beyond(a) && beyond(b) && beyond(c)) {
                    return false;
                }
            }
        }
        return true;
    };
    if (piece.turned) {
        const auto from = g.turned.begin() + std::ptrdiff_t(piece.first_turned);
        if (keep == nullptr) {
            g.indices.insert(g.indices.end(), from, from + std::ptrdiff_t(piece.turned_count));
            return;
        }
        const std::uint32_t *t = g.turned.data() + piece.first_turned;
        for (std::uint32_t i = 0; i + 3 <= piece.turned_count; i += 3) {
            if (reaches(g.vertex(t[i]), g.vertex(t[i + 1]), g.vertex(t[i + 2]))) {
                g.indices.insert(g.indices.end(), t + i, t + i + 3);
            } else {
                ++culled_triangles_;
            }
        }
        return;
    }
    const std::size_t first = piece.range.first;
    const std::size_t n = piece.range.count;
    if (!piece.strip && keep != nullptr) {
        const Vertex *v = g.range_data(piece.range);
        const std::size_t at = g.indices.size();
        g.indices.resize(at + n - n % 3);
        std::uint32_t *out = g.indices.data() + at;
        for (std::size_t i = 0; i + 3 <= n; i += 3) {
            out[0] = std::uint32_t(first + i);
            out[1] = std::uint32_t(first + i + 1);
            out[2] = std::uint32_t(first + i + 2);
            out += reaches(v[i], v[i + 1], v[i + 2]) ? 3 : 0;
        }
        culled_triangles_ += (at + n - n % 3 - std::size_t(out - g.indices.data())) / 3;
        g.indices.resize(std::size_t(out - g.indices.data()));
        return;
    }
    if (!piece.strip) {
        const std::size_t whole = n - n % 3;
        const std::size_t at = g.indices.size();
        g.indices.resize(at + whole);
        std::uint32_t *out = g.indices.data() + at;
        for (std::size_t i = 0; i < whole; ++i) {
            out[i] = std::uint32_t(first + i);
        }
        return;
    }
    // The strip's triangles as the driver takes them apart: odd ones with their first two vertices
    // swapped, which keeps every triangle's facing. Triangles with two vertices at one position
    // cover no pixel and are left out (the joins between strips are such).
    const Vertex *v = g.range_data(piece.range);
    auto same = [](const Vertex &p, const Vertex &q) { return (p.x == q.x) & (p.y == q.y); };
    const std::size_t at = g.indices.size();
    g.indices.resize(at + 3 * (n - 2 * (n >= 2)));
    std::uint32_t *out = g.indices.data() + at;
    // Each triangle is written and kept or overwritten by the next, without branches: the joins are
    // few and come at no predictable place. Neighbours' sameness carries over to the next triangle.
    bool same_next = n >= 2 && same(v[0], v[1]);
    for (std::size_t i = 0; i + 3 <= n; ++i) {
        const std::size_t odd = i & 1;
        const bool same_first = same_next;
        same_next = same(v[i + 1], v[i + 2]);
        const bool flat = same_first | same_next | same(v[i], v[i + 2]);
        const bool away = keep != nullptr && !flat && !reaches(v[i], v[i + 1], v[i + 2]);
        culled_triangles_ += away;
        out[0] = std::uint32_t(first + i + odd);
        out[1] = std::uint32_t(first + i + 1 - odd);
        out[2] = std::uint32_t(first + i + 2);
        out += flat || away ? 0 : 3;
    }
    g.indices.resize(std::size_t(out - g.indices.data()));
}

void RenderPassBuilder::encode(const ::gpu::Buffer &vertices, const ::gpu::Buffer &slots,
                               const ::gpu::Buffer &indices) {
    flush_runs();
    std::optional<::gpu::RenderPass> pass;
    const DrawState *bound = nullptr;
    // The scissor the open pass has (none: the whole target, as a pass begins) and its size.
    std::optional<ClipRect> clip;
    std::array<float, 2> pass_size{};
    for (std::size_t i = 0; i < plan_.size(); ++i) {
        const PlanItem &item = plan_[i];
        if (const auto *copy = std::get_if<CopyItem>(&item)) {
            if (pass) {
                pass->end();
                pass.reset();
            }
            const ::gpu::Extent3d size{std::min(copy->source.width(), copy->target.width()),
                                       std::min(copy->source.height(), copy->target.height()), 1};
            encoder_->copy_texture_to_texture({copy->source}, {copy->target}, size);
            continue;
        }
        if (const auto *target = std::get_if<TargetItem>(&item)) {
            if (pass) {
                pass->end();
                pass.reset();
            }
            // A pass that would only load its target, drawing nothing, is left out.
            if (!target->load.is_clear() &&
                (i + 1 == plan_.size() || !std::holds_alternative<DrawItem>(plan_[i + 1]))) {
                continue;
            }
            ::gpu::RenderPassDescriptor descriptor;
            descriptor.color_attachments.push_back(
                ::gpu::RenderPassColorAttachment{target->view, {target->load, ::gpu::StoreOp::Store}});
            if (target->stencil) {
                descriptor.depth_stencil_attachment = ::gpu::RenderPassDepthStencilAttachment{
                    target->stencil->create_view(),
                    ::gpu::Operations<std::uint32_t>{::gpu::LoadOp<std::uint32_t>::load(),
                                                     ::gpu::StoreOp::Store}};
            }
            pass.emplace(encoder_->begin_render_pass(descriptor));
            if (vertices && vertices.size() != 0) {
                pass->set_vertex_buffer(0, vertices);
            }
            if (slots && slots.size() != 0) {
                pass->set_vertex_buffer(1, slots);
            }
            if (indices && indices.size() != 0) {
                pass->set_index_buffer(indices, ::gpu::IndexFormat::Uint32);
            }
            pass->set_viewport(0.0f, 0.0f, target->view_size[0], target->view_size[1], 0.0f, 1.0f);
            pass->set_bind_group(0, target->viewport_group);
            // Every stencil state here uses reference 0.
            pass->set_stencil_reference(0);
            bound = nullptr;
            clip.reset();
            pass_size = target->view_size;
            continue;
        }
        const auto &draw = std::get<DrawItem>(item);
        const DrawState &state = states_[draw.state];
        if (state.clip != clip) {
            const ClipRect r =
                state.clip.value_or(ClipRect{0, 0, std::uint32_t(pass_size[0]), std::uint32_t(pass_size[1])});
            pass->set_scissor_rect(r.x, r.y, r.width, r.height);
            clip = state.clip;
        }
        if (bound == nullptr || bound->group_index != state.group_index || bound->offset != state.offset) {
            pass->set_bind_group(1, state.group, std::span(&state.offset, 1));
        }
        if (bound == nullptr || !(bound->key == state.key)) {
            pass->set_pipeline(state.pipeline);
        }
        bound = &state;
        if (draw.piece_count != 0) {
            pass->draw_indexed_pieces(draw.first_index,
                                      std::span(index_pieces_).subspan(draw.first_piece, draw.piece_count));
        } else {
            pass->draw_indexed(draw.index_count, 1, draw.first_index, 0, 0);
        }
    }
    if (pass) {
        pass->end();
    }
    plan_.clear();
    index_pieces_.clear();
    merge_floor_ = 0;
}

::gpu::BindGroup RenderPassBuilder::create_viewport_bind_group(const ::gpu::Device &device, float width,
                                                               float height,
                                                               const ::gpu::BindGroupLayout &layout) {
    const float contents[4] = {width, height, 0.0f, 0.0f};
    ::gpu::Buffer buffer =
        device.create_buffer_init({"Vertex Uniform Buffer for Viewport", std::as_bytes(std::span(contents)),
                                   ::gpu::BufferUsage::UNIFORM | ::gpu::BufferUsage::COPY_DST});
    return device.create_bind_group({"", layout, {{0, ::gpu::BufferBinding{buffer, 0, std::nullopt}}}});
}

std::pair<::gpu::TextureView, ::gpu::Sampler> RenderPassBuilder::create_texture_view_and_sampler(
    const ::gpu::Device &device, const image::ImageStore &images, const std::optional<ImageOrTexture> &image,
    const ::gpu::Texture &empty_texture) {
    const auto [texture, flags] = bound_texture(images, image, empty_texture);
    return create_texture_view_and_sampler(device, texture, flags);
}

std::pair<::gpu::Texture, image::ImageFlags>
RenderPassBuilder::bound_texture(const image::ImageStore &images, const std::optional<ImageOrTexture> &image,
                                 const ::gpu::Texture &empty_texture) {
    ::gpu::Texture texture = empty_texture;
    image::ImageFlags flags = 0;
    if (image) {
        if (const auto *id = std::get_if<image::ImageId>(&*image)) {
            // A missing image binds the empty texture.
            if (const ::gpu::Texture *found = texture_of(images, *id)) {
                texture = *found;
                flags = images.info(*id)->flags;
            }
        } else {
            texture = std::get<::gpu::Texture>(*image);
        }
    }
    return {texture, flags};
}

std::pair<::gpu::TextureView, ::gpu::Sampler>
RenderPassBuilder::create_texture_view_and_sampler(const ::gpu::Device &device, const ::gpu::Texture &texture,
                                                   image::ImageFlags flags) {
    const auto address = [](bool repeat) {
        return repeat ? ::gpu::AddressMode::Repeat : ::gpu::AddressMode::ClampToEdge;
    };
    const auto filter =
        (flags & image::flags::NEAREST) != 0 ? ::gpu::FilterMode::Nearest : ::gpu::FilterMode::Linear;
    ::gpu::Sampler sampler =
        device.create_sampler({.label = "",
                               .address_mode_u = address((flags & image::flags::REPEAT_X) != 0),
                               .address_mode_v = address((flags & image::flags::REPEAT_Y) != 0),
                               .address_mode_w = ::gpu::AddressMode::ClampToEdge,
                               .mag_filter = filter,
                               .min_filter = filter,
                               .mipmap_filter = ::gpu::FilterMode::Nearest,
                               .lod_min_clamp = 0.0f,
                               .lod_max_clamp = 32.0f,
                               .anisotropy_clamp = 1});
    return {texture.create_view(), std::move(sampler)};
}

} // namespace pictor::renderer::gpu::pipeline

namespace pictor::renderer::gpu::pipeline {

void FrameGeometry::reset(std::span<const Vertex> frame_vertices, std::uint32_t window) {
    vertices = frame_vertices;
    extra.clear();
    // Set as draws reach them (settle_slots): a pass over every slot first would be a pass over
    // megabytes that the draws then read again from memory.
    slots.resize(frame_vertices.size());
    slots_written = 0;
    indices.clear();
    turned.clear();
    window_slots = window;
}

} // namespace pictor::renderer::gpu::pipeline
