#include <hostloop/text_locale.hpp>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <langinfo.h>
#include <string>

namespace {

TEST(TextLocale, TheCharacterTypeBecomesUtf8WhileNumbersStayInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    ASSERT_TRUE(hostloop::use_utf8_character_type());
    EXPECT_EQ(std::string(nl_langinfo(CODESET)), "UTF-8");
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");

    // An em dash, as in the editor's window title, is one character now.
    wchar_t wide[4] = {};
    EXPECT_EQ(std::mbstowcs(wide, "\xE2\x80\x94", 4), 1u);
    EXPECT_EQ(wide[0], static_cast<wchar_t>(0x2014));

    // A second call keeps what the first chose.
    const std::string chosen = std::setlocale(LC_CTYPE, nullptr);
    EXPECT_TRUE(hostloop::use_utf8_character_type());
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), chosen);
    std::setlocale(LC_ALL, "C");
}

} // namespace
