/*
 * Shows one ledger account as an editable form and passes the edited values to the accounting
 * service. The constructor creates the widgets and fills them from the given account, if there is
 * one, and only then sets the translated texts. A save reads the widgets back into a fresh Account
 * and runs through the base page's save routine. Whether an account was given at construction
 * decides between creating and updating.
 */
#include "ui/accounting/account_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using L = AppLocalizations;

}  // namespace

AccountFormScreen::AccountFormScreen(AccountingService& accounting, std::optional<Account> account, QWidget* parent)
    : LedgerFormPage(QStringLiteral("accountFormScreen"), parent),
      accounting_(accounting),
      account_(std::move(account))
{
    build();
    // Has to follow build: it writes through the caption, switch and error pointers, which are
    // null until build has created the widgets.
    retranslate();
    // Captions of either language start at the leading edge.
    LeadingAlignment::apply(this);
}

void AccountFormScreen::build()
{
    connect(saveButton(), &QPushButton::clicked, this, &AccountFormScreen::save);
    QWidget* host = fieldsHost();
    code_ = new QLineEdit(host);
    code_->setObjectName(QStringLiteral("accountCodeField"));
    code_->setPlaceholderText(QStringLiteral("e.g. 1000"));
    codeError_ = LedgerLook::errorLine(host, QStringLiteral("accountCodeError"));
    codeCaption_ = addField(code_, codeError_, "accountCodeCaption");
    name_ = new QLineEdit(host);
    name_->setObjectName(QStringLiteral("accountNameField"));
    nameError_ = LedgerLook::errorLine(host, QStringLiteral("accountNameError"));
    nameCaption_ = addField(name_, nameError_, "accountNameCaption");
    type_ = new QComboBox(host);
    type_->setObjectName(QStringLiteral("accountTypeBox"));
    // Each entry shows a translated label but carries the type key as its data; loading and saving
    // go by the key, so neither depends on the language.
    for (const QString& type : Account::types()) type_->addItem(LedgerLook::accountTypeLabel(this, type), type);
    typeCaption_ = addField(type_, nullptr, "accountTypeCaption");
    reconcile_ = new QCheckBox(host);
    reconcile_->setObjectName(QStringLiteral("reconcileSwitch"));
    addRow(reconcile_);
    deprecated_ = new QCheckBox(host);
    deprecated_->setObjectName(QStringLiteral("deprecatedSwitch"));
    addRow(deprecated_);
    notes_ = new QPlainTextEdit(host);
    notes_->setObjectName(QStringLiteral("accountNotesField"));
    // Tab moves on to the next widget instead of putting a tab character into the note.
    notes_->setTabChangesFocus(true);
    // Room for three lines of text plus 24 pixels: a line spacing of 16 gives 16 * 3 + 24 = 72.
    notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 3 + 24);
    notesCaption_ = addField(notes_, nullptr, "accountNotesCaption");
    endFields();

    // What the given account holds; a type outside the nine stays offered so
    // that saving keeps it.
    QString type = QStringLiteral("asset");
    if (account_) {
        code_->setText(account_->code);
        name_->setText(account_->name);
        notes_->setPlainText(account_->note.value_or(QString()));
        reconcile_->setChecked(account_->reconcile);
        deprecated_->setChecked(account_->deprecated);
        type = account_->type;
    }
    // Without this entry findData would give -1 below, which clears the selection, and save would
    // then read an empty type.
    if (type_->findData(type) < 0) type_->addItem(LedgerLook::accountTypeLabel(this, type), type);
    type_->setCurrentIndex(type_->findData(type));
}

void AccountFormScreen::save()
{
    // A second click during a running save ends here, so a new account is not created twice.
    if (isSaving()) return;
    const QString required = L::in(this).requiredField();
    // Blanks count as text: only an empty field is missing.
    LedgerLook::setError(codeError_, code_->text().isEmpty() ? required : QString());
    // Both fields are checked before the return, so two empty fields are both marked in one go.
    LedgerLook::setError(nameError_, name_->text().isEmpty() ? required : QString());
    if (code_->text().isEmpty() || name_->text().isEmpty()) return;

    Account account;
    if (account_) account.id = account_->id;
    account.code = code_->text();
    account.name = name_->text();
    account.type = type_->currentData().toString();
    account.reconcile = reconcile_->isChecked();
    account.note = notes_->toPlainText();
    account.deprecated = deprecated_->isChecked();
    const std::optional<long long> id = account_ ? account_->id : std::nullopt;
    const bool existing = account_.has_value();
    // The task takes copies of the values and reads no widget; only the accounting service is held
    // by reference and must outlive the run.
    runSave(
        [&accounting = accounting_, account, id, existing] {
            if (!existing) {
                (void)accounting.createAccount(account);
                return true;
            }
            // An account given without an id yields false here without calling the service.
            return id && accounting.updateAccount(*id, account);
        },
        L::in(this).accountNoLongerExists());
}

void AccountFormScreen::retranslate()
{
    LedgerFormPage::retranslate();
    codeCaption_->setText(L::in(this).accountCode());
    nameCaption_->setText(L::in(this).accountName());
    typeCaption_->setText(L::in(this).accountType());
    reconcile_->setText(LiteralText::of(L::in(this).allowReconciliation()));
    deprecated_->setText(LiteralText::of(L::in(this).deprecated()));
    notesCaption_->setText(L::in(this).notes());
    const QString required = L::in(this).requiredField();
    // isHidden tells whether the line itself was hidden, even while the whole page is not on
    // screen.
    if (!codeError_->isHidden()) codeError_->setText(required);
    if (!nameError_->isHidden()) nameError_->setText(required);
}
