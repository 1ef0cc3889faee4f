#pragma once

#include "core/partners/partner.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class CloudOperations;
class PartnerStore;

// What the customer and supplier forms hold besides their widgets, and
// their one save: the partner edited (none for a new one), the working copy
// of its addresses, which every address change acts on, and the record built
// from the fields. The kind tells the two apart: a customer form sets the
// customer flag and keeps the supplier flag; a supplier form sets the
// supplier flag, keeps the customer flag, has the contractor switch and its
// three fields and no website, and records no cloud operation. Plain, so
// that the rules can be checked without the forms.
//
// Threads: the state on the UI thread; save() on any thread.
class PartnerFormState {
public:
    enum class Kind { Customer, Supplier };

    // The texts of the form's fields as typed, with the choices. A customer
    // form leaves the contractor's empty; a supplier form the website.
    struct Input {
        QString name, email, phone, website, address, city, country, taxId, notes;
        QString identityNumber, motorcycleNumber, licensePlateNumber;
        QString reportLanguage = QStringLiteral("en");
        bool isActive = true;
        bool isContractor = false;
    };

    explicit PartnerFormState(std::optional<Partner> partner, Kind kind = Kind::Customer);

    Kind kind() const { return kind_; }
    const std::optional<Partner>& partner() const { return partner_; }
    bool isEdit() const { return partner_.has_value(); }
    // The owner given to new and edited addresses: the partner's id, 0 for a
    // new customer or a partner without id.
    long long addressOwnerId() const;
    // The field values the form opens with.
    Input initialInput() const;

    const std::vector<PartnerAddress>& addresses() const { return addresses_; }
    // An address marked default first clears the mark of all the others.
    void addAddress(const PartnerAddress& address);
    void replaceAddress(std::size_t index, const PartnerAddress& address);
    // Deleting the default address leaves none marked.
    void removeAddress(std::size_t index);

    // The partner as the fields give it, stamped `now`: the name and the
    // texts trimmed (an empty one is none). A customer form's is a customer
    // with the supplier flag of the edited partner and no contractor flag; a
    // supplier form's a supplier with the customer flag of the edited
    // partner (none for a new one), the switch's contractor flag and the
    // contractor fields whether the switch shows them or not.
    Partner record(const Input& input, const QDateTime& now) const;

    // What save() did.
    struct Saved {
        Partner partner;     // as saved, with its id
        bool stored = true;  // false: the edited partner's row had gone, nothing was written
    };
    // Stores the record: a new partner gets the next id; an edited one is
    // merged into its stored row, over the stored record, so that what the
    // form does not show (the cloud's ids, a customer form's contractor flag
    // and fields, a supplier form's website, addresses that could not be
    // read, keys the record does not know) stays as stored. An edited
    // partner whose row has gone is not written again. Then, for a customer
    // form only, the cloud upsert of the customer is recorded; its failure
    // is logged and does not fail the save. A failure of the store reaches
    // the caller.
    static Saved save(PartnerStore& store, CloudOperations& cloud, const Partner& record, bool isEdit,
                      Kind kind = Kind::Customer);
    // Records "customer.upsert" for the partner (on an enrolled till only);
    // a failure is logged, never thrown.
    static void enqueueCloudCustomerUpsert(CloudOperations& cloud, const Partner& partner);

private:
    void clearDefaults();

    std::optional<Partner> partner_;
    Kind kind_;
    std::vector<PartnerAddress> addresses_;
};
