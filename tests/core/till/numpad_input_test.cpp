/*
 * Checks the numpad's text handling, where the pending input is a plain string passed in and
 * returned by each call. Keys extend it, the sign toggles and the last character can be deleted;
 * parse then turns the text into a number or nothing.
 */
#include "core/till/numpad_input.h"

#include <gtest/gtest.h>

namespace {

TEST(NumpadInput, KeysBuildThePendingInput)
{
    struct Case {
        const char* keys;  // digits and '.' as written, '~' toggles the sign, '<' deletes
        const char* pending;
    };
    const std::vector<Case> cases{
        {"12", "12"}, {"1.5", "1.5"}, {"1..5.", "1.5"}, {".", "."},  {"~", ""},        {"5~", "-5"}, {"5~~", "5"},
        {"12<", "1"}, {"<", ""},      {"1.<", "1"},     {"~5", "5"}, {"0.05", "0.05"}, {"5x", "5"},
    };
    for (const auto& c : cases) {
        QString pending;
        for (const QChar key : QString::fromUtf8(c.keys)) {
            if (key == QLatin1Char('~'))
                pending = NumpadInput::toggledSign(pending);
            else if (key == QLatin1Char('<'))
                pending = NumpadInput::withoutLastDigit(pending);
            else
                pending = NumpadInput::pressed(pending, QString(key));
        }
        EXPECT_EQ(pending, QString::fromUtf8(c.pending)) << c.keys;
    }
    EXPECT_EQ(NumpadInput::otherDiscountType("percent"), "amount");
    EXPECT_EQ(NumpadInput::otherDiscountType("amount"), "percent");
}

TEST(NumpadInput, ParsesDecimalNumbersOnly)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A half-typed number with at least one digit is accepted, such as "12." or ".5". A lone sign
    // or point has no value, and exponents are refused although 1e3 is a number elsewhere.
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

}  // namespace
