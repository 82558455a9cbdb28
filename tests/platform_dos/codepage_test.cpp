/*
 * Checks the conversions between UTF-8 and the single-byte ANSI and OEM code pages, and the
 * lowercasing of ANSI text, against bytes spelled out as hex escapes.
 */
#include "platform/dos/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, LiteralBecomesAnsiBytes) {
    EXPECT_EQ("Gewählte"_ansi, "Gew\xE4hlte");
    // The expected text is split because a hex escape takes in all the hex digits after it, so
    // \xF6 would swallow the two letters f.
    EXPECT_EQ("läßt öffnen Ü €"_ansi,
              "l\xE4\xDFt \xF6"
              "ffnen \xDC \x80");
    EXPECT_EQ(""_ansi, "");
}

TEST(Codepage, EveryAnsiByteSurvivesUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    auto back = dos::Utf8ToAnsi(dos::AnsiToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Codepage, Utf8ThatAnsiCannotHoldIsRefused) {
    // The euro sign has the ANSI byte 0x80; the one Chinese character is enough to refuse the
    // whole string.
    EXPECT_FALSE(dos::Utf8ToAnsi("\xE2\x82\xAC ok \xE4\xB8\xAD").has_value());  // 中
    EXPECT_FALSE(dos::Utf8ToAnsi("\xFF").has_value());                          // not UTF-8
    EXPECT_EQ(dos::Utf8ToAnsi("\xC3\xA4").value(), "\xE4");
}

TEST(Codepage, LowerAnsiTakesTheCapitalsOnly) {
    EXPECT_EQ(dos::LowerAnsi("C:\\ÄRGER\\ÉTÉ_ÞØ.TXT"_ansi), "c:\\ärger\\été_þø.txt"_ansi);
    // ß, ×, Š and the small letters stay as they are.
    EXPECT_EQ(dos::LowerAnsi("ß×Šäz@[`{"_ansi), "ß×Šäz@[`{"_ansi);
}

TEST(Codepage, OemRoundTripAndUmlaut) {
    EXPECT_EQ(dos::OemToUtf8("L\x94sche"), "L\xC3\xB6sche");
    EXPECT_EQ(dos::Utf8ToOem("L\xC3\xB6sche").value(), "L\x94sche");
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(dos::Utf8ToOem(dos::OemToUtf8(all)).value(), all);
}

}  // namespace
