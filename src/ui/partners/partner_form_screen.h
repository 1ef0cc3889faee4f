#pragma once

#include "core/partners/partner.h"
#include "core/partners/partner_form_state.h"
#include "core/partners/partner_store.h"
#include "ui/partners/partner_look.h"

#include <QWidget>
#include <optional>
#include <vector>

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

    QPushButton* saveButton() const { return bar_.save; }
    QPushButton* discardButton() const { return bar_.discard; }
    BusyRing* savingRing() const { return bar_.ring; }
    FormField* nameField() const { return fields_.name; }
    FormField* emailField() const { return fields_.email; }
    FormField* phoneField() const { return fields_.phone; }
    // Null on a supplier's form.
    FormField* websiteField() const { return fields_.website; }
    // The contractor's switch and fields: null on a customer's form.
    QCheckBox* contractorSwitch() const { return contractor_.toggle; }
    QWidget* contractorSection() const { return contractor_.section; }
    FormField* identityNumberField() const { return contractor_.identityNumber; }
    FormField* motorcycleNumberField() const { return contractor_.motorcycleNumber; }
    FormField* licensePlateNumberField() const { return contractor_.licensePlate; }
    FormField* addressField() const { return fields_.address; }
    FormField* cityField() const { return fields_.city; }
    FormField* countryField() const { return fields_.country; }
    FormField* taxIdField() const { return fields_.taxId; }
    FormField* notesField() const { return fields_.notes; }
    QComboBox* reportLanguageBox() const { return fields_.language; }
    QCheckBox* activeSwitch() const { return fields_.active; }
    QPushButton* addAddressButton() const { return addresses_.add; }
    QLabel* noAddressesLabel() const { return addresses_.none; }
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

    // SAVE, its ring while saving, and DISCARD.
    PartnerLook::FormBar bar_{};
    // The partner's own fields, the report language and the active switch.
    struct Fields {
        FormField* name = nullptr;
        FormField* email = nullptr;
        FormField* phone = nullptr;
        FormField* website = nullptr;  // a customer's only
        FormField* address = nullptr;
        FormField* city = nullptr;
        FormField* country = nullptr;
        FormField* taxId = nullptr;
        FormField* notes = nullptr;
        QLabel* languageCaption = nullptr;
        QComboBox* language = nullptr;
        QCheckBox* active = nullptr;
        QLabel* activeSubtitle = nullptr;
    };
    Fields fields_;
    // The card of the addresses, a row for each with its edit and delete buttons.
    struct Addresses {
        struct Buttons {
            QPushButton* edit;
            QPushButton* remove;
        };
        QLabel* title = nullptr;
        QPushButton* add = nullptr;
        QVBoxLayout* rows = nullptr;
        QLabel* none = nullptr;
        std::vector<Buttons> buttons;
    };
    Addresses addresses_;
    // A supplier's contractor switch and its three fields; all null on a customer's form.
    struct Contractor {
        QCheckBox* toggle = nullptr;
        QLabel* subtitle = nullptr;
        QWidget* section = nullptr;
        QLabel* title = nullptr;
        FormField* identityNumber = nullptr;
        FormField* motorcycleNumber = nullptr;
        FormField* licensePlate = nullptr;
    };
    Contractor contractor_;
};
