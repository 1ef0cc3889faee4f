#pragma once

#include "core/partners/partner.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class CloudOperations;
class PartnerStore;

// What the customer form holds besides its widgets, and its save: the
// partner it edits (none for a new customer), the working copy of its
// addresses, which every address change acts on, and the record built from
// the fields. Plain, so that the rules can be checked without the form.
//
// Threads: the state on the UI thread; save() on any thread.
class CustomerFormState {
public:
    // The texts of the form's fields as typed, with the two choices.
    struct Input {
        QString name, email, phone, website, address, city, country, taxId, notes;
        QString reportLanguage = QStringLiteral("en");
        bool isActive = true;
    };

    explicit CustomerFormState(std::optional<Partner> partner);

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
    // texts trimmed (an empty one is none), a customer, the supplier flag of
    // the edited partner.
    Partner record(const Input& input, const QDateTime& now) const;

    // What save() did.
    struct Saved {
        Partner partner;     // as saved, with its id
        bool stored = true;  // false: the edited partner's row had gone, nothing was written
    };
    // Stores the record: a new customer gets the next id; an edited one is
    // merged into its stored row, over the stored record, so that what the
    // form does not show (the cloud's ids, the contractor flag and fields,
    // addresses that could not be read, keys the record does not know)
    // stays as stored. An edited partner whose row has gone is not written
    // again. Then the cloud upsert of the customer is recorded; its failure
    // is logged and does not fail the save. A failure of the store reaches
    // the caller.
    static Saved save(PartnerStore& store, CloudOperations& cloud, const Partner& record, bool isEdit);
    // Records "customer.upsert" for the partner (on an enrolled till only);
    // a failure is logged, never thrown.
    static void enqueueCloudCustomerUpsert(CloudOperations& cloud, const Partner& partner);

private:
    void clearDefaults();

    std::optional<Partner> partner_;
    std::vector<PartnerAddress> addresses_;
};
