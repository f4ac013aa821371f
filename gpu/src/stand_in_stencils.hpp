#pragma once
// Stencil buffers of one replay thread's context, standing in for the device's. The driver keeps one
// drawing surface per renderbuffer, for whichever context drew into it last, so two contexts never
// draw into one renderbuffer at once: a thread that replays bands draws each band's stencil rows in
// a stand-in of its own, which keeps them from frame to frame as the device's would.
#include "gl/api.hpp"

#include <memory>
#include <unordered_map>

namespace gpu::detail {

struct TextureState;

class StandInStencils {
public:
    // The stand-in for `stencil`, made (zeroed, as a new texture reads) on first use; the calling
    // thread's context is current.
    GLuint renderbuffer_for(const std::shared_ptr<TextureState> &stencil, const gl::Api &gl);
    // Deletes the stand-ins whose texture is gone.
    void sweep(const gl::Api &gl);
    // Deletes every stand-in.
    void release(const gl::Api &gl);

private:
    struct StandIn {
        std::weak_ptr<TextureState> texture;
        GLuint renderbuffer = 0;
    };
    std::unordered_map<const TextureState *, StandIn> stand_ins_;
};

} // namespace gpu::detail
