/*
 * Checks the decisions behind the sign-in page on a plain state object. The tests pass in the
 * inputs, the typed texts, the copy and the current time, and read back the form, the submission
 * or a finished line. showForm() and setInputs() return whether the form changed. The object is
 * reused across calls in many tests, so these also cover how new inputs replace old ones.
 */
#include "ui/cloud_sync/pos_sign_in_state.h"
#include "ui/pos_kit/pos_copy.h"

#include <QDateTime>
#include <gtest/gtest.h>

// The sign-in page's rules without a widget: which form shows, what
// submitting hands on and the lines read from the inputs.
namespace {

// Handed to the calls that need the time, so these tests have no clock to fix or reset. It is the
// moment from which "1m ago" and "today" are worked out.
const QDateTime kNow(QDate(2026, 3, 14), QTime(18, 0));

PosRememberedCashier sara()
{
    return {QStringLiteral("sara@example.com"), QStringLiteral("Sara Haddad"),
            QDateTime(QDate(2026, 3, 14), QTime(9, 5))};
}

// The sync lies 59 seconds back; tests that care about the connection line replace the whole
// backend state.
PosSignInInputs inputs(bool withRemembered)
{
    PosSignInInputs in;
    in.identity = {QStringLiteral("till-01"), QStringLiteral("Main Street"), QStringLiteral("v1.4.0 · Windows"),
                   std::nullopt};
    in.backend = {true, 0, kNow.addSecs(-59)};
    if (withRemembered) in.remembered = sara();
    in.facts = PosBackendFacts{QStringLiteral("cloud.vaxel.example")};
    return in;
}

const PosCopy& english() { return PosCopy::english(); }

}  // namespace

TEST(PosSignInState, OpensOnTheRememberedFormOnlyWithARememberedCashier)
{
    EXPECT_TRUE(PosSignInState(inputs(false)).isFresh());
    PosSignInState state(inputs(true));
    EXPECT_FALSE(state.isFresh());
    // On the remembered form there is nothing to go back to; the offer appears only after the
    // switch to the fresh one.
    EXPECT_FALSE(state.offersBackToRemembered());
    EXPECT_TRUE(state.showForm(true));
    EXPECT_TRUE(state.isFresh());
    EXPECT_TRUE(state.offersBackToRemembered());
    EXPECT_FALSE(state.showForm(true)) << "the same form again is no switch";
    EXPECT_TRUE(state.showForm(false));
    EXPECT_FALSE(state.isFresh());
}

TEST(PosSignInState, WithoutARememberedCashierOnlyTheFreshFormShows)
{
    PosSignInState state(inputs(false));
    // The request is refused and reported as no change, so a caller cannot end up on a card
    // without a cashier.
    EXPECT_FALSE(state.showForm(false));
    EXPECT_TRUE(state.isFresh());
    EXPECT_FALSE(state.offersBackToRemembered());
}

TEST(PosSignInState, ARememberedCashierArrivingLateSwitchesOnlyWhileNothingIsTyped)
{
    for (const bool typing : {false, true}) {
        PosSignInState state(inputs(false));
        // The state is told whether anything is typed and does not see the fields. With typing
        // false it switches and returns true; with typing true it stays fresh and offers the way
        // back instead.
        EXPECT_EQ(state.setInputs(inputs(true), typing), !typing) << "typing " << typing;
        EXPECT_EQ(state.isFresh(), typing);
        EXPECT_EQ(state.offersBackToRemembered(), typing);
    }
    // Once remembered, a rebuild keeps the form the user chose.
    PosSignInState state(inputs(true));
    state.showForm(true);
    // Nothing is typed here either, yet the form stays: only the arrival of a cashier switches it,
    // not each set of inputs that contains one.
    EXPECT_FALSE(state.setInputs(inputs(true), false));
    EXPECT_TRUE(state.isFresh());
    // And a cashier who is forgotten takes his form with him.
    state.showForm(false);
    // The remembered form cannot stand without its cashier, so this change is forced and reported
    // as a switch.
    EXPECT_TRUE(state.setInputs(inputs(false), false));
    EXPECT_TRUE(state.isFresh());
}

TEST(PosSignInState, TheRememberedFormSendsTheRememberedEmailTheFreshOneTheTypedOneTrimmed)
{
    PosSignInState state(inputs(true));
    // The first argument is what the email field holds; on the remembered form it is passed over
    // in favour of the cashier's own address.
    auto sent = state.submission(QStringLiteral("other@example.com"), QStringLiteral("secret"), true);
    // ASSERT, because the optional is dereferenced right after it.
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->email, QStringLiteral("sara@example.com"));
    EXPECT_EQ(sent->password, QStringLiteral("secret"));
    EXPECT_TRUE(sent->remember);

    state.showForm(true);
    // Spaces around the email are dropped, but in a password they may be meant, so there they
    // stay.
    sent = state.submission(QStringLiteral("  other@example.com "), QStringLiteral(" two words "), false);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->email, QStringLiteral("other@example.com"));
    EXPECT_EQ(sent->password, QStringLiteral(" two words ")) << "the password as typed";
    EXPECT_FALSE(sent->remember);
}

TEST(PosSignInState, WhileBusyNothingIsSentAndTheLabelTrails)
{
    PosSignInInputs busy = inputs(false);
    busy.busy = true;
    PosSignInState state(busy);
    // Both fields are filled, so being busy is the only reason for sending nothing.
    EXPECT_EQ(state.submission(QStringLiteral("a@b.c"), QStringLiteral("pw"), true), std::nullopt);
    EXPECT_EQ(state.submitLabel(english()), QStringLiteral("Sign in…"));
    // The same object now gets a cashier and is no longer busy; with nothing typed it moves to the
    // remembered form, and the label follows.
    busy.remembered = sara();
    busy.busy = false;
    state.setInputs(busy, false);
    EXPECT_EQ(state.submitLabel(english()), QStringLiteral("Sign in and continue shift"));
}

TEST(PosSignInState, TheErrorAndTheMastheadFromTheInputs)
{
    PosSignInInputs in = inputs(false);
    PosSignInState state(in);
    EXPECT_TRUE(state.error().isEmpty());
    EXPECT_EQ(state.identityLine(), QStringLiteral("till-01 · Main Street"));
    EXPECT_EQ(state.buildLine(), QStringLiteral("v1.4.0 · Windows"));
    // Built with the same copy function, so the check fixes the host that goes into the hint and
    // not the wording around it.
    EXPECT_EQ(state.freshHint(english()), english().freshFormHint(QStringLiteral("cloud.vaxel.example")));
    in.error = QStringLiteral("Wrong password.");
    // Build text is optional; without it the line is empty.
    in.identity.buildText.reset();
    in.facts = PosBackendFacts{QStringLiteral("  ")};
    state.setInputs(in, false);
    EXPECT_EQ(state.error(), QStringLiteral("Wrong password."));
    EXPECT_TRUE(state.buildLine().isEmpty());
    EXPECT_TRUE(state.freshHint(english()).isEmpty()) << "a blank host names no console";
}

TEST(PosSignInState, TheConnectionLineFromTheBackendState)
{
    // The aged column tells whether there is an age to show. The offline case has a sync an hour
    // old and still gives none, so the age needs both a connection and a known time.
    const struct {
        PosBackendState backend;
        const char* text;
        bool aged;
    } cases[] = {
        {{true, 0, std::nullopt}, "Backend connected", false},
        {{true, 2, QDateTime(QDate(2026, 3, 14), QTime(17, 59))}, "Backend connected · synced 1m ago", true},
        {{false, 4, QDateTime(QDate(2026, 3, 14), QTime(17, 0))},
         "Working offline. Odoo unreachable — sign in resolves against the cached roster and queued orders stay "
         "queued.",
         false},
    };
    for (const auto& c : cases) {
        PosSignInInputs in = inputs(false);
        in.backend = c.backend;
        const PosSignInState state(in);
        EXPECT_EQ(state.connectionText(english(), kNow), QString::fromUtf8(c.text));
        EXPECT_EQ(state.connectionAge(english(), kNow).has_value(), c.aged);
    }
}

TEST(PosSignInState, TheRememberedCashiersCard)
{
    PosSignInState state(inputs(true));
    EXPECT_EQ(state.rememberedInitial(), QStringLiteral("S"));
    EXPECT_EQ(state.rememberedName(), QStringLiteral("Sara Haddad"));
    EXPECT_EQ(state.rememberedMeta(english(), kNow), QStringLiteral("sara@example.com · last signed in today 09:05"));

    PosSignInInputs unnamed = inputs(true);
    // A name of blanks counts as no name, so the email takes its place. With the last sign-in gone
    // too, the second line shrinks to the email alone, without a trailing separator.
    unnamed.remembered->displayName = QStringLiteral("  ");
    unnamed.remembered->lastSignIn.reset();
    state.setInputs(unnamed, false);
    EXPECT_EQ(state.rememberedName(), QStringLiteral("sara@example.com"));
    EXPECT_EQ(state.rememberedMeta(english(), kNow), QStringLiteral("sara@example.com"));

    // Without a cashier the card's lines are empty strings, so they can be asked for at any time.
    state.setInputs(inputs(false), false);
    EXPECT_TRUE(state.rememberedInitial().isEmpty());
    EXPECT_TRUE(state.rememberedName().isEmpty());
    EXPECT_TRUE(state.rememberedMeta(english(), kNow).isEmpty());
}

TEST(PosSignInState, TheLedgerRowsOfTheShiftLeftOpenAndTheBackend)
{
    PosSignInInputs in = inputs(false);
    in.openShift = PosOpenShiftSummary{
        QDateTime(QDate(2026, 3, 14), QTime(8, 0)), QStringLiteral("sara"), 7, 12.5, 2, QStringLiteral("SAR")};
    PosSignInState state(in);
    EXPECT_EQ(state.openedLine(english()), QStringLiteral("opened 14/3 08:00 by sara"));
    const QList<PosSignInState::LedgerRow> shift = state.shiftRows(english());
    // The size is asserted first because the rows are then read by index; their order is part of
    // what is checked.
    ASSERT_EQ(shift.size(), 3);
    EXPECT_EQ(shift[0].label, QStringLiteral("Orders"));
    EXPECT_EQ(shift[0].value, QStringLiteral("7"));
    EXPECT_EQ(shift[1].label, QStringLiteral("Taken"));
    EXPECT_EQ(shift[1].value, QStringLiteral("SAR 12.50"));
    EXPECT_EQ(shift[2].label, QStringLiteral("Draft"));
    EXPECT_EQ(shift[2].value, QStringLiteral("2"));
    EXPECT_FALSE(shift[0].accent || shift[1].accent);
    // Two drafts are in the inputs here, and of the three rows only theirs is accented.
    EXPECT_TRUE(shift[2].accent) << "drafts stand out";
    const QList<PosSignInState::LedgerRow> backend = state.backendRows(english());
    ASSERT_EQ(backend.size(), 3);
    EXPECT_EQ(backend[0].label, QStringLiteral("Odoo"));
    EXPECT_EQ(backend[0].value, QStringLiteral("cloud.vaxel.example"));
    EXPECT_EQ(backend[1].value, QStringLiteral("till-01"));
    EXPECT_EQ(backend[2].value, QStringLiteral("Main Street"));

    PosSignInInputs bare = inputs(false);
    bare.facts.reset();
    // New inputs replace the old ones whole: the shift given at construction is gone because these
    // carry none.
    state.setInputs(bare, false);
    EXPECT_TRUE(state.openedLine(english()).isEmpty());
    EXPECT_TRUE(state.shiftRows(english()).isEmpty());
    const QList<PosSignInState::LedgerRow> rows = state.backendRows(english());
    // With the host row left out the others move up, so the terminal is now at index 0 instead of
    // 1.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].label, QStringLiteral("Terminal"));
    EXPECT_EQ(rows[1].label, QStringLiteral("Store"));
}

TEST(PosSignInState, ArabicCopyGivesArabicLines)
{
    const PosSignInState state(inputs(true));
    EXPECT_EQ(state.submitLabel(PosCopy::arabic()), PosCopy::arabic().continueShift);
    // Only a difference from the English line is asked for, so the Arabic wording can change
    // without touching this test.
    EXPECT_NE(state.rememberedMeta(PosCopy::arabic(), kNow), state.rememberedMeta(english(), kNow));
}
