#include "ui/accounting/journal_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QStringList& journalFormTypes()
{
    static const QStringList types{QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("cash"),
                                   QStringLiteral("bank"), QStringLiteral("general")};
    return types;
}

}  // namespace

JournalFormScreen::JournalFormScreen(AccountingService& accounting, std::optional<AccountJournal> journal,
                                     QWidget* parent)
    : QWidget(parent),
      accounting_(accounting),
      journal_(std::move(journal))
{
    LedgerLook::followTheme(this, QStringLiteral("journalFormScreen"));
    build();
    retranslate();
    // Captions of either language start at the leading edge.
    LeadingAlignment::apply(this);
    loadAccounts();
}

void JournalFormScreen::build()
{
    const LedgerLook::FormBar bar = LedgerLook::formBar(this, false);
    save_ = bar.save;
    cancel_ = bar.outlined;
    save_->setEnabled(false);
    connect(save_, &QPushButton::clicked, this, &JournalFormScreen::save);
    connect(cancel_, &QPushButton::clicked, this, [this] { LedgerLook::closePage(this); });

    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(4);
    const auto field = [&](QLabel*& caption, QWidget* input, QLabel* error, const char* captionName) {
        caption = LedgerLook::caption(fields, QString::fromLatin1(captionName));
        column->addWidget(caption);
        column->addWidget(input);
        if (error) column->addWidget(error);
        column->addSpacing(10);
    };
    name_ = new QLineEdit(fields);
    name_->setObjectName(QStringLiteral("journalNameField"));
    nameError_ = LedgerLook::errorLine(fields, QStringLiteral("journalNameError"));
    field(nameCaption_, name_, nameError_, "journalNameCaption");
    code_ = new QLineEdit(fields);
    code_->setObjectName(QStringLiteral("journalCodeField"));
    code_->setPlaceholderText(QStringLiteral("e.g. BNK1"));
    codeError_ = LedgerLook::errorLine(fields, QStringLiteral("journalCodeError"));
    field(codeCaption_, code_, codeError_, "journalCodeCaption");
    type_ = new QComboBox(fields);
    type_->setObjectName(QStringLiteral("journalTypeBox"));
    for (const QString& type : journalFormTypes()) type_->addItem(type.toUpper(), type);
    field(typeCaption_, type_, nullptr, "journalTypeCaption");
    account_ = new QComboBox(fields);
    account_->setObjectName(QStringLiteral("defaultAccountBox"));
    // The same words in both languages.
    account_->addItem(QStringLiteral("None"));
    field(accountCaption_, account_, nullptr, "defaultAccountCaption");
    accountCaption_->setText(QStringLiteral("Default Account"));
    column->addStretch(1);

    QString type = QStringLiteral("general");
    if (journal_) {
        name_->setText(journal_->name);
        code_->setText(journal_->code);
        type = journal_->type;
    }
    if (type_->findData(type) < 0) type_->addItem(type.toUpper(), type);
    type_->setCurrentIndex(type_->findData(type));

    auto* scroll = new QScrollArea(this);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(fields);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(bar.bar);
    outer->addWidget(scroll, 1);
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
                if (selected == 0 && journal_ && journal_->defaultAccountId && account.id == journal_->defaultAccountId)
                    selected = int(i) + 1;
            }
            account_->setCurrentIndex(selected);
            accountsLoaded_ = true;
            save_->setEnabled(true);
            Q_EMIT accountsReady();
        },
        [this](const QString&) {
            // Only "None" is offered.
            accountsLoaded_ = true;
            save_->setEnabled(true);
            Q_EMIT accountsReady();
        });
}

void JournalFormScreen::save()
{
    if (saving_ || !accountsLoaded_) return;
    const QString required = L::textOr(this, &L::requiredField, QStringLiteral("This field is required"));
    LedgerLook::setError(nameError_, name_->text().isEmpty() ? required : QString());
    LedgerLook::setError(codeError_, code_->text().isEmpty() ? required : QString());
    if (name_->text().isEmpty() || code_->text().isEmpty()) return;

    AccountJournal journal;
    if (journal_) journal.id = journal_->id;
    journal.name = name_->text();
    journal.code = code_->text();
    journal.type = type_->currentData().toString();
    if (const int chosen = account_->currentIndex(); chosen > 0 && chosen <= int(accounts_.size())) {
        journal.defaultAccountId = accounts_[std::size_t(chosen - 1)].id;
        journal.defaultAccountName = accounts_[std::size_t(chosen - 1)].name;
    }
    journal.active = true;
    const std::optional<long long> id = journal_ ? journal_->id : std::nullopt;
    const bool existing = journal_.has_value();
    saving_ = true;
    save_->setEnabled(false);
    AsyncRun::run(
        this,
        [&accounting = accounting_, journal, id, existing] {
            if (!existing) {
                (void)accounting.createJournal(journal);
                return true;
            }
            return id && accounting.updateJournal(*id, journal);
        },
        [this](bool stored) {
            if (!stored) {
                // Deleted meanwhile (elsewhere): nothing was stored.
                fail(QStringLiteral("This journal no longer exists"));
                return;
            }
            Q_EMIT saved();
            LedgerLook::closePage(this);
        },
        [this](const QString& message) { fail(message); });
}

void JournalFormScreen::fail(const QString& message)
{
    saving_ = false;
    save_->setEnabled(true);
    SnackBar::showColored(this, QStringLiteral("Error: ") + message, LedgerLook::kRed);
    Q_EMIT saveFailed();
}

void JournalFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void JournalFormScreen::retranslate()
{
    save_->setText(L::textOr(this, &L::paymentMethodFormSave, QStringLiteral("Save")).toUpper());
    cancel_->setText(L::textOr(this, &L::cancel, QStringLiteral("Cancel")).toUpper());
    nameCaption_->setText(L::textOr(this, &L::name, QStringLiteral("Name")));
    // The same words in both languages.
    codeCaption_->setText(QStringLiteral("Short Code"));
    typeCaption_->setText(L::textOr(this, &L::type, QStringLiteral("Type")));
    const QString required = L::textOr(this, &L::requiredField, QStringLiteral("This field is required"));
    if (!nameError_->isHidden()) nameError_->setText(required);
    if (!codeError_->isHidden()) codeError_->setText(required);
}
