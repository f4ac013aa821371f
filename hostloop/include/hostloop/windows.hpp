#pragma once
// The host's windows: per window id, the window's data and its canvas.
#include <concepts>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <hostloop/event.hpp>

namespace hostloop {

// A canvas the host can size to its window.
template <class C>
concept SizedCanvas = requires(C &canvas, std::uint32_t size, float value) {
    canvas.set_size(size, size, value);
    canvas.reset_transform();
    canvas.translate(value, value);
};

// What the host needs of one window's data: its id, its title and fullscreen mode, and the surface
// reconfigured to a new size.
template <class W>
concept WindowRecord = requires(W &data, const W &view, std::string_view text, bool flag,
                                std::uint32_t size) {
    { view.id() } -> std::same_as<WindowId>;
    data.set_title(text);
    data.set_fullscreen(flag);
    data.reconfigure(size, size);
};

// Sizes a canvas to width x height at pixel ratio 1 with its origin at the centre.
template <SizedCanvas C> void center_canvas(C &canvas, std::uint32_t width, std::uint32_t height) {
    canvas.set_size(width, height, 1.0f);
    canvas.reset_transform();
    canvas.translate(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f);
}

// The window operations an application may use from its event handling; unknown ids change nothing.
class WindowMap {
public:
    virtual bool contains(WindowId window) const = 0;
    virtual void set_title(WindowId window, std::string_view title) = 0;
    // Borderless fullscreen on the window's monitor, or windowed.
    virtual void set_fullscreen(WindowId window, bool fullscreen) = 0;
    // The window's canvas sized to width x height with its origin at the centre.
    virtual void resize_canvas(WindowId window, std::uint32_t width, std::uint32_t height) = 0;

protected:
    ~WindowMap() = default;
};

template <SizedCanvas C, WindowRecord W> class Windows final : public WindowMap {
public:
    using Entry = std::pair<W, C>;

    Windows() = default;
    Windows(Windows &&) noexcept = default;
    Windows &operator=(Windows &&) noexcept = default;
    virtual ~Windows() = default;

    // Stores the pair under the window's id and returns the id; an entry stored under it before is released.
    WindowId insert(W data, C canvas) {
        const WindowId id = data.id();
        entries_.erase(id);
        entries_.emplace(id, Entry(std::move(data), std::move(canvas)));
        return id;
    }

    Entry *find(WindowId window) {
        const auto found = entries_.find(window);
        return found == entries_.end() ? nullptr : &found->second;
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    bool contains(WindowId window) const override { return entries_.contains(window); }
    void set_title(WindowId window, std::string_view title) override {
        if (auto *entry = find(window)) {
            entry->first.set_title(title);
        }
    }
    void set_fullscreen(WindowId window, bool fullscreen) override {
        if (auto *entry = find(window)) {
            entry->first.set_fullscreen(fullscreen);
        }
    }
    void resize_canvas(WindowId window, std::uint32_t width, std::uint32_t height) override {
        if (auto *entry = find(window)) {
            center_canvas(entry->second, width, height);
        }
    }

private:
    std::unordered_map<WindowId, Entry> entries_;
};

} // namespace hostloop
