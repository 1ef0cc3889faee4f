/*
 * Edits one payment method or makes a new one, depending on whether edited_ holds a value. The
 * constructor builds the fields and fills them from it or with defaults. save() checks the name,
 * passes the fields to the service and, only once that succeeds, closes the dialog, shows one
 * message and calls onSaved_. A blank name or an error from the service leaves the dialog open
 * with what was typed.
 */
#include "ui/payments/payment_method_form_dialog.h"

#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/payment_method_service.h"
#include "ui/payments/payment_methods_screen.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kFormBlue{0xFF1976D2};
const QColor kFormRed{0xFFD32F2F};

// Plain text is forced because a QLabel otherwise guesses the format, and would read a text with
// tags in it as rich text.
QLabel* formLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The order here is the order in the combo box. A type added here is offered in the form at once,
// with its label taken from PaymentMethodsScreen::typeLabel, which kOther alone does not use.
const QStringList& PaymentMethodFormDialog::types()
{
    static const QStringList list{QString::fromLatin1(PaymentMethod::kCash),
                                  QString::fromLatin1(PaymentMethod::kVisa),
                                  QString::fromLatin1(PaymentMethod::kCard),
                                  QString::fromLatin1(PaymentMethod::kBank),
                                  QString::fromLatin1(PaymentMethod::kCustomerAccount),
                                  QString::fromLatin1(PaymentMethod::kOther)};
    return list;
}

PaymentMethodFormDialog::PaymentMethodFormDialog(PaymentMethodService& methods, std::optional<PaymentMethod> method,
                                                 std::function<void()> onSaved, QWidget* parent)
    : QDialog(parent),
      methods_(methods),
      edited_(std::move(method)),
      onSaved_(std::move(onSaved)),
      name_(new QLineEdit(this)),
      nameError_(new QLabel(this)),
      type_(new QComboBox(this)),
      active_(new QCheckBox(this)),
      save_(new QPushButton(this))
{
    setObjectName(QStringLiteral("paymentMethodFormDialog"));
    setMinimumWidth(420);
    setWindowTitle(edited_ ? L::in(parent).paymentMethodFormEditTitle() : L::in(parent).paymentMethodFormTitle());

    name_->setObjectName(QStringLiteral("methodNameField"));
    name_->setPlaceholderText(L::in(parent).paymentMethodFormNameHint());
    name_->setText(edited_ ? edited_->name : QString());
    nameError_->setObjectName(QStringLiteral("nameError"));
    nameError_->setTextFormat(Qt::PlainText);
    nameError_->setProperty("role", QStringLiteral("error"));
    nameError_->hide();

    type_->setObjectName(QStringLiteral("methodTypeChoice"));
    for (const QString& type : types()) {
        const QString label = type == QLatin1String(PaymentMethod::kOther)
                                  ? L::in(parent).commonOther()
                                  : PaymentMethodsScreen::typeLabel(parent, type);
        // The label is translated, but the raw type travels with it as item data; that is what
        // findData() below and save() read.
        type_->addItem(label, type);
    }
    const QString startType = edited_ ? edited_->type : QString::fromLatin1(PaymentMethod::kCash);
    // A stored type the list does not offer is kept as it is.
    if (type_->findData(startType) < 0) type_->addItem(startType, startType);
    // By now the type is in the list, so findData() cannot return -1, which would leave the box
    // with nothing chosen.
    type_->setCurrentIndex(type_->findData(startType));

    active_->setObjectName(QStringLiteral("methodActiveSwitch"));
    active_->setText(L::in(parent).paymentMethodFormIsActive());
    active_->setChecked(edited_ ? edited_->isActive : true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(6);
    column->addWidget(formLabel(this, L::in(parent).paymentMethodFormName()));
    column->addWidget(name_);
    column->addWidget(nameError_);
    column->addSpacing(6);
    column->addWidget(formLabel(this, L::in(parent).paymentMethodFormType()));
    column->addWidget(type_);
    column->addSpacing(6);
    column->addWidget(active_);
    column->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::in(parent).cancel(), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    save_->setObjectName(QStringLiteral("saveMethodButton"));
    save_->setText(L::in(parent).paymentMethodFormSave());
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &PaymentMethodFormDialog::save);
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    column->addLayout(buttons);
}

// isHidden() tells whether the label itself was hidden, while isVisible() would also be false for
// a dialog not yet on screen; this way the message can be read in either case.
QString PaymentMethodFormDialog::nameError() const { return nameError_->isHidden() ? QString() : nameError_->text(); }

void PaymentMethodFormDialog::save()
{
    // Messages after a successful save go to the parent, as the dialog itself is closed by then;
    // without a parent the dialog is the fallback.
    QWidget* host = parentWidget() ? parentWidget() : this;
    // A name of spaces alone counts as empty. Trimming is for this check only; the service gets
    // the text as typed.
    if (name_->text().trimmed().isEmpty()) {
        nameError_->setText(L::in(this).paymentMethodFormNameRequired());
        nameError_->show();
        return;
    }
    // Takes away the message that an earlier refused attempt left.
    nameError_->hide();
    PaymentMethodService::Saved saved;
    try {
        saved = methods_.saveMethod(edited_, name_->text(), type_->currentData().toString(), active_->isChecked());
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        const AppLocalizations* texts = &AppLocalizations::in(this);
        SnackBar::showColored(this, texts->paymentMethodErrorSaving(error), kFormRed);
        return;
    }
    accept();
    // One message shows at a time: a new account says more than the plain success.
    if (saved.account) {
        const QString account =
            BidiText::ownDirectionIn(host, saved.account->code + QStringLiteral(" - ") + saved.account->name);
        SnackBar::showColored(host, L::in(host).paymentMethodAccountCreated(account), kFormBlue);
    } else {
        SnackBar::showColored(host, L::in(host).paymentMethodSavedSuccess(), QColor(0xFF388E3C));
    }
    // An empty std::function throws when called, so a caller that passed none is skipped. It runs
    // after the write is done and the dialog accepted.
    if (onSaved_) onSaved_();
}
