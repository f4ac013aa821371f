/*
 * Renders a song's layers side by side, one thread for each layer that is to be heard. Each thread
 * writes only to its own Slot, and the slots are read after every thread has been joined, so no
 * lock is needed. The buffers come back in layer order, with an empty entry for a layer left out.
 */
#include <tunesmith/track/player/song_layers.hpp>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

namespace tunesmith::track::player {

namespace {

using LayerResult = std::expected<std::vector<float>, PlayerError>;

// One rendered layer's outcome: its buffer or error, or the exception its work ended with.
struct Slot {
    // Stays empty when the layer was left out or its render threw.
    std::optional<LayerResult> result;
    std::exception_ptr failure;
};

void render_into(Slot &slot, const song::note::Layer &layer, const SoundBank &bank,
                 const std::optional<std::filesystem::path> &base_dir, song::Tempo tempo,
                 const song_player::ParamMap &params) {
    // An exception that left a thread's function would end the program, so it is stored and
    // rethrown on the calling thread.
    try {
        slot.result = render_layer_buffer(layer, bank, base_dir, tempo, params);
    } catch (...) {
        slot.failure = std::current_exception();
    }
}

} // namespace

std::expected<std::vector<std::optional<std::vector<float>>>, PlayerError>
render_layers_threaded(std::span<const song::note::Layer *const> layers, const SoundBank &bank,
                       bool honor_mute_solo, const std::optional<std::filesystem::path> &base_dir,
                       const song::Tempo &tempo, const song_player::ParamMap &params) {
    // Mute beats solo: with one layer both solo and muted and another plain, neither renders.
    const bool any_solo = honor_mute_solo && std::any_of(layers.begin(), layers.end(),
                                                         [](const auto *layer) { return layer->solo; });
    const auto renders = [&](const song::note::Layer &layer) {
        return !(honor_mute_solo && layer.mute) && !(any_solo && !layer.solo);
    };

    // Sized before any thread starts, since the threads hold references into it.
    std::vector<Slot> slots(layers.size());
    std::vector<std::thread> threads;
    threads.reserve(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!renders(*layers[i])) {
            continue;
        }
        Slot &slot = slots[i];
        const song::note::Layer &layer = *layers[i];
        try {
            threads.emplace_back(render_into, std::ref(slot), std::cref(layer), std::cref(bank),
                                 std::cref(base_dir), tempo, std::cref(params));
        } catch (const std::system_error &) {
            // No thread to be had: the same render on this thread gives the same buffer.
            render_into(slot, layer, bank, base_dir, tempo, params);
        }
    }
    // Destroying a thread that is still joinable would end the program, and the references passed
    // above must outlive the work.
    for (auto &thread : threads) {
        thread.join();
    }

    std::vector<std::optional<std::vector<float>>> buffers(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Slot &slot = slots[i];
        // Checked in layer order, so when layers 1 and 3 both fail, layer 1 is reported whichever
        // finished first.
        if (slot.failure) {
            std::rethrow_exception(slot.failure);
        }
        if (!slot.result) {
            continue;
        }
        if (!*slot.result) {
            return std::unexpected(std::move(slot.result->error()));
        }
        buffers[i] = std::move(**slot.result);
    }
    return buffers;
}

} // namespace tunesmith::track::player
