/*
 * Tries locales in turn and checks each by the codeset it really yields, since setlocale can
 * succeed with one that is not UTF-8.
 */
#include <hostloop/text_locale.hpp>

#include <clocale>
#include <langinfo.h>
#include <string>
#include <string_view>

namespace hostloop {
namespace {

bool character_type_is_utf8() {
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8";
}

} // namespace

bool use_utf8_character_type() {
    if (character_type_is_utf8()) {
        return true;
    }
    const char *current = std::setlocale(LC_CTYPE, nullptr);
    // Copied because later setlocale calls may overwrite the returned string.
    const std::string before = current ? current : "C";
    if (std::setlocale(LC_CTYPE, "") != nullptr && character_type_is_utf8()) {
        return true;
    }
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && character_type_is_utf8()) {
        return true;
    }
    // Neither candidate worked, so the category goes back to what it was.
    std::setlocale(LC_CTYPE, before.c_str());
    return false;
}

} // namespace hostloop
