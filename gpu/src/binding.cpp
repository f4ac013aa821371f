/*
 * Builds and validates bind group layouts, bind groups and pipeline layouts, and answers lookups
 * on them. A failed check reports an error to the device core and still returns a non-null handle
 * whose state is marked invalid, so whoever takes such an object has to test its valid flag.
 * Layout entries are sorted by binding number on creation, and the duplicate check, the
 * dynamic-offset numbering and the compatibility test all rest on that order. Bind groups are then
 * checked slot by slot against their layout.
 */
#include "state.hpp"

#include <gpu/device.hpp>

#include <algorithm>
#include <fmt/format.h>

namespace gpu {
namespace detail {

// Returns a pointer into the layout's own entries, or null when the binding is absent;
// create_bind_group relies on the null to reject stray entries.
const BindGroupLayoutEntry *BindGroupLayoutState::find(std::uint32_t binding) const {
    for (const auto &e : entries) {
        if (e.binding == binding) {
            return &e;
        }
    }
    return nullptr;
}

namespace {
bool is_dynamic(const BindGroupLayoutEntry &e) {
    const auto *b = std::get_if<BufferBindingLayout>(&e.type);
    return b != nullptr && b->has_dynamic_offset;
}
} // namespace

// Counts the dynamic buffers stored before this binding. With dynamic buffers at 0 and 2 and a
// texture at 1, binding 2 gets index 1. A binding that is absent is not reported: the result is
// then the full dynamic count, one past the last valid index.
std::uint32_t BindGroupLayoutState::dynamic_index(std::uint32_t binding) const {
    std::uint32_t index = 0;
    for (const auto &e : entries) {
        if (e.binding == binding) {
            break;
        }
        index += is_dynamic(e) ? 1 : 0;
    }
    return index;
}

std::uint32_t BindGroupLayoutState::dynamic_count() const {
    return std::uint32_t(std::ranges::count_if(entries, is_dynamic));
}

// Compares position by position, which works because both lists were sorted on creation: the order
// in the descriptors does not matter. Labels play no part, but visibility and the whole binding
// type do, including a buffer's minimum size.
bool BindGroupLayoutState::compatible(const BindGroupLayoutState &other) const {
    if (entries.size() != other.entries.size()) {
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto &a = entries[i];
        const auto &b = other.entries[i];
        if (a.binding != b.binding || a.visibility != b.visibility || a.type != b.type) {
            return false;
        }
    }
    return true;
}

const BoundResource *BindGroupState::find(std::uint32_t binding) const {
    for (const auto &[b, resource] : entries) {
        if (b == binding) {
            return &resource;
        }
    }
    return nullptr;
}

} // namespace detail

BindGroupLayout Device::create_bind_group_layout(const BindGroupLayoutDescriptor &d) const {
    auto state = std::make_shared<detail::BindGroupLayoutState>();
    state->label = d.label;
    state->entries = d.entries;
    std::ranges::sort(state->entries, {}, &BindGroupLayoutEntry::binding);
    const std::string name = detail::object_name("bind group layout", d.label);
    // Returns a handle to the same state that it marks invalid, so each check can report and leave
    // in one statement, and only the first failure is reported.
    auto fail = [&](std::string why) {
        core_->error(fmt::format("{}: {}", name, why));
        state->valid = false;
        return BindGroupLayout(state);
    };
    if (state->entries.size() > core_->limits.max_bindings_per_bind_group) {
        return fail("too many entries");
    }
    // Sorting has put equal bindings side by side, so comparing neighbours is enough: 2, 0, 2
    // becomes 0, 2, 2 and the last step finds the repeat.
    for (std::size_t i = 1; i < state->entries.size(); ++i) {
        if (state->entries[i].binding == state->entries[i - 1].binding) {
            return fail(fmt::format("binding {} appears twice", state->entries[i].binding));
        }
    }
    if (state->dynamic_count() > core_->limits.max_dynamic_uniform_buffers_per_pipeline_layout) {
        return fail("too many dynamic-offset uniform buffers");
    }
    for (const auto &e : state->entries) {
        if (const auto *t = std::get_if<TextureBindingLayout>(&e.type); t && t->multisampled) {
            return fail(fmt::format("binding {}: multisampled textures are not supported", e.binding));
        }
    }
    return BindGroupLayout(state);
}

BindGroup Device::create_bind_group(const BindGroupDescriptor &d) const {
    auto state = std::make_shared<detail::BindGroupState>();
    // A plain pointer, so the bind group takes no share in owning the core through it.
    state->core = core_.get();
    state->layout = d.layout.state();
    const std::string name = detail::object_name("bind group", d.label);
    auto fail = [&](std::string why) {
        core_->error(fmt::format("{}: {}", name, why));
        state->valid = false;
        return BindGroup(state);
    };
    // Must come before the layout is dereferenced below, since a default-constructed handle has a
    // null state.
    if (!state->layout || !state->layout->valid) {
        return fail("its layout is not valid");
    }
    const auto &layout = *state->layout;
    // Equal counts, together with the checks below that each binding exists and appears once,
    // prove that every slot is filled. Entries 0 and 0 for a layout of 0 and 1 pass here and are
    // caught as a duplicate.
    if (d.entries.size() != layout.entries.size()) {
        return fail(fmt::format("{} entries for a layout of {}", d.entries.size(), layout.entries.size()));
    }
    // Entries are kept in binding order.
    std::vector<const BindGroupEntry *> ordered;
    // Sorting pointers leaves the caller's descriptor untouched and avoids copying entries; they
    // stay valid because the descriptor outlives the call.
    for (const auto &entry : d.entries) {
        ordered.push_back(&entry);
    }
    std::ranges::sort(ordered, {}, [](const BindGroupEntry *e) { return e->binding; });
    for (const BindGroupEntry *entry_pointer : ordered) {
        const BindGroupEntry &entry = *entry_pointer;
        const BindGroupLayoutEntry *slot = layout.find(entry.binding);
        if (slot == nullptr) {
            return fail(fmt::format("binding {} is not in the layout", entry.binding));
        }
        // Looks only at the entries accepted so far, so the second of two equal bindings is the
        // one that fails.
        if (state->find(entry.binding) != nullptr) {
            return fail(fmt::format("binding {} appears twice", entry.binding));
        }
        const std::string where = fmt::format("binding {}", entry.binding);
        if (const auto *b = std::get_if<BufferBinding>(&entry.resource)) {
            const auto *type = std::get_if<BufferBindingLayout>(&slot->type);
            if (type == nullptr) {
                return fail(where + ": the layout wants no buffer here");
            }
            const auto &buffer = b->buffer.state();
            if (!buffer || buffer->id == 0 || buffer->core != core_) {
                return fail(where + ": the buffer is not valid");
            }
            if (!contains(buffer->usage, BufferUsage::UNIFORM)) {
                return fail(where + ": the buffer has no UNIFORM usage");
            }
            // Without an explicit size the range runs to the end of the buffer: offset 256 in a
            // buffer of 1024 bytes gives 768. An offset past the end gives 0 instead of an
            // unsigned wrap-around, and the range check below rejects it.
            const std::uint64_t size =
                b->size.value_or(b->offset <= buffer->size ? buffer->size - b->offset : 0);
            if (b->offset % core_->limits.min_uniform_buffer_offset_alignment != 0) {
                return fail(fmt::format("{}: offset {} is not aligned", where, b->offset));
            }
            // The offset is tested first so that the subtraction cannot wrap, and subtracting
            // avoids an offset + size sum that could overflow. Empty ranges fail too, including an
            // omitted size with the offset exactly at the end.
            if (b->offset > buffer->size || size > buffer->size - b->offset || size == 0) {
                return fail(fmt::format("{}: range {}+{} is outside the buffer", where, b->offset, size));
            }
            if (size > core_->limits.max_uniform_buffer_binding_size) {
                return fail(fmt::format("{}: size {} is above max_uniform_buffer_binding_size", where, size));
            }
            if (type->min_binding_size && size < *type->min_binding_size) {
                return fail(fmt::format("{}: size {} is below the layout's minimum {}", where, size,
                                        *type->min_binding_size));
            }
            // Stores the resolved size, so later users need not work out the optional one again.
            state->entries.emplace_back(entry.binding, detail::BoundBuffer{buffer, b->offset, size});
        } else if (const auto *v = std::get_if<TextureView>(&entry.resource)) {
            if (!std::holds_alternative<TextureBindingLayout>(slot->type)) {
                return fail(where + ": the layout wants no texture here");
            }
            const auto &texture = v->state();
            if (!texture || !texture->valid() || texture->core != core_) {
                return fail(where + ": the texture is not valid");
            }
            if (!contains(texture->usage, TextureUsage::TEXTURE_BINDING)) {
                return fail(where + ": the texture has no TEXTURE_BINDING usage");
            }
            state->entries.emplace_back(entry.binding, texture);
        } else {
            // Sampler is the only alternative left in the variant, so this get matches.
            const auto &sampler = std::get<Sampler>(entry.resource).state();
            if (!std::holds_alternative<SamplerBindingLayout>(slot->type)) {
                return fail(where + ": the layout wants no sampler here");
            }
            if (!sampler || sampler->id == 0 || sampler->core != core_) {
                return fail(where + ": the sampler is not valid");
            }
            state->entries.emplace_back(entry.binding, sampler);
        }
    }
    return BindGroup(state);
}

PipelineLayout Device::create_pipeline_layout(const PipelineLayoutDescriptor &d) const {
    auto state = std::make_shared<detail::PipelineLayoutState>();
    // A layout's position in the list is its group number, so null and invalid layouts are pushed
    // as well to keep the positions unchanged. The loop only records the problem; one error is
    // reported afterwards however many layouts are bad.
    for (const auto &layout : d.bind_group_layouts) {
        state->groups.push_back(layout.state());
        if (!layout.state() || !layout.state()->valid) {
            state->valid = false;
        }
    }
    const std::string name = detail::object_name("pipeline layout", d.label);
    if (!state->valid) {
        core_->error(name + ": a bind group layout is not valid");
    } else if (state->groups.size() > core_->limits.max_bind_groups) {
        core_->error(name + ": too many bind group layouts");
        state->valid = false;
    }
    return PipelineLayout(state);
}

} // namespace gpu
