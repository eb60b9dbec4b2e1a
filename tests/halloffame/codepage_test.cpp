/*
 * Checks the Windows-1251 conversions. Each byte except 0x98 must survive a round trip through a
 * QString, known Cyrillic letters must map to fixed bytes, and characters outside the code page
 * must make ToCp1251 return no value.
 */
#include "halloffame/codepage.h"

#include <gtest/gtest.h>

namespace brikolo {
namespace {

TEST(Cp1251, EveryByteButTheHoleComesBack) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;
        const std::string one(1, static_cast<char>(b));
        const auto back = ToCp1251(FromCp1251(one));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, one) << b;
    }
}

TEST(Cp1251, KnownLetters) {
    EXPECT_EQ(ToCp1251(QStringLiteral("АЯаяЁё№€")).value(),
              std::string("\xC0\xDF\xE0\xFF\xA8\xB8\xB9\x88"));
    EXPECT_EQ(FromCp1251("\xCF\xE5\xF2\xFF"), QStringLiteral("Петя"));
}

TEST(Cp1251, RefusesWhatItCannotHold) {
    for (const QString& text : {QStringLiteral("中"), QStringLiteral("Straße"),
                                QStringLiteral("a😀"), QString(QChar(0xFFFD))})
        EXPECT_FALSE(ToCp1251(text).has_value()) << text.toStdString();
    EXPECT_FALSE(FitsCp1251(QChar(0x00DF)));
    // U+00DF is refused while the higher U+0456 is accepted, so fitting is decided per character,
    // not by an upper bound.
    EXPECT_TRUE(FitsCp1251(QChar(0x0456)));  // Ukrainian i
}

}  // namespace
}  // namespace brikolo
