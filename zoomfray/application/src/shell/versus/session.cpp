/*
 * Decides which shot the session shows: the outro's own camera comes first, the intro yields none,
 * and plain play uses the match camera, with the split available only then.
 */
#include <zoomfray/shell/versus/session.hpp>

namespace zoomfray::shell::versus {

std::optional<ui::intro::shot::Split> VersusSession::split_shot(quadrel::vector::Vector view_size) const {
    if (intro || outro) {
        return std::nullopt;
    }
    return split.shot(match, camera.shot(), view_size);
}

std::optional<ui::intro::shot::CameraShot> VersusSession::view() const {
    if (outro) {
        return outro->camera(camera.shot());
    }
    if (intro) {
        return std::nullopt;
    }
    return camera.shot();
}

} // namespace zoomfray::shell::versus
