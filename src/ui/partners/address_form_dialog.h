#pragma once

#include "core/partners/partner_address.h"

#include <QDialog>
#include <optional>

class FormField;
class QCheckBox;
class QPushButton;
class QToolButton;

// Adds a new address of a partner or edits one, and hands the address back
// (accepted) or nothing (rejected: the close button or Cancel). It stores
// nothing: the form that opened it puts the address into the partner it
// edits, and clears the default mark of the other addresses itself. Its
// texts are English in both languages.
class AddressFormDialog : public QDialog {
    Q_OBJECT
public:
    // `partnerId` is the id of the partner the address belongs to, 0 for a
    // partner not stored yet.
    AddressFormDialog(std::optional<PartnerAddress> address, long long partnerId, QWidget* parent = nullptr);

    // The address built by Save; none before it, or when the dialog was
    // closed without saving.
    const std::optional<PartnerAddress>& savedAddress() const { return result_; }

    FormField* labelField() const { return label_; }
    FormField* streetField() const { return street_; }
    FormField* street2Field() const { return street2_; }
    FormField* cityField() const { return city_; }
    FormField* stateField() const { return state_; }
    FormField* zipField() const { return zip_; }
    FormField* countryField() const { return country_; }
    QCheckBox* defaultBox() const { return default_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QToolButton* closeButton() const { return closeButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool validate();
    void save();

    std::optional<PartnerAddress> address_;
    long long partnerId_;
    std::optional<PartnerAddress> result_;
    FormField* label_;
    FormField* street_;
    FormField* street2_;
    FormField* city_;
    FormField* state_;
    FormField* zip_;
    FormField* country_;
    QCheckBox* default_;
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
    QToolButton* closeButton_;
};
