// World files through GTK 3's file chooser, run modally in this process. GTK is loaded at the first
// file dialog rather than linked: its hundred-odd libraries would otherwise be loaded and relocated
// at every start of the program, which is most of the time before main.
#include "native.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#define G_DISABLE_CAST_CHECKS // the casts below are plain casts, not calls into a library not yet loaded
#include <gtk/gtk.h>

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace zoomfray::editor::dialogs {

namespace {

bool has_text(const char *value) {
    return value != nullptr && *value != '\0';
}

// GTK opens its own connection to the display the environment names.
bool display_named() {
    return has_text(std::getenv("DISPLAY")) || has_text(std::getenv("WAYLAND_DISPLAY"));
}

// A session bus is named, or sits where D-Bus puts it by default.
bool session_bus() {
    if (has_text(std::getenv("DBUS_SESSION_BUS_ADDRESS"))) {
        return true;
    }
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return has_text(runtime) && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

// The GTK functions the chooser calls, from the library loaded at the first dialog.
struct Gtk {
// clang-format off
#define ZF_GTK_FUNCTIONS(X)                                                                                \
    X(gtk_init_check) X(gtk_events_pending) X(gtk_main_iteration) X(gtk_file_chooser_dialog_new)           \
    X(gtk_file_filter_new) X(gtk_file_filter_set_name) X(gtk_file_filter_add_pattern)                      \
    X(gtk_file_chooser_add_filter) X(gtk_file_chooser_set_do_overwrite_confirmation)                       \
    X(gtk_file_chooser_set_current_folder) X(gtk_window_set_modal) X(gtk_dialog_run)                       \
    X(gtk_file_chooser_get_filename) X(gtk_widget_destroy) X(g_free) X(gtk_window_set_geometry_hints)      \
    X(gtk_window_set_position) X(gdk_display_get_default) X(gdk_display_get_primary_monitor)               \
    X(gdk_display_get_monitor) X(gdk_monitor_get_workarea)
// clang-format on
#define ZF_GTK_POINTER(name) decltype(&::name) name = nullptr;
    ZF_GTK_FUNCTIONS(ZF_GTK_POINTER)
#undef ZF_GTK_POINTER
};

// Loads GTK and finds every function, once per process; none when the library or a function is missing.
const Gtk *load_gtk() {
    static const std::optional<Gtk> loaded = []() -> std::optional<Gtk> {
        void *library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return std::nullopt;
        }
        Gtk gtk;
        bool complete = true;
#define ZF_GTK_FIND(name)                                                                                    \
    gtk.name = reinterpret_cast<decltype(gtk.name)>(dlsym(library, #name));                                  \
    complete = complete && gtk.name != nullptr;
        ZF_GTK_FUNCTIONS(ZF_GTK_FIND)
#undef ZF_GTK_FIND
        // The library stays loaded: GTK cannot be unloaded once started.
        return complete ? std::optional<Gtk>(gtk) : std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}
#undef ZF_GTK_FUNCTIONS

// The chooser keeps within 90 % of the screen's work area, centred: its own size can be taller than a
// 720-pixel screen, with its buttons out of sight.
void fit_to_screen(const Gtk &gtk, GtkWindow *window) {
    GdkDisplay *display = gtk.gdk_display_get_default();
    if (display == nullptr) {
        return;
    }
    GdkMonitor *monitor = gtk.gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        monitor = gtk.gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return;
    }
    GdkRectangle area{};
    gtk.gdk_monitor_get_workarea(monitor, &area);
    GdkGeometry largest{};
    largest.max_width = std::max(area.width * 9 / 10, 1);
    largest.max_height = std::max(area.height * 9 / 10, 1);
    gtk.gtk_window_set_geometry_hints(window, nullptr, &largest, GDK_HINT_MAX_SIZE);
    gtk.gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

// Lets GTK unmap a closed dialog before the game draws again.
void drain_events(const Gtk &gtk) {
    while (gtk.gtk_events_pending()) {
        gtk.gtk_main_iteration();
    }
}

} // namespace

// Without a session bus GTK's settings store (dconf) and its accessibility bridge try to start one
// through dbus-launch and print a warning for every setting the dialog touches. Settings then stay in
// memory and the bridge stays off; what the user's environment chose is kept.
void prepare_environment() {
    if (!session_bus()) {
        setenv("GSETTINGS_BACKEND", "memory", 0);
        setenv("NO_AT_BRIDGE", "1", 0);
    }
}

Reply<std::filesystem::path> FileChooser::choose(const FileRequest &request, std::ostream &notices) {
    const auto unavailable = [&](std::string reason) -> Reply<std::filesystem::path> {
        fmt::print(notices, "No file dialog can be shown ({})\n", reason);
        return std::unexpected(Unavailable{std::move(reason)});
    };
    if (start_ == Start::Failed) {
        return unavailable("GTK could not start");
    }
    if (start_ == Start::Untried) {
        // Without a display GTK is not tried yet: one may come later.
        if (!display_named()) {
            return unavailable("no display");
        }
        const Gtk *library = load_gtk();
        if (library == nullptr || library->gtk_init_check(nullptr, nullptr) == FALSE) {
            start_ = Start::Failed;
            return unavailable("GTK could not start");
        }
        start_ = Start::Started;
    }

    const Gtk &gtk = *load_gtk();
    const bool save = request.mode == FileMode::Save;
    GtkWidget *dialog = gtk.gtk_file_chooser_dialog_new(
        save ? "Save world" : "Open world", nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
    GtkFileFilter *filter = gtk.gtk_file_filter_new();
    gtk.gtk_file_filter_set_name(filter, request.filter_name.c_str());
    for (const auto &extension : request.extensions) {
        gtk.gtk_file_filter_add_pattern(filter, fmt::format("*.{}", extension).c_str());
    }
    gtk.gtk_file_chooser_add_filter(chooser, filter); // the chooser owns the filter
    gtk.gtk_file_chooser_set_do_overwrite_confirmation(chooser, save ? TRUE : FALSE);
    if (!request.start_directory.empty()) {
        gtk.gtk_file_chooser_set_current_folder(chooser, request.start_directory.c_str());
    }
    gtk.gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    fit_to_screen(gtk, GTK_WINDOW(dialog));

    std::optional<std::filesystem::path> chosen;
    if (gtk.gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar *name = gtk.gtk_file_chooser_get_filename(chooser)) {
            chosen = std::filesystem::path(name);
            gtk.g_free(name);
        }
    }
    gtk.gtk_widget_destroy(dialog);
    drain_events(gtk);
    return chosen;
}

} // namespace zoomfray::editor::dialogs
