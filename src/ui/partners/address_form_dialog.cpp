/*
 * Builds a modal form for one address and turns its fields into a PartnerAddress. The constructor
 * lays out the widgets and, for an edit, fills them from address_. The Save button and Enter in a
 * field both lead to save(), which runs validate() first and either stays open with messages under
 * the fields or sets result_ and accepts. The caller reads the outcome through savedAddress() once
 * the dialog has closed.
 */
#include "ui/partners/address_form_dialog.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/partners/dialog_header.h"
#include "ui/partners/form_field.h"
#include "ui/partners/partner_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;

// The trimmed text, or none when nothing is left of it.
std::optional<QString> optionalText(const FormField* field)
{
    // Three spaces in the city field trim to nothing and become none, not an empty string.
    const QString text = field->trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QHBoxLayout* sideBySide(QWidget* first, QWidget* second)
{
    // The row has no parent here; the addLayout() call that takes it in makes it part of the form.
    // Equal stretch factors share the spare width evenly between the two fields.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return row;
}

}  // namespace

AddressFormDialog::AddressFormDialog(std::optional<PartnerAddress> address, long long partnerId, QWidget* parent)
    : QDialog(parent),
      address_(std::move(address)),
      partnerId_(partnerId)
{
    setObjectName(QStringLiteral("addressFormDialog"));
    setModal(true);
    // The member is tested, not the parameter, whose content has been moved away by now. Whether
    // address_ holds a value is what tells an edit from a new address throughout the dialog.
    const QString title = address_ ? L::in(this).addressFormEditTitle() : L::in(this).addressFormAddTitle();
    setWindowTitle(title);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(12);
    auto* header = new DialogHeader(title, QString(), this);
    closeButton_ = header->closeButton();
    outer->addWidget(header);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The line count of 1 gives each of these fields a QLineEdit, which the Enter connections at
    // the end of the constructor rely on.
    label_ = new FormField(L::in(this).addressFormLabel(), L::in(this).addressFormLabelHint(), 1, form);
    street_ = new FormField(L::in(this).addressFormStreet(), QString(), 1, form);
    street2_ = new FormField(L::in(this).addressFormStreet2(), QString(), 1, form);
    city_ = new FormField(L::in(this).customerFormCity(), QString(), 1, form);
    state_ = new FormField(L::in(this).addressFormState(), QString(), 1, form);
    zip_ = new FormField(L::in(this).addressFormZip(), QString(), 1, form);
    country_ = new FormField(L::in(this).customerFormCountry(), QString(), 1, form);
    label_->setObjectName(QStringLiteral("labelField"));
    street_->setObjectName(QStringLiteral("streetField"));
    column->addWidget(label_);
    column->addWidget(street_);
    column->addWidget(street2_);
    column->addLayout(sideBySide(city_, state_));
    column->addLayout(sideBySide(zip_, country_));
    default_ = new QCheckBox(L::in(this).addressFormSetDefault(), form);
    default_->setObjectName(QStringLiteral("defaultBox"));
    column->addWidget(default_);
    column->addStretch(1);

    QScrollArea* scroll = PartnerLook::scrollArea(form, this, true);
    outer->addWidget(scroll, 1);

    cancelButton_ = new QPushButton(L::in(this).cancel(), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setProperty("flat", true);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a field would
    // also click one of them. With this off for both buttons, Enter reaches save() once, through
    // returnPressed.
    cancelButton_->setAutoDefault(false);
    saveButton_ = new QPushButton(L::in(this).paymentMethodFormSave(), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancelButton_, 1);
    buttons->addWidget(saveButton_, 1);
    outer->addLayout(buttons);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &QPushButton::clicked, this, &AddressFormDialog::save);

    // Absent optional parts show as empty fields, and save() turns empty fields back into none, so
    // an untouched edit does not change them.
    if (address_) {
        label_->setText(address_->label);
        street_->setText(address_->street);
        street2_->setText(address_->street2.value_or(QString()));
        city_->setText(address_->city.value_or(QString()));
        state_->setText(address_->state.value_or(QString()));
        zip_->setText(address_->zip.value_or(QString()));
        country_->setText(address_->country.value_or(QString()));
        default_->setChecked(address_->isDefault);
    }
    // Enter in a field saves, as the button does.
    for (FormField* field : {label_, street_, street2_, city_, state_, zip_, country_}) {
        // lineEdit() is null for a field of several lines, so a field given more than one line
        // must leave this loop.
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &AddressFormDialog::save);
    }
}

// The size is fitted before the base class handles the event. In a 1280 by 720 parent window the
// limits are min(500, 1152) = 500 wide and min(600, 720) = 600 high. The focus goes to the label
// field last, ready for typing.
void AddressFormDialog::showEvent(QShowEvent* event)
{
    DialogHeader::fitToWindow(this, 0.9, 500, 1.0, 600);
    LeadingAlignment::apply(this);
    QDialog::showEvent(event);
    label_->input()->setFocus();
}

// Both fields are checked before the result is formed, so two empty fields show two messages at
// once. A field that passes has its old message cleared. The result is read back from the message
// texts, so a required-field message must never be an empty string.
bool AddressFormDialog::validate()
{
    label_->setError(label_->trimmed().isEmpty() ? L::in(this).addressFormLabelRequired() : QString());
    street_->setError(street_->trimmed().isEmpty() ? L::in(this).addressFormStreetRequired() : QString());
    return label_->error().isEmpty() && street_->error().isEmpty();
}

void AddressFormDialog::save()
{
    if (!validate()) {
        // Room for the messages, within the largest size.
        resize(width(), std::min(maximumHeight(), sizeHint().height()));
        return;
    }
    // Read once, so that a new address gets exactly the same creation and update time.
    const QDateTime now = Clock::now();
    PartnerAddress a;
    // A new address keeps the id a fresh PartnerAddress starts with. The record is built from
    // scratch, so any further field of an edited address has to be copied over here or it is lost.
    if (address_) a.id = address_->id;
    a.partnerId = partnerId_;
    a.label = label_->trimmed();
    a.street = street_->trimmed();
    a.street2 = optionalText(street2_);
    a.city = optionalText(city_);
    a.state = optionalText(state_);
    a.zip = optionalText(zip_);
    a.country = optionalText(country_);
    a.isDefault = default_->isChecked();
    // An edit keeps its creation time; a new address, or an edited one whose stored time is
    // invalid, gets the current time.
    a.createdAt = address_ && address_->createdAt.isValid() ? address_->createdAt : now;
    a.updatedAt = now;
    // Set before accept(), which emits the dialog's signals, so that a slot connected to them
    // already finds the address in savedAddress().
    result_ = std::move(a);
    accept();
}
