#include "ui/accounting/account_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

AccountFormScreen::AccountFormScreen(AccountingService& accounting, std::optional<Account> account, QWidget* parent)
    : QWidget(parent),
      accounting_(accounting),
      account_(std::move(account))
{
    LedgerLook::followTheme(this, QStringLiteral("accountFormScreen"));
    build();
    retranslate();
    // Captions of either language start at the leading edge.
    LeadingAlignment::apply(this);
}

void AccountFormScreen::build()
{
    const LedgerLook::FormBar bar = LedgerLook::formBar(this, false);
    save_ = bar.save;
    cancel_ = bar.outlined;
    connect(save_, &QPushButton::clicked, this, &AccountFormScreen::save);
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
    code_ = new QLineEdit(fields);
    code_->setObjectName(QStringLiteral("accountCodeField"));
    code_->setPlaceholderText(QStringLiteral("e.g. 1000"));
    codeError_ = LedgerLook::errorLine(fields, QStringLiteral("accountCodeError"));
    field(codeCaption_, code_, codeError_, "accountCodeCaption");
    name_ = new QLineEdit(fields);
    name_->setObjectName(QStringLiteral("accountNameField"));
    nameError_ = LedgerLook::errorLine(fields, QStringLiteral("accountNameError"));
    field(nameCaption_, name_, nameError_, "accountNameCaption");
    type_ = new QComboBox(fields);
    type_->setObjectName(QStringLiteral("accountTypeBox"));
    for (const QString& type : Account::types()) type_->addItem(type.toUpper(), type);
    field(typeCaption_, type_, nullptr, "accountTypeCaption");
    reconcile_ = new QCheckBox(fields);
    reconcile_->setObjectName(QStringLiteral("reconcileSwitch"));
    column->addWidget(reconcile_);
    deprecated_ = new QCheckBox(fields);
    deprecated_->setObjectName(QStringLiteral("deprecatedSwitch"));
    column->addWidget(deprecated_);
    column->addSpacing(10);
    notes_ = new QPlainTextEdit(fields);
    notes_->setObjectName(QStringLiteral("accountNotesField"));
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 3 + 24);
    field(notesCaption_, notes_, nullptr, "accountNotesCaption");
    column->addStretch(1);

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

void AccountFormScreen::save()
{
    if (saving_) return;
    const QString required = L::textOr(this, &L::requiredField, QStringLiteral("This field is required"));
    // Blanks count as text: only an empty field is missing.
    LedgerLook::setError(codeError_, code_->text().isEmpty() ? required : QString());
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
    saving_ = true;
    save_->setEnabled(false);
    AsyncRun::run(
        this,
        [&accounting = accounting_, account, id, existing] {
            if (!existing) {
                (void)accounting.createAccount(account);
                return true;
            }
            return id && accounting.updateAccount(*id, account);
        },
        [this](bool stored) {
            if (!stored) {
                // Deleted meanwhile (elsewhere): nothing was stored.
                fail(QStringLiteral("This account no longer exists"));
                return;
            }
            Q_EMIT saved();
            LedgerLook::closePage(this);
        },
        [this](const QString& message) { fail(message); });
}

void AccountFormScreen::fail(const QString& message)
{
    saving_ = false;
    save_->setEnabled(true);
    SnackBar::showColored(this, QStringLiteral("Error: ") + message, LedgerLook::kRed);
    Q_EMIT saveFailed();
}

void AccountFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void AccountFormScreen::retranslate()
{
    save_->setText(L::textOr(this, &L::paymentMethodFormSave, QStringLiteral("Save")).toUpper());
    cancel_->setText(L::textOr(this, &L::cancel, QStringLiteral("Cancel")).toUpper());
    codeCaption_->setText(L::textOr(this, &L::accountCode, QStringLiteral("Account Code")));
    nameCaption_->setText(L::textOr(this, &L::accountName, QStringLiteral("Account Name")));
    typeCaption_->setText(L::textOr(this, &L::accountType, QStringLiteral("Account Type")));
    reconcile_->setText(
        LiteralText::of(L::textOr(this, &L::allowReconciliation, QStringLiteral("Allow Reconciliation"))));
    deprecated_->setText(LiteralText::of(L::textOr(this, &L::deprecated, QStringLiteral("Deprecated"))));
    notesCaption_->setText(L::textOr(this, &L::notes, QStringLiteral("Notes")));
    const QString required = L::textOr(this, &L::requiredField, QStringLiteral("This field is required"));
    if (!codeError_->isHidden()) codeError_->setText(required);
    if (!nameError_->isHidden()) nameError_->setText(required);
}
