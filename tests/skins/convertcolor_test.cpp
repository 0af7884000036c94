/*
 * Checks the colour conversion against literal values, with one rule behind them: a channel byte
 * becomes a fraction cut down, not rounded, to hundredths, while an opacity goes through as given.
 * Text is read in two ways, one returning nothing for unreadable input and one returning magenta,
 * and the tests tie the two together. The numeric routes are then held to the same results as the
 * text route.
 */
#include "client/app/helpers/convertcolor.h"

#include <gtest/gtest.h>

#include <optional>

namespace wz::app {
namespace {

using engine::Color;

struct HexRow {
    const char* name;
    const char* text;
    std::optional<double> opacity;
    std::optional<Color> want;  // nothing: unreadable
};

TEST(ConvertColor, HexTable) {
    // 0x74 is 116, and 116 * 100 / 255 is 45.49, so the red of the first row is 0.45.
    const HexRow rows[] = {
        {"with #", "#743b83", {}, Color{0.45f, 0.23f, 0.51f, 1}},
        {"without #", "743b83", {}, Color{0.45f, 0.23f, 0.51f, 1}},
        {"upper case", "#743B83", {}, Color{0.45f, 0.23f, 0.51f, 1}},
        {"digits after the sixth ignored", "#743b83ff", {}, Color{0.45f, 0.23f, 0.51f, 1}},
        {"floors 0x33 0x7f 0x80", "#337f80", {}, Color{0.2f, 0.49f, 0.5f, 1}},
        {"floors 0xbc, ends of the range", "#bc00ff", {}, Color{0.73f, 0, 1, 1}},
        {"opacity passed unfloored", "#FFFFFF", 0.35, Color{1, 1, 1, 0.35f}},
        {"opacity zero", "000000", 0.0, Color{0, 0, 0, 0}},
        {"three-digit short form", "#fff", {}, std::nullopt},
        {"five digits", "#12345", {}, std::nullopt},
        {"empty", "", {}, std::nullopt},
        {"only #", "#", {}, std::nullopt},
        {"bad digit", "#74zb83", {}, std::nullopt},
        {"# in the middle", "74#b83a", {}, std::nullopt},
        {"double #", "##743b83", {}, std::nullopt},
        {"sign is not a digit", "+1ffffff", {}, std::nullopt},
    };
    for (const HexRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = convertcolor::try_hex(row.text, row.opacity);
        // Stops the test on a mismatch, since the code below dereferences both optionals once
        // row.want is known to hold a colour.
        ASSERT_EQ(got.has_value(), row.want.has_value());
        const Color shown = convertcolor::hex(row.text, row.opacity);
        if (!row.want) {
            EXPECT_EQ(shown, convertcolor::kMagenta);
            continue;
        }
        EXPECT_FLOAT_EQ(got->r, row.want->r);
        EXPECT_FLOAT_EQ(got->g, row.want->g);
        EXPECT_FLOAT_EQ(got->b, row.want->b);
        EXPECT_FLOAT_EQ(got->a, row.want->a);
        EXPECT_EQ(shown, *got);
    }
}

TEST(ConvertColor, ChannelFloorsEveryByteToHundredths) {
    // Against the formula in integers, over the whole range: no value may
    // round up (0x80 is where a rounding version says 0.51).
    for (int c = 0; c <= 255; ++c) {
        SCOPED_TRACE(c);
        const double got = convertcolor::channel(c);
        // The small addend undoes binary error before the cast: 0.29 * 100 comes out just under 29
        // and would be cut to 28. For c = 74 the integer side gives 7400 / 255 = 29.
        EXPECT_EQ(static_cast<int>(got * 100 + 1e-9), 100 * c / 255);
        EXPECT_LE(got, c / 255.0 + 1e-12);
    }
}

TEST(ConvertColor, RgbAndRgbaMatchHex) {
    EXPECT_EQ(convertcolor::rgb(0x74, 0x3b, 0x83), convertcolor::hex("743b83"));
    EXPECT_EQ(convertcolor::rgba(255, 255, 255, 0.35), convertcolor::hex("#ffffff", 0.35));
    EXPECT_FLOAT_EQ(convertcolor::rgba(1, 2, 3, 0.123).a, 0.123f);
    // Out-of-range input is clamped rather than giving channels above 1.
    EXPECT_EQ(convertcolor::rgb(300, -5, 255), (Color{1, 0, 1, 1}));
}

}  // namespace
}  // namespace wz::app
