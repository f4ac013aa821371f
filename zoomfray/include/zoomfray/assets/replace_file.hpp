#pragma once
// Replacing a file so that readers see the old or the new contents, never a part.
#include <keepsake/replace_file.hpp>

namespace zoomfray::assets::files {

using keepsake::replace_file;
using keepsake::ReplaceFailure;

} // namespace zoomfray::assets::files
