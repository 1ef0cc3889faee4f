/*
 * Drives the header state of a document form without any screen: its number, partner and dates,
 * and the check made of them. A small subclass supplies the line count and lets a test open the
 * form and hand it suggested numbers. Each test opens the form first, then changes it through the
 * setters and reads back the state, in two tests also counting headerChanged signals.
 */
#include "core/document_screens/document_form_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A form of some lines, opened with a header and given suggestions by hand.
class Form : public DocumentFormState {
public:
    // A test sets this directly; check() learns of it through lineCount().
    std::size_t lines = 0;

    void openWith(const QString& number) { open(number, QDate(2026, 3, 2), std::nullopt, QString()); }
    void suggestNumber(const QString& number) { suggest(number); }

protected:
    std::size_t lineCount() const override { return lines; }
};

}  // namespace

TEST(DocumentFormState, AnEmptyOrUntouchedNumberFollowsTheSuggestionAndATypedOneStays)
{
    Form form;
    form.openWith(QString());
    // The spy is attached after the form is opened, so the single signal counted below comes from
    // the suggestion.
    QSignalSpy header(&form, &DocumentFormState::headerChanged);
    form.suggestNumber(QStringLiteral("INV/001"));
    EXPECT_EQ(form.number(), "INV/001");
    EXPECT_TRUE(form.keepsSuggestion());
    EXPECT_EQ(header.count(), 1);

    // Left as it was, the number takes the next suggestion.
    form.suggestNumber(QStringLiteral("INV/002"));
    EXPECT_EQ(form.number(), "INV/002");

    // Typed, it stays whatever is suggested next.
    form.setNumber(QStringLiteral("INV/SPECIAL"));
    EXPECT_FALSE(form.keepsSuggestion());
    form.suggestNumber(QStringLiteral("INV/003"));
    EXPECT_EQ(form.number(), "INV/SPECIAL");
    // The newest suggestion is remembered even when the typed number keeps its place.
    EXPECT_EQ(form.suggestedNumber(), "INV/003");

    // Emptied, it takes the suggestion again; an empty suggestion changes nothing.
    form.setNumber(QString());
    form.suggestNumber(QStringLiteral("INV/004"));
    EXPECT_EQ(form.number(), "INV/004");
    form.suggestNumber(QString());
    EXPECT_EQ(form.number(), "INV/004");
    EXPECT_EQ(form.suggestedNumber(), "INV/004");
}

TEST(DocumentFormState, AnEditedDocumentKeepsItsNumberAndNeverKeepsASuggestion)
{
    Form form;
    form.openWith(QStringLiteral("INV/2025/017"));
    // A form opened with a number of its own holds no suggestion, so a later one must not replace
    // that number.
    EXPECT_FALSE(form.keepsSuggestion());
    form.suggestNumber(QStringLiteral("INV/2026/001"));
    EXPECT_EQ(form.number(), "INV/2025/017");
}

TEST(DocumentFormState, TheCheckNeedsANumberThatIsNotBlankAPartnerAndALine)
{
    Form form;
    form.openWith(QString());
    struct Case {
        const char* number;
        bool partner;
        std::size_t lines;
        bool numberMissing;
        bool partnerMissing;
        bool noLines;
    };
    // A number of spaces or a tab counts as missing, while " SO/1 " with spaces around it does
    // not. The first case lacks all three things at once, the last two lack one each, so every
    // flag is seen to work by itself.
    const Case cases[] = {
        {"", false, 0, true, true, true},       {"   ", true, 1, true, false, false},
        {"\t", true, 1, true, false, false},    {" SO/1 ", true, 1, false, false, false},
        {"SO/1", false, 1, false, true, false}, {"SO/1", true, 0, false, false, true},
    };
    for (const Case& c : cases) {
        form.setNumber(QString::fromLatin1(c.number));
        // The name is passed even when the id is none, which shows that partnerMissing goes by the
        // id and not by the name.
        form.setPartner(c.partner ? std::optional<long long>(5) : std::nullopt, QStringLiteral("Mona"));
        form.lines = c.lines;
        const DocumentFormState::Check check = form.check();
        EXPECT_EQ(check.numberMissing, c.numberMissing) << c.number;
        EXPECT_EQ(check.partnerMissing, c.partnerMissing) << c.number;
        EXPECT_EQ(check.noLines, c.noLines) << c.number;
        // The check passes only when none of the three flags is set.
        EXPECT_EQ(check.ok(), !c.numberMissing && !c.partnerMissing && !c.noLines) << c.number;
    }
}

TEST(DocumentFormState, TheDatesSayTheHeaderChanged)
{
    Form form;
    form.openWith(QString());
    EXPECT_EQ(form.date(), QDate(2026, 3, 2));
    EXPECT_FALSE(form.secondDate());
    QSignalSpy header(&form, &DocumentFormState::headerChanged);
    form.setDate(QDate(2026, 3, 5));
    form.setSecondDate(QDate(2026, 4, 1));
    // One signal for each date that was set.
    EXPECT_EQ(header.count(), 2);
    EXPECT_EQ(form.date(), QDate(2026, 3, 5));
    EXPECT_EQ(form.secondDate(), QDate(2026, 4, 1));
    // Setting the dates announces a new header but does not by itself count as a change to the
    // document.
    EXPECT_FALSE(form.hasChanges());
    EXPECT_FALSE(form.isSaving());
}
