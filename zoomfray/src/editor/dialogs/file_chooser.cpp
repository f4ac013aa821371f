// World files through GTK 3's file chooser, run modally in this process.
#include "native.hpp"

#include <cstdlib>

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

// Lets GTK unmap a closed dialog before the game draws again.
void drain_events() {
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
}

} // namespace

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
        if (gtk_init_check(nullptr, nullptr) == FALSE) {
            start_ = Start::Failed;
            return unavailable("GTK could not start");
        }
        start_ = Start::Started;
    }

    const bool save = request.mode == FileMode::Save;
    GtkWidget *dialog = gtk_file_chooser_dialog_new(
        save ? "Save world" : "Open world", nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
    GtkFileFilter *filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter_name.c_str());
    for (const auto &extension : request.extensions) {
        gtk_file_filter_add_pattern(filter, fmt::format("*.{}", extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter); // the chooser owns the filter
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, save ? TRUE : FALSE);
    if (!request.start_directory.empty()) {
        gtk_file_chooser_set_current_folder(chooser, request.start_directory.c_str());
    }
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

    std::optional<std::filesystem::path> chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar *name = gtk_file_chooser_get_filename(chooser)) {
            chosen = std::filesystem::path(name);
            g_free(name);
        }
    }
    gtk_widget_destroy(dialog);
    drain_events();
    return chosen;
}

} // namespace zoomfray::editor::dialogs
