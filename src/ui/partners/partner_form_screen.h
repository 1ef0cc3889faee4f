#pragma once

#include "core/partners/partner.h"
#include "core/partners/partner_store.h"
#include "ui/partners/partner_form_state.h"

#include <QWidget>
#include <optional>

class BusyRing;
class CloudOperations;
class FormField;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SignedInUser;

// The form of one partner as a customer or as a supplier (the kind of its
// state): contact data, report language, active flag and the list of
// addresses; a customer's form has the website, a supplier's the contractor
// switch with its three fields. It is a page of the window's navigator
// (inside the back-office frame or plain); SAVE checks the name, stores the
// partner off the UI thread (a customer's with its cloud upsert), takes the
// page away and says closed(true); DISCARD takes it away at once with
// closed(false), and a save under way then finishes on its own.
class PartnerFormScreen : public QWidget {
    Q_OBJECT
public:
    // `rights`, when given, must grant `right` at every save (asked as the
    // save runs), else the save is refused with nothing written.
    PartnerFormScreen(PartnerFormState::Kind kind, std::optional<Partner> partner, PartnerStore& store,
                      CloudOperations& cloud, const SignedInUser* rights = nullptr, QString right = {},
                      QWidget* parent = nullptr);

    const PartnerFormState& state() const { return state_; }
    bool isSaving() const { return saving_; }

    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* discardButton() const { return discardButton_; }
    BusyRing* savingRing() const { return ring_; }
    FormField* nameField() const { return name_; }
    FormField* emailField() const { return email_; }
    FormField* phoneField() const { return phone_; }
    // Null on a supplier's form.
    FormField* websiteField() const { return website_; }
    // The contractor's switch and fields: null on a customer's form.
    QCheckBox* contractorSwitch() const { return contractor_; }
    QWidget* contractorSection() const { return contractorSection_; }
    FormField* identityNumberField() const { return identityNumber_; }
    FormField* motorcycleNumberField() const { return motorcycleNumber_; }
    FormField* licensePlateNumberField() const { return licensePlate_; }
    FormField* addressField() const { return address_; }
    FormField* cityField() const { return city_; }
    FormField* countryField() const { return country_; }
    FormField* taxIdField() const { return taxId_; }
    FormField* notesField() const { return notes_; }
    QComboBox* reportLanguageBox() const { return language_; }
    QCheckBox* activeSwitch() const { return active_; }
    QPushButton* addAddressButton() const { return addAddressButton_; }
    QLabel* noAddressesLabel() const { return noAddresses_; }
    // The edit and delete buttons of the address row at `index`; null past the list.
    QPushButton* editAddressButton(std::size_t index) const;
    QPushButton* deleteAddressButton(std::size_t index) const;

Q_SIGNALS:
    // The partner of that id was stored (closed(true) follows).
    void saved(long long id);
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildForm();
    void showInput(const PartnerFormState::Input& in);
    QWidget* buildAddressesCard();
    QWidget* buildActiveCard();
    QWidget* buildContractorCard();
    bool isSupplier() const { return state_.kind() == PartnerFormState::Kind::Supplier; }
    void retranslate();
    void showAddresses();
    void addAddress();
    void editAddress(std::size_t index);
    void deleteAddress(std::size_t index);
    void savePartner();
    void setSaving(bool saving);
    PartnerFormState::Input input() const;
    // Takes the page off the navigator and says closed(saved).
    void finish(bool saved);

    PartnerStore store_;  // a copy over the shared table store
    CloudOperations& cloud_;
    const SignedInUser* rights_;
    QString right_;
    PartnerFormState state_;
    bool saving_ = false;
    bool finished_ = false;

    QPushButton* saveButton_;
    BusyRing* ring_;
    QPushButton* discardButton_;
    FormField* name_;
    FormField* email_;
    FormField* phone_;
    FormField* website_ = nullptr;
    FormField* address_;
    FormField* city_;
    FormField* country_;
    FormField* taxId_;
    FormField* notes_;
    QLabel* languageCaption_;
    QComboBox* language_;
    QLabel* addressesTitle_;
    QPushButton* addAddressButton_;
    QVBoxLayout* addressRows_;
    QLabel* noAddresses_;
    QCheckBox* active_;
    QLabel* activeSubtitle_;
    QCheckBox* contractor_ = nullptr;
    QLabel* contractorSubtitle_ = nullptr;
    QWidget* contractorSection_ = nullptr;
    QLabel* contractorTitle_ = nullptr;
    FormField* identityNumber_ = nullptr;
    FormField* motorcycleNumber_ = nullptr;
    FormField* licensePlate_ = nullptr;
    struct AddressButtons {
        QPushButton* edit;
        QPushButton* remove;
    };
    std::vector<AddressButtons> addressButtons_;
};
