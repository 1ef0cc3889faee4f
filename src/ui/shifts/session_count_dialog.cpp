#include "ui/shifts/session_count_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;

QLabel* countDialogLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

QString SessionCountDialog::checkClosingCash(const QString& text, const QObject* context)
{
    if (text.trimmed().isEmpty()) return L::in(context).dialogClosingBalanceRequired();
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return L::in(context).dialogValidNumberRequired();
    return {};
}

QString SessionCountDialog::currencyText(const CurrencyFormat& currency, const QObject* context)
{
    const QString symbol = currency.symbol();
    if (!symbol.isEmpty()) return symbol;
    return L::in(context).currencyEGP();
}

SessionCountDialog::SessionCountDialog(const PosSession& session, CurrencyFormat& currency,
                                       std::optional<double> expectedCash, QWidget* parent)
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

    auto* title = countDialogLabel(closeText, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setProperty("role", QStringLiteral("title"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(6);
    column->addWidget(title);
    column->addSpacing(8);

    const QString openingText = L::in(parent).sessionOpeningBalanceLabel();
    if (expectedCash_) {
        auto* summary = new QFrame(this);
        summary->setObjectName(QStringLiteral("closeSummary"));
        summary->setProperty("box", true);
        auto* rows = new QVBoxLayout(summary);
        rows->setContentsMargins(12, 10, 12, 10);
        const auto addRow = [&](const QString& label, double value, const char* name) {
            auto* row = new QHBoxLayout;
            row->addWidget(countDialogLabel(label, summary));
            row->addStretch(1);
            auto* shown = countDialogLabel(amount(value), summary);
            shown->setObjectName(QString::fromLatin1(name));
            shown->setStyleSheet(QStringLiteral("font-weight: bold;"));
            row->addWidget(shown);
            rows->addLayout(row);
        };
        addRow(openingText, session.cashRegisterBalanceStart, "openingAmount");
        addRow(QStringLiteral("Expected Closing:"), *expectedCash_, "expectedAmount");
        column->addWidget(summary);
    } else {
        auto* opening =
            countDialogLabel(QStringLiteral("Opening Balance: ") + amount(session.cashRegisterBalanceStart), this);
        opening->setObjectName(QStringLiteral("openingAmount"));
        opening->setStyleSheet(QStringLiteral("font-weight: bold;"));
        column->addWidget(opening);
    }
    column->addSpacing(8);

    closingCash_ = new QLineEdit(this);
    closingCash_->setObjectName(QStringLiteral("closingCashField"));
    closingCash_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* currencyLabel = countDialogLabel(currencyText_, this);
    auto* cashRow = new QHBoxLayout;
    cashRow->addWidget(closingCash_, 1);
    cashRow->addWidget(currencyLabel);
    column->addWidget(UsersLook::fieldLabel(L::in(parent).dialogClosingBalanceLabel(), this));
    column->addLayout(cashRow);
    error_ = UsersLook::errorLabel(this);
    error_->setObjectName(QStringLiteral("closingCashError"));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::tone(UsersLook::kRed))));
    connect(closingCash_, &QLineEdit::textEdited, error_, &QLabel::hide);
    column->addWidget(error_);
    if (expectedCash_) {
        closingCash_->setText(currency_.number(*expectedCash_));
        closingCash_->setReadOnly(true);
        closingCash_->setEnabled(false);
        adjust_ = new QPushButton(QStringLiteral("Add Adjustment"), this);
        adjust_->setObjectName(QStringLiteral("adjustButton"));
        UsersLook::tintTextButton(adjust_, UsersLook::Tone::blue);
        connect(adjust_, &QPushButton::clicked, this, &SessionCountDialog::toggleAdjustment);
        auto* adjustRow = new QHBoxLayout;
        adjustRow->addStretch(1);
        adjustRow->addWidget(adjust_);
        column->addLayout(adjustRow);
    }
    column->addSpacing(6);
    column->addWidget(UsersLook::fieldLabel(L::in(parent).dialogNotesLabel(), this));
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("notesField"));
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(notes_);

    cancel_ = new QPushButton(L::in(parent).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::grey);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    close_ = new QPushButton(closeText, this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setDefault(true);
    UsersLook::fill(close_, UsersLook::Tone::red);
    connect(close_, &QPushButton::clicked, this, &SessionCountDialog::confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);
    column->addSpacing(12);
    column->addLayout(buttons);
    closingCash_->setFocus();
    LeadingAlignment::apply(this);
}

QString SessionCountDialog::amount(double value) const
{
    return currency_.number(value) + QLatin1Char(' ') + currencyText_;
}

QString SessionCountDialog::fieldError() const { return error_->isHidden() ? QString() : error_->text(); }

void SessionCountDialog::toggleAdjustment()
{
    if (!expectedCash_ || !adjust_) return;
    const bool adjusting = closingCash_->isReadOnly();
    closingCash_->setReadOnly(!adjusting);
    closingCash_->setEnabled(adjusting);
    if (adjusting) {
        adjust_->setText(QStringLiteral("Cancel Adjustment"));
        UsersLook::tintTextButton(adjust_, UsersLook::Tone::red);
        closingCash_->setFocus();
        closingCash_->selectAll();
    } else {
        adjust_->setText(QStringLiteral("Add Adjustment"));
        UsersLook::tintTextButton(adjust_, UsersLook::Tone::blue);
        closingCash_->setText(currency_.number(*expectedCash_));
        error_->hide();
    }
}

void SessionCountDialog::confirm()
{
    const QString message = checkClosingCash(closingCash_->text(), parentWidget());
    if (!message.isEmpty()) {
        error_->setText(message);
        error_->show();
        return;
    }
    Result result;
    result.cashBalance = closingCash_->text().trimmed().toDouble();
    const QString notes = notes_->toPlainText();
    if (!notes.isEmpty()) result.notes = notes;
    result_ = result;
    accept();
}
