/*
 * Edits one journal line in place: the row holds its own copy in line_, and the editors write into
 * it as the user types or chooses, so line() is current without collecting the fields first. The
 * constructor builds the editors from that copy and sets them side by side. Amount changes go out
 * as amountsChanged() and the remove button sends the line's id, which leaves totals and removal
 * to whoever listens. The partner comes from a picker, and its text is cut to the button's width
 * again on each resize.
 */
#include "ui/accounting/journal_entry_line_row.h"

#include "core/accounting/journal_entry.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/journal_partner_model.h"
#include "ui/accounting/journal_partner_picker.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/style_property.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace LayoutBuilder;

// Columns share the row by these weights; no editor asks for more room.
Stretched journalRowCell(QWidget* cell, int stretch)
{
    // Ignored drops the size hint, so a long account name cannot widen its column, and rows of
    // equal width keep their columns aligned. The weights add up to 9: in a row 972 wide, 32 go to
    // the remove button and 40 to the five gaps, and the other 900 split into about 300, 200, 200,
    // 100 and 100.
    cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
    cell->setMinimumWidth(40);
    return Stretched{cell, stretch};
}

}  // namespace

JournalEntryLineRow::JournalEntryLineRow(JournalLineItem line, std::shared_ptr<const std::vector<Account>> accounts,
                                         JournalPartnerModel& partners, QWidget* parent)
    : QWidget(parent),
      line_(std::move(line)),
      accounts_(std::move(accounts)),
      partners_(partners)
{
    setObjectName(QStringLiteral("journalLineRow"));
    QWidget* accountCell = buildAccount();

    partner_ = new QPushButton(this);
    partner_->setObjectName(QStringLiteral("linePartnerButton"));
    partner_->setProperty("picker", true);
    connect(partner_, &QPushButton::clicked, this, &JournalEntryLineRow::pickPartner);

    label_ = new QLineEdit(line_.label, this);
    label_->setObjectName(QStringLiteral("lineLabelField"));
    label_->setPlaceholderText(AppLocalizations::in(this).entryLabel());
    // textEdited reports typing only, not setText(), so line_ changes here only through the user.
    connect(label_, &QLineEdit::textEdited, this, [this](const QString& text) { line_.label = text; });
    buildAmounts();

    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("lineRemoveButton"));
    remove_->setAutoRaise(true);
    remove_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 20, LedgerLook::kGrey));
    remove_->setIconSize(QSize(20, 20));
    remove_->setFixedWidth(32);
    // The row does not remove itself; it names its line by id and the listener decides.
    connect(remove_, &QToolButton::clicked, this, [this] { Q_EMIT removeClicked(line_.id); });

    Column{
        Row{
            journalRowCell(accountCell, 3),
            journalRowCell(partner_, 2),
            journalRowCell(label_, 2),
            journalRowCell(debit_, 1),
            journalRowCell(credit_, 1),
            Aligned{remove_, Qt::AlignTop},
        }
            .spacing(8)
            .noMargins(),
    }
        .margins(0, 6, 0, 6)
        .attachTo(this);
    // Needs partner_ to exist. The button does not have its final width yet, so resizeEvent() cuts
    // the text again once the layout has set it.
    showPartner();
}

QWidget* JournalEntryLineRow::buildAccount()
{
    auto* cell = new QWidget(this);
    account_ = new QComboBox(cell);
    account_->setObjectName(QStringLiteral("lineAccountBox"));
    account_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    account_->setPlaceholderText(AppLocalizations::in(this).selectAccount());
    int current = -1;
    for (std::size_t i = 0; i < accounts_->size(); ++i) {
        const Account& account = (*accounts_)[i];
        account_->addItem(LedgerLook::codeAndName(account.code, account.name));
        // Id and code must both match for an offered account to count as the line's own.
        if (line_.account && account.id == line_.account->id && account.code == line_.account->code) current = int(i);
    }
    // With no match this is -1: the placeholder shows and validate() fails, although line_.account
    // still holds the account the line came with.
    account_->setCurrentIndex(current);
    accountError_ = LedgerLook::errorLine(cell, QStringLiteral("lineAccountError"));
    Column{account_, accountError_}.spacing(2).noMargins().attachTo(cell);
    // The line's own account was set above; from here on every choice counts.
    connect(account_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means the choice was cleared; line_ then keeps its last account.
        if (index < 0 || index >= int(accounts_->size())) return;
        line_.account = (*accounts_)[std::size_t(index)];
        LedgerLook::setError(accountError_, QString());
    });
    return cell;
}

void JournalEntryLineRow::buildAmounts()
{
    const auto amountField = [this](const char* name, double amount) {
        auto* field = new QLineEdit(amountText(amount), this);
        field->setObjectName(QString::fromLatin1(name));
        field->setPlaceholderText(QStringLiteral("0.00"));
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only a hint for on-screen keyboards. Other text can still be typed, and typedAmount()
        // turns it into 0.
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Amounts read left to right in both languages.
        field->setLayoutDirection(Qt::LeftToRight);
        return field;
    };
    debit_ = amountField("lineDebitField", line_.debit);
    credit_ = amountField("lineCreditField", line_.credit);
    // An amount on one side clears the other.
    const auto typed = [this](QLineEdit* field, double& amount, double& other, QLineEdit* otherField) {
        // The captured references point at members of line_, which live as long as the row, the
        // context of this connection. With 20 in credit, typing 5 in debit sets debit to 5, credit
        // to 0 and empties the credit field. An amount of 0 leaves the other side alone, so
        // clearing a field does not wipe its neighbour.
        connect(field, &QLineEdit::textEdited, this, [this, &amount, &other, otherField](const QString& text) {
            amount = typedAmount(text);
            if (amount > 0) {
                other = 0;
                // setText() does not emit textEdited, so emptying this field does not run its own
                // handler, and amountsChanged() goes out once per edit.
                otherField->setText(QString());
            }
            Q_EMIT amountsChanged();
        });
    };
    typed(debit_, line_.debit, line_.credit, credit_);
    typed(credit_, line_.credit, line_.debit, debit_);
}

QString JournalEntryLineRow::amountText(double amount)
{
    // An empty text for zero lets the field's "0.00" placeholder show.
    return amount == 0 ? QString() : JournalEntry::amountText(amount);
}

double JournalEntryLineRow::typedAmount(const QString& text)
{
    bool ok = false;
    const double amount = text.trimmed().toDouble(&ok);
    return ok ? amount : 0.0;
}

bool JournalEntryLineRow::validate()
{
    // Asks the box rather than line_.account, so an account that is not among the offered ones
    // counts as not chosen.
    const bool chosen = account_->currentIndex() >= 0;
    LedgerLook::setError(accountError_, chosen ? QString() : AppLocalizations::in(this).required());
    return chosen;
}

void JournalEntryLineRow::setReadOnly(bool readOnly)
{
    // Combo boxes and buttons have no read-only mode and are disabled; the text fields stay
    // enabled so that their text can still be selected and copied.
    account_->setEnabled(!readOnly);
    partner_->setEnabled(!readOnly);
    label_->setReadOnly(readOnly);
    debit_->setReadOnly(readOnly);
    credit_->setReadOnly(readOnly);
    remove_->setEnabled(!readOnly);
}

void JournalEntryLineRow::pickPartner()
{
    // The picker deletes itself on closing, and as a child of the row it also goes when the row
    // does. Its answer arrives through chosen(), where an empty optional takes the partner off the
    // line.
    auto* picker = new JournalPartnerPicker(partners_, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &JournalPartnerPicker::chosen, this, [this](const std::optional<Partner>& partner) {
        line_.partner = partner;
        showPartner();
    });
    picker->open();
}

void JournalEntryLineRow::showPartner()
{
    const bool empty = !line_.partner;
    const auto count = static_cast<qint64>(partners_.partnerCount());
    const QString text = empty ? AppLocalizations::in(this).partnerCountChoice(count) : line_.partner->name;
    // Long names end in an ellipsis.
    const int room = std::max(40, partner_->width() - 24);
    partner_->setText(LiteralText::of(partner_->fontMetrics().elidedText(text, Qt::ElideRight, room)));
    partner_->setToolTip(text);
    StyleProperty::set(partner_, "empty", empty);
}

void JournalEntryLineRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Cuts from the full name again, so a wider row brings back letters that a narrow one had
    // dropped.
    showPartner();
}
