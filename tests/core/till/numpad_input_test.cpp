#include "core/till/numpad_input.h"

#include <gtest/gtest.h>

namespace {

TEST(NumpadInput, KeysBuildThePendingInput)
{
    struct Case {
        const char* keys;  // d: a digit as written, '.', '±' toggles the sign, '<' deletes
        const char* pending;
    };
    const std::vector<Case> cases{
        {"12", "12"}, {"1.5", "1.5"}, {"1..5.", "1.5"}, {".", "."},   {"±", ""},   {"5±", "-5"},
        {"5±±", "5"}, {"12<", "1"},   {"<", ""},        {"1.<", "1"}, {"±5", "5"}, {"0.05", "0.05"},
    };
    for (const auto& c : cases) {
        NumpadInput input;
        for (const QChar key : QString::fromUtf8(c.keys)) {
            if (key == QChar(0x00B1))
                input.toggleSign();
            else if (key == QLatin1Char('<'))
                input.deleteLastDigit();
            else
                input.numberPressed(QString(key));
        }
        EXPECT_EQ(input.pending(), QString::fromUtf8(c.pending)) << c.keys;
    }
}

TEST(NumpadInput, ParsesDecimalNumbersOnly)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases{
        {"12.", 12},
        {"12", 12},
        {"-2", -2},
        {".5", 0.5},
        {"-.5", -0.5},
        {"0", 0},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"-.", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NumpadInput::parse(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumpadInput, DiscountKeyEntersDiscountModeThenSwitchesTheType)
{
    NumpadInput input;
    input.numberPressed(QStringLiteral("5"));
    input.discountKey();
    EXPECT_EQ(input.mode(), "discount");
    EXPECT_EQ(input.discountType(), "percent");
    input.discountKey();
    EXPECT_EQ(input.discountType(), "amount");
    input.discountKey();
    EXPECT_EQ(input.discountType(), "percent");
    EXPECT_EQ(input.pending(), "5");  // the key neither applies nor empties the input
    input.setMode(QStringLiteral("qty"));
    input.switchDiscountType();  // the long press, in any mode
    EXPECT_EQ(input.discountType(), "amount");
    EXPECT_EQ(input.mode(), "qty");
}

}  // namespace
