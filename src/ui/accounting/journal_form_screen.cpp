/*
 * Creates a journal or edits an existing one, on top of LedgerFormPage, which supplies the fields'
 * host, the Save button and the running of the save. The constructor builds and fills the fields,
 * then reads the accounts in the background, and Save stays locked until that read has ended. The
 * account box and accounts_ are tied by position, with the "none" choice at index 0. save() checks
 * the fields, gathers them into an AccountJournal and hands a task to runSave().
 */
#include "ui/accounting/journal_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using L = AppLocalizations;

// The stored type values, in the order the box offers them. They travel as item data, while the
// item text is the label for the reader.
const QStringList& journalFormTypes()
{
    static const QStringList types{QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("cash"),
                                   QStringLiteral("bank"), QStringLiteral("general")};
    return types;
}

}  // namespace

JournalFormScreen::JournalFormScreen(AccountingService& accounting, std::optional<AccountJournal> journal,
                                     QWidget* parent)
    : LedgerFormPage(QStringLiteral("journalFormScreen"), parent),
      accounting_(accounting),
      journal_(std::move(journal))
{
    // The order matters: retranslate() writes to captions that build() makes, and loadAccounts()
    // adds to a box that must already hold its first item.
    build();
    retranslate();
    // Captions of either language start at the leading edge.
    LeadingAlignment::apply(this);
    loadAccounts();
}

void JournalFormScreen::build()
{
    // Locked until the accounts have been read; a save before that could not name the default
    // account.
    saveButton()->setEnabled(false);
    connect(saveButton(), &QPushButton::clicked, this, &JournalFormScreen::save);
    QWidget* host = fieldsHost();
    name_ = new QLineEdit(host);
    name_->setObjectName(QStringLiteral("journalNameField"));
    nameError_ = LedgerLook::errorLine(host, QStringLiteral("journalNameError"));
    nameCaption_ = addField(name_, nameError_, "journalNameCaption");
    code_ = new QLineEdit(host);
    code_->setObjectName(QStringLiteral("journalCodeField"));
    code_->setPlaceholderText(L::in(this).journalCodeExample());
    codeError_ = LedgerLook::errorLine(host, QStringLiteral("journalCodeError"));
    codeCaption_ = addField(code_, codeError_, "journalCodeCaption");
    type_ = new QComboBox(host);
    type_->setObjectName(QStringLiteral("journalTypeBox"));
    for (const QString& type : journalFormTypes()) type_->addItem(LedgerLook::journalTypeLabel(this, type), type);
    typeCaption_ = addField(type_, nullptr, "journalTypeCaption");
    account_ = new QComboBox(host);
    account_->setObjectName(QStringLiteral("defaultAccountBox"));
    // The same words in both languages.
    account_->addItem(L::in(this).noneChoice());
    addField(account_, nullptr, "defaultAccountCaption")->setText(L::in(this).journalDefaultAccount());
    endFields();

    QString type = QStringLiteral("general");
    if (journal_) {
        name_->setText(journal_->name);
        code_->setText(journal_->code);
        type = journal_->type;
    }
    // A stored type outside the five offered ones gets an item of its own, so the box can show it
    // and a save writes it back unchanged. It also means findData() below finds an item.
    if (type_->findData(type) < 0) type_->addItem(LedgerLook::journalTypeLabel(this, type), type);
    type_->setCurrentIndex(type_->findData(type));
}

void JournalFormScreen::loadAccounts()
{
    AsyncRun::run(
        this, [&accounting = accounting_] { return accounting.getAccounts(); },
        [this](std::vector<Account> accounts) {
            accounts_ = std::move(accounts);
            int selected = 0;
            for (std::size_t i = 0; i < accounts_.size(); ++i) {
                const Account& account = accounts_[i];
                account_->addItem(LedgerLook::codeAndName(account.code, account.name));
                // Zero doubles as "not found yet", so the first match wins: a default account at
                // accounts_[2] selects index 3. A new journal, or one without a default account,
                // stays at 0.
                if (selected == 0 && journal_ && journal_->defaultAccountId && account.id == journal_->defaultAccountId)
                    selected = int(i) + 1;
            }
            account_->setCurrentIndex(selected);
            accountsLoaded_ = true;
            saveButton()->setEnabled(true);
            Q_EMIT accountsReady();
        },
        [this](const QString&) {
            // Only "None" is offered.
            accountsLoaded_ = true;
            saveButton()->setEnabled(true);
            Q_EMIT accountsReady();
        });
}

void JournalFormScreen::save()
{
    // The button's state is not the only guard, as save() can also be called directly: a second
    // save, or one before the accounts are in, does nothing.
    if (isSaving() || !accountsLoaded_) return;
    const QString required = L::in(this).requiredField();
    // Both fields are marked before the return below, so the user sees both missing values at
    // once; a filled field loses its old error.
    LedgerLook::setError(nameError_, name_->text().isEmpty() ? required : QString());
    LedgerLook::setError(codeError_, code_->text().isEmpty() ? required : QString());
    if (name_->text().isEmpty() || code_->text().isEmpty()) return;

    AccountJournal journal;
    if (journal_) journal.id = journal_->id;
    journal.name = name_->text();
    journal.code = code_->text();
    journal.type = type_->currentData().toString();
    // Index 0 leaves the default account unset. Index 3 takes accounts_[2], and the upper bound
    // keeps the position inside accounts_.
    if (const int chosen = account_->currentIndex(); chosen > 0 && chosen <= int(accounts_.size())) {
        journal.defaultAccountId = accounts_[std::size_t(chosen - 1)].id;
        journal.defaultAccountName = accounts_[std::size_t(chosen - 1)].name;
    }
    journal.active = true;
    const std::optional<long long> id = journal_ ? journal_->id : std::nullopt;
    const bool existing = journal_.has_value();
    // The task gets copies of the journal and its id, so it reads neither widgets nor members of
    // the form while it runs.
    runSave(
        [&accounting = accounting_, journal, id, existing] {
            if (!existing) {
                (void)accounting.createJournal(journal);
                return true;
            }
            // Gives false when the journal has no id, without calling the service, or when
            // updateJournal() reports false. The message handed over with the task speaks of a
            // journal that is gone.
            return id && accounting.updateJournal(*id, journal);
        },
        L::in(this).journalNoLongerExists());
}

void JournalFormScreen::retranslate()
{
    LedgerFormPage::retranslate();
    nameCaption_->setText(L::in(this).name());
    // The same words in both languages.
    codeCaption_->setText(L::in(this).journalShortCode());
    typeCaption_->setText(L::in(this).type());
    const QString required = L::in(this).requiredField();
    // isHidden() is true only for a line that was itself hidden, whereas isVisible() would also be
    // false while the whole page is off screen, and a standing error would then keep its old
    // language.
    if (!nameError_->isHidden()) nameError_->setText(required);
    if (!codeError_->isHidden()) codeError_->setText(required);
}
