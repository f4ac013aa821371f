/*
 * Replaces a name in place when the map has an entry for it, and otherwise leaves it unchanged.
 */
#include <tunesmith/track/multisong/rename.hpp>

namespace tunesmith::track::multisong {

void rename(std::string &name, const RenameMap &renames) {
    if (renames.empty()) {
        return;
    }
    // The replacement is not looked up again, so a map that swaps two names works.
    if (const auto found = renames.find(name); found != renames.end()) {
        name = found->second;
    }
}

} // namespace tunesmith::track::multisong
