/*
 * Asks for the counted cash and optional notes before a shift is closed. With an expected amount
 * the dialog shows a summary and a locked, prefilled field that the adjustment button opens for
 * typing; without one it shows the opening balance and an empty field. Either way confirm() checks
 * the field's text, stores the result and accepts, while cancelling leaves result_ untouched.
 * Texts are looked up through the parent widget, both during construction and later.
 */
#include "ui/shifts/session_count_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/shifts/closing_count.h"
#include "ui/users/users_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

}  // namespace

QString SessionCountDialog::checkClosingCash(const QString& text, const QObject* context)
{
    // Without a default branch the compiler can warn when a new refusal is added. An empty string
    // means the text is accepted, which confirm() relies on.
    switch (ClosingCount::check(text)) {
        case ClosingCount::Refusal::required:
            return L::in(context).dialogClosingBalanceRequired();
        case ClosingCount::Refusal::notANumber:
            return L::in(context).dialogValidNumberRequired();
        case ClosingCount::Refusal::none:
            break;
    }
    return {};
}

QString SessionCountDialog::currencyText(const CurrencyFormat& currency, const QObject* context)
{
    const QString symbol = currency.symbol();
    if (!symbol.isEmpty()) return symbol;
    // Used when the settings give no symbol, so that amounts are not shown without a currency.
    return L::in(context).currencyEGP();
}

SessionCountDialog::SessionCountDialog(const PosSession& session, CurrencyFormat& currency,
                                       std::optional<Money> expectedCash, QWidget* parent)
    : QDialog(parent),
      currency_(currency),
      currencyText_(currencyText(currency, parent)),
      expectedCash_(expectedCash)
{
    UsersLook::followTheme(this, QStringLiteral("sessionCountDialog"), UsersLook::Surface::dialog);
    setModal(true);
    setMinimumWidth(440);
    const QString closeText = L::in(parent).posSessionsCloseButton();
    setWindowTitle(closeText);

    auto* title = PlainLabel::make(closeText, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setProperty("role", QStringLiteral("title"));
    QWidget* opening = expectedCash_ ? summaryBox(session.cashRegisterBalanceStart, parent)
                                     : openingLine(session.cashRegisterBalanceStart, parent);

    closingCash_ = new QLineEdit(this);
    closingCash_->setObjectName(QStringLiteral("closingCashField"));
    closingCash_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* currencyLabel = PlainLabel::make(currencyText_, this);
    QLabel* closingLabel = UsersLook::fieldLabel(L::in(parent).dialogClosingBalanceLabel(), this);
    error_ = UsersLook::errorLabel(this);
    error_->setObjectName(QStringLiteral("closingCashError"));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::tone(UsersLook::kRed))));
    // textEdited fires for the user's typing but not for setText(), so code that replaces the text
    // has to hide the error itself, as toggleAdjustment() does.
    connect(closingCash_, &QLineEdit::textEdited, error_, &QLabel::hide);
    // Has to come after the field is created, because it fills and locks it, and before the layout
    // below, which places adjust_.
    if (expectedCash_) buildAdjustment(parent);
    QLabel* notesLabel = UsersLook::fieldLabel(L::in(parent).dialogNotesLabel(), this);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("notesField"));
    // Tab moves on to the next widget instead of entering a tab character in the notes.
    notes_->setTabChangesFocus(true);
    // Three lines of text plus 16 pixels: a line spacing of 17 gives 67.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    buildButtons(closeText, parent);

    Column{
        title,
        Space{8},
        opening,
        Space{8},
        closingLabel,
        Row{Stretched{closingCash_, 1}, currencyLabel},
        error_,
        adjust_ ? Item(Row{Stretch{1}, adjust_}) : Item(nullptr),
        Space{6},
        notesLabel,
        notes_,
        Space{12},
        Row{Stretch{1}, cancel_, close_},
    }
        .spacing(6)
        .margins(24, 20, 24, 16)
        .attachTo(this);
    // Takes effect only without an expected amount; otherwise the field is disabled at this point,
    // and a disabled widget takes no focus.
    closingCash_->setFocus();
    LeadingAlignment::apply(this);
}

// Call only when expectedCash_ is set, since it is dereferenced here. The labels are children of
// the frame and are deleted with it.
QWidget* SessionCountDialog::summaryBox(double opening, const QObject* context)
{
    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("closeSummary"));
    summary->setProperty("box", true);
    const auto row = [&](const QString& label, double value, const char* name) {
        QLabel* text = PlainLabel::make(label, summary);
        auto* shown = PlainLabel::make(amount(value), summary);
        shown->setObjectName(QString::fromLatin1(name));
        shown->setStyleSheet(QStringLiteral("font-weight: bold;"));
        return Row{text, Stretch{1}, shown};
    };
    const Row openingRow = row(L::in(context).sessionOpeningBalanceLabel(), opening, "openingAmount");
    const Row expectedRow =
        row(L::in(context).sessionCountExpectedClosing(), expectedCash_->toReal(), "expectedAmount");
    Column{openingRow, expectedRow}.margins(12, 10, 12, 10).attachTo(summary);
    return summary;
}

QWidget* SessionCountDialog::openingLine(double opening, const QObject* context)
{
    auto* line = PlainLabel::make(L::in(context).sessionCountOpeningBalance(amount(opening)), this);
    // Same object name as the opening value in summaryBox(). Only one of the two is built, so a
    // lookup by name works in both forms.
    line->setObjectName(QStringLiteral("openingAmount"));
    line->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return line;
}

void SessionCountDialog::buildAdjustment(const QObject* context)
{
    // The amount goes in without the currency, because confirm() parses this text just as it does
    // typed input.
    closingCash_->setText(currency_.number(expectedCash_->toReal()));
    // Read-only also serves as the record that no adjustment is under way; toggleAdjustment()
    // reads it back, so it must change together with the enabled state.
    closingCash_->setReadOnly(true);
    closingCash_->setEnabled(false);
    adjust_ = new QPushButton(L::in(context).sessionCountAddAdjustment(), this);
    adjust_->setObjectName(QStringLiteral("adjustButton"));
    UsersLook::tintTextButton(adjust_, UsersLook::Tone::blue);
    connect(adjust_, &QPushButton::clicked, this, &SessionCountDialog::toggleAdjustment);
}

void SessionCountDialog::buildButtons(const QString& closeText, const QObject* context)
{
    cancel_ = new QPushButton(L::in(context).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::grey);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    close_ = new QPushButton(closeText, this);
    close_->setObjectName(QStringLiteral("closeButton"));
    // Lets Enter in the cash field confirm the dialog.
    close_->setDefault(true);
    UsersLook::fill(close_, UsersLook::Tone::red);
    connect(close_, &QPushButton::clicked, this, &SessionCountDialog::confirm);
}

QString SessionCountDialog::amount(double value) const
{
    return currency_.number(value) + QLatin1Char(' ') + currencyText_;
}

// Asks isHidden() rather than isVisible(), which would also be false while the dialog itself is
// not on screen. A hidden label keeps its old text, so the text alone would not tell.
QString SessionCountDialog::fieldError() const { return error_->isHidden() ? QString() : error_->text(); }

void SessionCountDialog::toggleAdjustment()
{
    if (!expectedCash_ || !adjust_) return;
    // The state being switched to: a field that is read-only now is about to be opened. It has to
    // be read before the next line changes it.
    const bool adjusting = closingCash_->isReadOnly();
    closingCash_->setReadOnly(!adjusting);
    closingCash_->setEnabled(adjusting);
    if (adjusting) {
        adjust_->setText(L::in(parentWidget()).sessionCountCancelAdjustment());
        UsersLook::tintTextButton(adjust_, UsersLook::Tone::red);
        // Works only after the field has been enabled above. Selecting everything lets the first
        // key typed replace the expected amount.
        closingCash_->setFocus();
        closingCash_->selectAll();
    } else {
        adjust_->setText(L::in(parentWidget()).sessionCountAddAdjustment());
        UsersLook::tintTextButton(adjust_, UsersLook::Tone::blue);
        // Cancelling drops whatever was typed and returns to the expected amount, so an error
        // about the typed text no longer applies.
        closingCash_->setText(currency_.number(expectedCash_->toReal()));
        error_->hide();
    }
}

void SessionCountDialog::confirm()
{
    const QString message = checkClosingCash(closingCash_->text(), parentWidget());
    // A refused text keeps the dialog open and result_ as it was; the message goes away at the
    // next edit.
    if (!message.isEmpty()) {
        error_->setText(message);
        error_->show();
        return;
    }
    Result result;
    result.cashBalance = ClosingCount::amountOf(closingCash_->text()).value_or(0);
    const QString notes = notes_->toPlainText();
    // Empty notes are left unset instead of being stored as an empty string. Blanks are not
    // trimmed, so a single space counts as a note.
    if (!notes.isEmpty()) result.notes = notes;
    // Set before accept(), which ends the dialog and emits its signals, so that receivers already
    // find the result.
    result_ = result;
    accept();
}
