#pragma once

#include <string>

#include <sectdoc/section.hpp>

namespace tunesmith::track::multisong {

// Old name to new name, built when an aliased import's clashing names are qualified.
using RenameMap = sectdoc::RenameMap;

// Replaces the name by its new name when the map holds it.
void rename(std::string &name, const RenameMap &renames);

} // namespace tunesmith::track::multisong
