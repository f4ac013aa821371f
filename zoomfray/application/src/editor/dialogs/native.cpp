// The platform's dialogs as one Dialogs object.
#include "native.hpp"

namespace zoomfray::editor::dialogs {

namespace {

// Keeps one FileChooser for its whole life, so a started or failed GTK is remembered from one file
// dialog to the next.
class NativeDialogs final : public Dialogs {
public:
    explicit NativeDialogs(std::ostream &notices) : notices_(notices) {}

    Reply<std::string> message(const Message &message) override { return show_message(message, notices_); }
    Reply<std::filesystem::path> file(const FileRequest &request) override {
        return files_.choose(request, notices_);
    }

private:
    // Held by reference: the stream must outlive this object.
    std::ostream &notices_;
    FileChooser files_;
};

} // namespace

std::unique_ptr<Dialogs> native(std::ostream &notices) {
    return std::make_unique<NativeDialogs>(notices);
}

} // namespace zoomfray::editor::dialogs
