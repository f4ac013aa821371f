#pragma once
// The level editor inside the game: one world document with undo, its ground layers edited point by point,
// markers, ground kinds, file commands through dialogs, and the play-test fighters and combat.
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/editor/dialogs.hpp>
#include <zoomfray/editor/layer_editor.hpp>
#include <zoomfray/editor/service.hpp>
#include <zoomfray/world/world_format.hpp>

namespace zoomfray::editor {

// The play-test combat of a world: its enemy markers, 4 hits, the course's fall limit and the special.
combat::Combat combat_for(const world::World &world, const combat::special::Special &special);

class Editor final : public EditorService {
public:
    world::WorldDocument document;
    layer_editor::LayerEditor points;
    std::vector<character::Character> characters;
    combat::Combat combat;
    camera::Camera camera;
    quadrel::vector::Vector cursor{0.0f, 0.0f};       // window pixels from the window centre
    quadrel::vector::Vector cursor_world{0.0f, 0.0f}; // world units, worked out each step
    std::size_t layer = 0;
    // The grid steps 2^round(log2(zoom / 16)) world units: 16 at the start, 60 pixels at the camera's
    // base view. A start of 1 gave steps of 1/16 unit, a fraction of a pixel, which drew the grid's
    // 64 lines a side as one grey smudge.
    float zoom = 256.0f;

    // Notices (the abilities, ground kinds) go to `notices`, which must outlive the editor.
    Editor(std::vector<character::Character> characters, combat::special::Special special,
           world::WorldDocument document, std::unique_ptr<dialogs::Dialogs> dialogs, std::ostream &notices);

    bool input(const hostloop::WindowEvent &event, game::Modifiers modifiers,
               quadrel::vector::Vector view) override;
    void update(const input::Input &input, float dt, float view_min) override;
    void reset_characters() override;
    bool confirm_discard(std::string_view title) override;
    std::string title(std::string_view application) const override;
    bool editing() const override { return editing_; }
    void set_editing(bool editing) override { editing_ = editing; }
    void render(pictor::Canvas &canvas, quadrel::vector::Vector window, bool debug) const override;

    // The file commands; each failure is answered with its dialog and leaves the document as it was.
    void open_world();
    void new_world();
    void reload_world();
    void save_world(bool as);
    void save_as_dialog();
    // A world file to open or to save to; none when cancelled or no dialog can be shown.
    std::optional<std::filesystem::path> world_dialog(dialogs::FileMode mode);

    // The editing commands, each one undo step.
    void place_marker();
    void remove_checkpoint();
    void cycle_ground_kind();
    void next_layer();
    void previous_layer();
    void try_undo();
    void redo();

    const combat::special::Special &special() const { return special_; }

private:
    // A command key without Ctrl, by its layout character; Shift only matters for "=" as "+".
    void plain_key(std::string_view key, bool shift);
    void control_key(std::string_view key, bool shift);
    void toggle_abilities(std::uint8_t mask);
    void set_marker(std::optional<world::markers::Marker> &marker);
    world::GroundLayer *current_layer();
    // A new value replaced the document's: the old selection may point anywhere.
    void replaced();
    void show_file_failure(std::string_view title, std::string_view verb, const std::filesystem::path &path);
    // The frame step's parts.
    void answer_outside_change();
    void switch_characters(bool back);
    void play_step(const input::Input &input, float dt);
    // The gravity at the first play-test character, at the origin without any.
    quadrel::vector::Vector play_gravity() const;

    combat::special::Special special_;
    std::unique_ptr<dialogs::Dialogs> dialogs_;
    std::ostream &notices_;
    bool editing_ = true;
    float clock_ = 0.0f; // seconds of editor steps: the markers' and enemies' animation time
};

} // namespace zoomfray::editor
