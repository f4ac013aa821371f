#pragma once
// The platform's dialogs behind dialogs::native.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include <zoomfray/editor/dialogs.hpp>

namespace zoomfray::editor::dialogs {

Reply<std::string> show_message(const Message &message, std::ostream &notices);

// GTK, once started, stays started for the process; a start that failed is not retried.
class FileChooser {
public:
    Reply<std::filesystem::path> choose(const FileRequest &request, std::ostream &notices);

private:
    enum class Start : std::uint8_t { Untried, Started, Failed };
    Start start_ = Start::Untried;
};

} // namespace zoomfray::editor::dialogs
