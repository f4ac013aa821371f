#pragma once
// Pipeline keys, render passes and the per-draw binding of the GPU renderer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <gpu/command.hpp>
#include <gpu/device.hpp>
#include <gpu/resources.hpp>

#include <pictor/image.hpp>
#include <pictor/renderer/params.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::image {
class ImageStore;
}

namespace pictor::renderer::gpu {

struct GpuRenderOutput;

// A texture of the store's images, as the GPU renderer makes it.
class GpuTexture : public renderer::Texture {
public:
    explicit GpuTexture(::gpu::Texture texture) : texture(std::move(texture)) {}
    ::gpu::Texture texture;
};

// The texture of an image of the store, or nothing when the image is not there.
const ::gpu::Texture *texture_of(const image::ImageStore &images, image::ImageId id);

struct CachedPipeline {
    ::gpu::RenderPipeline pipeline;
    // Frames since the pipeline was last set; 0 when set.
    std::uint32_t age = 0;
};

namespace pipeline {

struct PipelineState {
    ::gpu::TextureFormat format = ::gpu::TextureFormat::Rgba8Unorm;
    std::optional<::gpu::BlendState> blend;
    ::gpu::ColorWrites write_mask = ::gpu::ColorWrites::ALL;
    ::gpu::PrimitiveTopology topology = ::gpu::PrimitiveTopology::TriangleList;
    std::optional<::gpu::Face> cull_mode;
    std::optional<::gpu::StencilState> stencil;
    bool glyph_texture = false;
    bool to_texture = false;
    std::uint8_t shader_type = 0;
    // False when no fragment of the draws can fall below the stroke threshold, so the pipeline's
    // fragment stage has no discard (the driver may then test the stencil before shading).
    bool stroke_discard = true;
    // False when the parameter block's scissor factor is 1 for every fragment (no scissor).
    bool scissor = true;
    // The draw's block lies this many slots after the one its vertices name (0 or 1).
    std::uint8_t param_offset = 0;
    // True when the stroke mask is 1 for every fragment, so the pipeline leaves it out.
    bool full_coverage = false;
    // True when the gradient's rounded-box distance is, for every fragment, the one along the
    // paint's second axis alone (a linear gradient), so the pipeline computes only that.
    bool linear_gradient = false;

    friend bool operator==(const PipelineState &, const PipelineState &) = default;
};

// What a draw's vertices and block promise for every fragment it covers; the mapper gives such
// draws pipelines without the code that would compute what is known.
struct DrawHints {
    bool full_coverage = false;
    bool linear_gradient = false;
};

// Whether the stroke mask is exactly 1 for every fragment of these vertices: texture coordinates
// (0.5, 1) at every vertex, a multiplier of at least 1 and a threshold of at most 1 (nothing
// discarded), as for fill triangles and cover quads.
bool full_coverage(const params::Params &params, std::span<const Vertex> vertices);
// Whether, within the box, the rounded-box distance of the gradient reduces to the one along the
// paint's second axis: a zero radius, and the first axis's distance below zero and below the
// second's everywhere in the box (with room for rounding).
bool linear_gradient(const params::Params &params, float minx, float miny, float maxx, float maxy);

struct PipelineStateHash {
    std::size_t operator()(const PipelineState &state) const;
};

using PipelineCache = std::unordered_map<PipelineState, CachedPipeline, PipelineStateHash>;

// An image of the store, or a raw texture (the blur's intermediate one).
using ImageOrTexture = std::variant<image::ImageId, ::gpu::Texture>;

struct TextureBinding {
    std::optional<ImageOrTexture> image;
    GlyphTexture glyph_texture;

    friend bool operator==(const TextureBinding &, const TextureBinding &) = default;
};

// The slot of each distinct 224-byte block among a frame's uniform bytes: an open-addressing table
// that keeps its room when cleared, so that a steady frame allocates nothing for it. A block is
// compared with the bytes at its recorded slot, which must hold it.
class BlockSlots {
public:
    static std::uint64_t hash(const UniformArray &block);

    std::optional<std::uint64_t> find(const UniformArray &block, std::span<const std::uint8_t> bytes,
                                      std::uint64_t stride) const;
    // Records the block at `slot`, or moves it there when it is recorded already.
    void set(const UniformArray &block, std::uint64_t slot, std::span<const std::uint8_t> bytes,
             std::uint64_t stride);
    void clear();
    std::size_t size() const { return used_; }
    std::size_t capacity() const { return entries_.size(); }

private:
    static constexpr std::uint64_t EMPTY = ~std::uint64_t{0};
    struct Entry {
        std::uint64_t hash = 0;
        std::uint64_t slot = EMPTY;
    };
    // The entry holding the block, or the empty one where it would go.
    std::size_t probe(const UniformArray &block, std::uint64_t hash, std::span<const std::uint8_t> bytes,
                      std::uint64_t stride) const;
    void grow();

    std::vector<Entry> entries_;
    std::size_t used_ = 0;
};

// The frame's uniform bytes, the slot of every distinct block and the slots where pairs begin.
struct UniformStorage {
    std::vector<std::uint8_t> bytes;
    BlockSlots slots;
    // By the first block of each pair.
    BlockSlots pairs;
};

// The blend state of a command: its four factors, each with the add operation.
::gpu::BlendState blend_state(const Command &command);
::gpu::BlendFactor blend_factor(BlendFactor factor);

// The box (min x, min y, max x, max y) in the target's pixels, top row first, outside which the
// parameters' scissor factor is zero at every fragment; none when the scissor does not bound it.
std::optional<std::array<float, 4>> scissor_reach(const params::Params &params);
// The corners, in order, of the parallelogram of the target (top row first) outside which the
// scissor factor is zero; none when it does not bound it.
std::optional<std::array<std::array<double, 2>, 4>> scissor_corners(const params::Params &params);
// Whether a fragment of zero colour leaves the target's pixel as it was under this blend state.
bool zero_source_keeps_target(const ::gpu::BlendState &blend);

// Target pixels, counted from the top-left corner: the device's scissor of a draw.
struct ClipRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const ClipRect &, const ClipRect &) = default;
};

// Finer than a box, where a draw can change pixels (target pixels, top row first): at no pixel whose
// centre lies outside `within`, a convex quadrilateral, nor at one whose centre lies in `hole`, the
// ellipse of the points p with |L (p − centre)| <= radius (L row by row).
struct Reach {
    std::optional<std::array<std::array<double, 2>, 4>> within;
    struct Hole {
        std::array<double, 4> l{};
        std::array<double, 2> centre{};
        double radius = 0.0;
    };
    std::optional<Hole> hole;
};
// Rectangles that do not overlap, within `box`, holding every pixel of it the reach lets a draw
// change: bands of `band` rows, neighbouring bands of the same columns joined.
std::vector<ClipRect> reach_rects(const Reach &reach, const ClipRect &box, std::uint32_t band);
// Where a gradient's colour is zero (its inner colour transparent black), with a margin: none for
// other paints or when the disc is empty.
std::optional<Reach::Hole> zero_gradient_disc(const params::Params &params);

// The stencil states of the draw passes (reference 0 throughout).
::gpu::StencilState count_windings();
::gpu::StencilState outside_only(FillRule fill_rule);
::gpu::StencilState cover_and_reset(FillRule fill_rule);
::gpu::StencilState stroke_base();
::gpu::StencilState stroke_fringe();
::gpu::StencilState stroke_reset();

using ColorLoad = ::gpu::LoadOp<::gpu::Color>;

class CommandToPipelineAndBindGroupMapper;
struct FrameObjects;

// The allocator of index lists, whose growth leaves the new indices unset: every list is written
// right after it grows, so setting them first would be wasted.
template <class T> struct UnsetAllocator {
    using value_type = T;
    UnsetAllocator() = default;
    template <class U> UnsetAllocator(const UnsetAllocator<U> &) noexcept {}
    T *allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T *p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <class U, class... A> void construct(U *p, A &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<A>(args)...);
    }
    friend bool operator==(const UnsetAllocator &, const UnsetAllocator &) = default;
};
using IndexList = std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>>;

// What the draws of one frame read besides the frame's own vertices: vertex copies, the slot of
// each vertex's parameter block (within its window) and the index list of the batched draws.
struct FrameGeometry {
    // The slot of a vertex no draw has used yet.
    static constexpr std::uint32_t UNSET_SLOT = 0xFFFFFFFFu;

    std::span<const Vertex> vertices;
    std::vector<Vertex> extra;      // copies, numbered after the frame's vertices
    IndexList slots;                // per vertex, frame vertices then copies
    IndexList indices;              // triangle lists
    IndexList turned;               // the indices of turned fans (see draw_windings)
    std::uint32_t window_slots = 1; // parameter blocks one draw can reach

    // The frame's vertices before this one have their slot set; those after it carry none, and their
    // slots are unset until settle_slots reaches them.
    std::size_t slots_written = 0;

    void reset(std::span<const Vertex> frame_vertices, std::uint32_t window);
    // Sets the unset slots of the frame's vertices before `end` to UNSET_SLOT.
    void settle_slots(std::size_t end) {
        if (end > slots_written) {
            std::fill(slots.begin() + std::ptrdiff_t(slots_written), slots.begin() + std::ptrdiff_t(end),
                      UNSET_SLOT);
            slots_written = end;
        }
    }
    const Vertex &vertex(std::size_t index) const {
        return index < vertices.size() ? vertices[index] : extra[index - vertices.size()];
    }
    std::size_t vertex_count() const { return vertices.size() + extra.size(); }
    // The vertices of a range, which lies wholly among the frame's vertices or among the copies.
    const Vertex *range_data(const VertexRange &range) const {
        return range.first < vertices.size() ? vertices.data() + range.first
                                             : extra.data() + (range.first - vertices.size());
    }
};

// Switches the render targets of one frame and batches its draws. Draws are recorded per command;
// commands go into runs of commands whose vertices lie apart, each as early a run as leaves it after
// every command it comes near, and a run's draws are reordered pass by pass; neighbours with the same
// pipeline, bind group and window become one indexed draw. encode() then writes the passes and draws
// into the encoder.
class RenderPassBuilder {
public:
    RenderPassBuilder(const ::gpu::Device &device, ::gpu::CommandEncoder &encoder,
                      std::array<float, 2> view_size, const ::gpu::BindGroupLayout &viewport_layout,
                      ::gpu::Buffer vertex_buffer, const GpuRenderOutput &output,
                      std::optional<::gpu::Texture> output_stencil, bool depth_buffer,
                      FrameObjects *kept = nullptr);
    RenderPassBuilder(const RenderPassBuilder &) = delete;
    RenderPassBuilder &operator=(const RenderPassBuilder &) = delete;
    ~RenderPassBuilder();

    void set_render_target_screen();
    // False, switching nothing, when the image is not in the store. The image's stencil comes
    // from (or is added to) `image_stencils`.
    bool set_render_target_image(const image::ImageStore &images, image::ImageId id, ColorLoad load,
                                 std::unordered_map<::gpu::Texture, ::gpu::Texture> &image_stencils);
    void set_render_target_texture(const ::gpu::Texture &texture, std::optional<::gpu::Texture> stencil,
                                   ColorLoad load);
    void recreate_render_pass(ColorLoad load);
    // Copies the texture's texels onto the current target between two of its passes, over what both
    // cover; nothing when the formats differ or the texture is the target.
    void copy_to_target(const ::gpu::Texture &texture);
    // Ends the open pass, if any.
    void end_pass();

    // The frame's geometry and the mapper that resolves pipelines; without them nothing is drawn.
    void set_frame(FrameGeometry *geometry, CommandToPipelineAndBindGroupMapper *mapper);
    // The draws between these two belong to one command.
    void begin_command();
    void end_command();
    // Writes the recorded passes and draws; the buffers hold the frame's vertices, slots and indices.
    void encode(const ::gpu::Buffer &vertices, const ::gpu::Buffer &slots, const ::gpu::Buffer &indices);
    // Draw calls recorded so far (batched draws count once).
    std::size_t draw_count() const { return draw_count_; }
    // Commands drawn once for each rectangle of their reach so far.
    std::size_t banded_commands() const { return banded_commands_; }
    // Triangles left out so far for lying wholly outside their scissor.
    std::size_t culled_triangles() const { return culled_triangles_; }

    static ::gpu::BindGroup create_viewport_bind_group(const ::gpu::Device &device, float width, float height,
                                                       const ::gpu::BindGroupLayout &layout);
    static std::pair<::gpu::TextureView, ::gpu::Sampler>
    create_texture_view_and_sampler(const ::gpu::Device &device, const image::ImageStore &images,
                                    const std::optional<ImageOrTexture> &image,
                                    const ::gpu::Texture &empty_texture);
    // The texture an image binds (the empty one for none or a missing image) and its flags.
    static std::pair<::gpu::Texture, image::ImageFlags>
    bound_texture(const image::ImageStore &images, const std::optional<ImageOrTexture> &image,
                  const ::gpu::Texture &empty_texture);
    static std::pair<::gpu::TextureView, ::gpu::Sampler>
    create_texture_view_and_sampler(const ::gpu::Device &device, const ::gpu::Texture &texture,
                                    image::ImageFlags flags);

    // The builder's vectors, kept by the renderer between frames.
    struct Room;

    // Draws vertices [first, first + count) with one instance, with the state of the last prepare.
    void draw(const VertexRange &range);
    // Draws a triangle list whose winding counts go to the stencil, as draw() does, but with each fan
    // in it (triangles sharing their first corner, each one starting where the one before ended)
    // turned around the centre of its box: every pixel gets the same count, since the edges inside a
    // fan are rasterised once on each side and cancel, and a spiky contour touches far fewer pixels.
    // Fans stay as they are when the pipeline writes colour, culls or may discard on texture
    // coordinates that vary, and when a fan reaches far enough off the view to be clipped.
    void draw_windings(const VertexRange &range);
    // Whether draw_windings turns fans (on by default).
    void set_turned_fans(bool on) { turned_fans_ = on; }
    // The frame's vertices of a range (none without a frame).
    std::span<const Vertex> vertices_of(const VertexRange &range) const;
    // The current command's draws change no pixel outside the box (in the canvas's pixels, top row
    // first): they go to the driver under a scissor of the pixels it touches, so that it sets up,
    // stencils and shades none of the rest. Every draw of the command takes it, its stencil passes
    // too, so that a stencil written is also reset. Until the next begin_command. False, clipping
    // nothing, when the box holds the whole target or is not made of numbers.
    bool clip_command(const std::array<float, 4> &box);
    // Finer than clip_command's box, the pixels the current command's draws can change: when it
    // pays, the command's draws go to the driver again for each of the reach's rectangles within its
    // scissor and the box of its vertices, each under a scissor of its own. Until the next begin_command.
    void reach_command(const Reach &reach) { command_reach_ = reach; }
    // Draws two front-facing triangles over the box of the command's vertices drawn so far, grown by
    // `grow` on every side and held to the view, with the state of the last prepare. False, drawing
    // nothing, when the command has drawn nothing yet, its box is not finite or the box held to the
    // view covers more than `max_area` pixels.
    bool draw_box(float grow, float max_area);

    // What the last prepared draw binds: its bind group with the window's dynamic offset, and the
    // slot of its block.
    struct BoundGroup {
        std::size_t index = 0;
        std::uint32_t offset = 0;
        friend bool operator==(const BoundGroup &, const BoundGroup &) = default;
    };
    const std::optional<BoundGroup> &bound_group() const { return bound_group_; }
    std::optional<std::uint64_t> prepared_slot() const { return prepared_slot_; }
    const std::optional<PipelineState> &current_pipeline() const { return current_pipeline_; }
    bool has_stencil() const { return target_stencil_.has_value(); }
    bool to_texture() const { return to_texture_; }
    ::gpu::TextureFormat format() const { return format_; }
    std::array<float, 2> view_size() const { return view_size_; }
    bool pass_open() const { return pass_open_; }
    const ::gpu::Texture &target_texture() const { return target_texture_; }

private:
    friend class CommandToPipelineAndBindGroupMapper;
    void switch_view_size(std::array<float, 2> size);
    ::gpu::BindGroup viewport_group_of(std::array<float, 2> size);

    // A draw state: everything but the vertices.
    struct DrawState {
        PipelineState key;
        ::gpu::RenderPipeline pipeline;
        ::gpu::BindGroup group;
        std::size_t group_index = 0;
        std::uint32_t offset = 0;
        // Groups equal states within a pass level; worked out once, when the state is recorded.
        std::uint64_t order = 0;
        // The device's scissor; none for the whole target.
        std::optional<ClipRect> clip;
        bool same(const DrawState &other) const {
            return group_index == other.group_index && offset == other.offset && key == other.key &&
                   clip == other.clip;
        }
    };
    // One vertex range of a recorded draw; a turned one draws `count` indices of the turned list.
    struct Piece {
        VertexRange range;
        bool strip = false;
        bool turned = false;
        std::uint32_t first_turned = 0;
        std::uint32_t turned_count = 0;
    };
    // The draws of one command with one state, in order: pieces [first, last).
    struct Op {
        std::size_t state = 0;
        std::size_t level = 0;   // position among the command's ops
        std::uint64_t order = 0; // groups equal states within a level
        std::size_t first = 0;
        std::size_t last = 0;
        // The target rows the command's vertices reach; not a number when unknown.
        float top = std::numeric_limits<float>::quiet_NaN();
        float bottom = std::numeric_limits<float>::quiet_NaN();
        // Whether triangles wholly outside the state's scissor are left out: only for a command
        // whose vertices all lie in the view, so that the driver clips none of its triangles.
        bool cull = false;
        // With cull: the command's turned scissor as four edge lines (a x + b y + c > 0 beyond one,
        // margin included), triangles with every corner beyond one of them left out too. Only when
        // every op of the command draws the same triangles, so that each triangle's stencil writes are
        // undone by the same triangle's later pass.
        std::optional<std::array<std::array<float, 3>, 4>> edges = std::nullopt;
    };
    struct Box {
        float minx, miny, maxx, maxy;
    };
    // Commands whose vertices lie apart, drawn together: their ops and boxes. A solo run holds one
    // command that reaches off the view: the driver clips the draws of such vertices, and rasterises
    // the other triangles of a draw a little differently when it does, so the command's draws take
    // nothing of other commands in and go to the driver as they would alone.
    struct Run {
        std::vector<Op> ops;
        std::vector<Box> boxes;
        bool solo = false;
    };
    // Puts the command just ended into a run, or emits it on its own.
    void place_command();
    // Draws the current command's ops once for each rectangle of its reach, when that pays.
    void band_command();
    // Whether every op of the current command draws the same pieces.
    bool same_triangles_in_every_op() const;
    // The pixels the piece's triangles cover, counted as often as they cover them.
    double piece_area(const Piece &piece) const;
    // Emits the open runs in order, then the ops of a command not yet placed.
    void flush_runs();
    void flush_run(Run &run);
    // Emits ops of commands lying apart, pass level by pass level.
    void flush_ops(std::vector<Op> &ops);
    void emit(const std::vector<Op> &ops, std::size_t first, std::size_t last);
    // The piece's triangles, those wholly outside `keep` (min x, min y, max x, max y in vertex
    // coordinates) left out when given.
    void append_indices(const Piece &piece, const std::array<float, 4> *keep = nullptr,
                        const std::array<std::array<float, 3>, 4> *edges = nullptr);
    void turn_fans(Piece &piece);

    // A target switch, then the draws that follow it.
    struct TargetItem {
        ::gpu::TextureView view;
        std::optional<::gpu::Texture> stencil;
        ColorLoad load;
        std::array<float, 2> view_size;
        ::gpu::BindGroup viewport_group;
    };
    // Indices [first_index, first_index + index_count) in the pieces [first_piece, + piece_count) of
    // index_pieces_, one for each command's op, with the rows the command reaches.
    struct DrawItem {
        std::size_t state = 0;
        std::uint32_t first_index = 0;
        std::uint32_t index_count = 0;
        std::uint32_t first_piece = 0;
        std::uint32_t piece_count = 0;
    };
    // A copy onto the target between its passes.
    struct CopyItem {
        ::gpu::Texture source;
        ::gpu::Texture target;
    };
    using PlanItem = std::variant<TargetItem, DrawItem, CopyItem>;
    std::vector<PlanItem> plan_;
    std::vector<::gpu::IndexPiece> index_pieces_;
    // Whether draws go to the device in pieces: only when it replays passes in bands.
    bool draws_in_pieces_ = false;
    std::vector<DrawState> states_;
    // The pieces of every open run and of the current command.
    std::vector<Piece> pieces_;
    // The open runs, oldest first, then emptied ones kept for their room; each run's lists have room for
    // the most any run has held, so that a steady frame allocates nothing whichever room a run takes.
    std::vector<Run> runs_;
    std::size_t open_runs_ = 0;
    std::size_t run_ops_room_ = 0;
    std::size_t run_boxes_room_ = 0;
    // The current command's ops until it is placed.
    std::vector<Op> command_ops_;
    std::vector<std::size_t> order_;
    // Draws of the plan before this one are not extended by later ones.
    std::size_t merge_floor_ = 0;
    std::optional<Box> command_box_;
    std::optional<ClipRect> command_clip_;
    std::optional<Reach> command_reach_;
    // Whether every vertex the command has drawn lies in the view (on its edge included).
    bool command_in_view_ = true;
    // The range whose vertices were last added to the command's box.
    VertexRange boxed_{0, 0};
    bool in_command_ = false;
    bool command_batchable_ = true;
    std::optional<DrawState> prepared_;
    std::optional<std::uint64_t> prepared_slot_;
    FrameGeometry *geometry_ = nullptr;
    CommandToPipelineAndBindGroupMapper *mapper_ = nullptr;
    std::size_t draw_count_ = 0;
    std::size_t banded_commands_ = 0;
    std::size_t culled_triangles_ = 0;
    bool pass_open_ = false;

    ::gpu::Device device_;
    FrameObjects *kept_ = nullptr;
    ::gpu::CommandEncoder *encoder_;
    ::gpu::TextureView output_view_;
    ::gpu::Texture output_texture_;
    std::optional<::gpu::Texture> output_stencil_;
    ::gpu::TextureView target_view_;
    ::gpu::Texture target_texture_;
    std::optional<::gpu::Texture> target_stencil_;
    std::array<float, 2> view_size_{};
    std::array<float, 2> output_size_{};
    ::gpu::BindGroupLayout viewport_layout_;
    ::gpu::BindGroup viewport_group_;
    ::gpu::Buffer vertex_buffer_;
    ::gpu::TextureFormat format_;
    ::gpu::TextureFormat output_format_;
    bool to_texture_ = false;
    bool depth_buffer_ = false;
    bool turned_fans_ = true;
    std::optional<BoundGroup> bound_group_;
    std::optional<std::uint32_t> stencil_reference_;
    std::optional<PipelineState> current_pipeline_;
};

struct RenderPassBuilder::Room {
    std::vector<PlanItem> plan;
    std::vector<::gpu::IndexPiece> index_pieces;
    std::vector<DrawState> states;
    std::vector<Piece> pieces;
    std::vector<Run> runs;
    std::size_t run_ops_room = 0;
    std::size_t run_boxes_room = 0;
    std::vector<Op> command_ops;
    std::vector<std::size_t> order;
};

// Turns each draw's state into a uniform slot, a bind group and a pipeline, per frame.
class CommandToPipelineAndBindGroupMapper {
public:
    CommandToPipelineAndBindGroupMapper(const ::gpu::Device &device, ::gpu::Texture empty_texture,
                                        ::gpu::ShaderModule shader, ::gpu::BindGroupLayout per_draw_layout,
                                        ::gpu::PipelineLayout pipeline_layout,
                                        std::shared_ptr<PipelineCache> pipeline_cache,
                                        FrameObjects *kept = nullptr);
    ~CommandToPipelineAndBindGroupMapper();
    CommandToPipelineAndBindGroupMapper(const CommandToPipelineAndBindGroupMapper &) = delete;
    CommandToPipelineAndBindGroupMapper &operator=(const CommandToPipelineAndBindGroupMapper &) = delete;

    static constexpr std::uint64_t SLOTS_PER_BUFFER = 1024;

    // Prepares the open pass for one draw: stencil reference, uniform slot, bind group, pipeline.
    void update_renderpass(RenderPassBuilder &builder, const std::optional<::gpu::BlendState> &blend,
                           ::gpu::PrimitiveTopology topology,
                           const std::optional<::gpu::StencilState> &stencil,
                           std::optional<::gpu::Face> cull_mode, const params::Params &params,
                           const image::ImageStore &images, const std::optional<ImageOrTexture> &image,
                           GlyphTexture glyph_texture, DrawHints hints = {});
    // Whether hinted draws get their lean pipelines (on by default; off gives the same pixels).
    void set_lean_pipelines(bool on) { lean_ = on; }
    bool lean_pipelines() const { return lean_; }
    // Writes the frame's uniform blocks, one write per buffer, and forgets them.
    void upload_uniforms(const ::gpu::Queue &queue);
    // Puts two blocks in neighbouring slots of one window, so that draws of the same vertices can
    // reach the second from the first (a stencil stroke's passes, a blur's two directions).
    void pair(const params::Params &first, const params::Params &second);
    // The pipeline of a key, made when the cache has none; its age becomes 0.
    ::gpu::RenderPipeline pipeline_for(const PipelineState &key);
    // Parameter blocks one draw can reach: a power of two that divides the slots of a buffer.
    std::uint32_t window_slots() const { return window_; }

    // The frame's vertices, whose texture coordinates may leave the stroke mask's range (u outside
    // [0, 1], v below 0, or not a number). Until they are given, and for draws outside a command,
    // every draw is prepared as one whose fragments may be discarded.
    void set_frame_vertices(std::span<const Vertex> vertices) { frame_vertices_ = vertices; }
    // The command whose draws come next, or none.
    void set_current_command(const Command *command) {
        command_ = command;
        command_outliers_.reset();
    }
    // Whether a draw of the current command with these parameters may discard fragments.
    bool may_discard(const params::Params &params) const;
    // Whether the parameters' scissor factor can be below 1 anywhere.
    static bool scissors(const params::Params &params);
    // Whether a lean pipeline's draws with these parameters colour every fragment with an opaque
    // colour or gradient they would blend source-over into a unorm target, so that blending changes
    // nothing.
    static bool opaque_colour(const PipelineState &key, const params::Params &params);

    std::uint64_t slot_stride() const { return stride_; }
    // Reuses the uniform buffers of an earlier frame (they keep their contents' size).
    void adopt_uniform_buffers(std::vector<::gpu::Buffer> buffers) { uniform_buffers_ = std::move(buffers); }
    std::vector<::gpu::Buffer> release_uniform_buffers() { return std::move(uniform_buffers_); }
    // Reuses the uniform storage of an earlier frame (emptied by upload_uniforms, its room kept).
    void adopt_uniform_storage(UniformStorage storage) { uniforms_ = std::move(storage); }
    UniformStorage release_uniform_storage() { return std::move(uniforms_); }
    const std::vector<::gpu::Buffer> &uniform_buffers() const { return uniform_buffers_; }
    std::size_t bind_group_count() const { return bind_groups_.size(); }
    std::size_t uniform_bytes() const { return uniforms_.bytes.size(); }

    // A bind group of the frame: the uniform buffer it windows and the textures it binds.
    struct BindGroupEntry {
        TextureBinding binding;
        std::size_t buffer_index = 0;
        ::gpu::BindGroup group;
    };

private:
    ::gpu::BindGroup bind_group_for(std::size_t buffer_index, const image::ImageStore &images,
                                    const std::optional<ImageOrTexture> &image, GlyphTexture glyph_texture);

    ::gpu::Device device_;
    ::gpu::Texture empty_texture_;
    ::gpu::ShaderModule shader_;
    ::gpu::BindGroupLayout per_draw_layout_;
    ::gpu::PipelineLayout pipeline_layout_;
    std::shared_ptr<PipelineCache> pipeline_cache_;
    FrameObjects *kept_ = nullptr;
    std::vector<BindGroupEntry> bind_groups_;
    std::vector<::gpu::Buffer> uniform_buffers_;
    UniformStorage uniforms_;
    std::uint64_t stride_ = 0;
    std::optional<std::span<const Vertex>> frame_vertices_;
    const Command *command_ = nullptr;
    // Whether any vertex of the current command leaves the stroke mask's range; found at its first
    // draw that asks, while its vertices are about to be read anyway.
    mutable std::optional<bool> command_outliers_;
    std::uint32_t window_ = 1;
    bool lean_ = true;

    std::uint64_t slot_of(const UniformArray &block);
    std::uint64_t append_block(const UniformArray &block);
    void forget_recent_slots() { recent_slots_ = {}; }

    // The slots slot_of answered last, each holding the block the table records there.
    std::array<std::optional<std::uint64_t>, 2> recent_slots_{};
    std::size_t next_recent_ = 0;
};

// What the renderer keeps from frame to frame for its builder and mapper, so that a steady frame
// makes no GPU object and allocates nothing of its own: bind groups with their samplers by what
// they bind, viewport groups by size, and the room of the frame's plan and bind group list. An
// object no frame used is dropped at the end of the next frame (so that it holds no texture long).
struct FrameObjects {
    struct Group {
        ::gpu::Buffer buffer;
        ::gpu::Texture image;
        image::ImageFlags image_flags = 0;
        ::gpu::Texture glyph;
        image::ImageFlags glyph_flags = 0;
        ::gpu::BindGroup group;
        bool used = true;
    };
    struct Viewport {
        std::array<float, 2> size{};
        ::gpu::BindGroup group;
        bool used = true;
    };
    std::vector<Group> groups;
    std::vector<Viewport> viewports;
    RenderPassBuilder::Room room;
    std::vector<CommandToPipelineAndBindGroupMapper::BindGroupEntry> frame_groups;

    // Drops what the frame just ended did not use.
    void end_frame();
};

// The constants of a key's vertex stage (see the shader source), which place its parameter blocks in
// windows of window_slots blocks a slot stride apart, and of its fragment stage.
std::vector<::gpu::ConstantEntry> vertex_constants(const PipelineState &key, std::uint32_t window_slots,
                                                   std::uint64_t slot_stride);
std::vector<::gpu::ConstantEntry> fragment_constants(const PipelineState &key);

// The render pipeline of a key.
::gpu::RenderPipeline create_pipeline(const ::gpu::Device &device, const ::gpu::ShaderModule &shader,
                                      const ::gpu::PipelineLayout &layout, const PipelineState &key,
                                      std::uint32_t window_slots, std::uint64_t slot_stride);

} // namespace pipeline
} // namespace pictor::renderer::gpu
