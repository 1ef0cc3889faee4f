/*
 * Holds what a partner form edits, turns its typed fields into a record and saves that record.
 * initialInput fills the fields, the address methods change a working copy, record() joins the
 * two, and save() writes the result. The partner the form was opened with is not changed along the
 * way, so record() can still take the id, flags and creation date from it. save() is static and
 * sees none of this state: the record must carry all that is to be stored.
 */
#include "core/partners/partner_form_state.h"

#include "core/cloud_seams/cloud_operations.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/partners/partner_store.h"

#include <QUuid>

namespace {

// " Cairo " gives "Cairo" and a field of spaces gives none, so that a cleared field is stored as
// missing and not as empty text.
std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

Json textOrNull(const std::optional<QString>& text) { return text ? Json(*text) : Json(nullptr); }

// The fields of the form laid over a stored partner.
Partner overStored(Partner stored, const Partner& form, PartnerFormState::Kind kind)
{
    // Each kind copies only what its form shows. A customer form's record has no contractor fields
    // and a false contractor flag, and a supplier form's has no website; copying those would wipe
    // the stored values.
    if (kind == PartnerFormState::Kind::Supplier) {
        stored.isSupplier = true;
        stored.isContractor = form.isContractor;
        stored.identityNumber = form.identityNumber;
        stored.motorcycleNumber = form.motorcycleNumber;
        stored.licensePlateNumber = form.licensePlateNumber;
    } else {
        stored.website = form.website;
        stored.isCustomer = true;
        stored.isSupplier = form.isSupplier;
    }
    // The id and the external id are not laid over. record() does not set the external id, so
    // copying it would erase the stored one.
    stored.name = form.name;
    stored.email = form.email;
    stored.phone = form.phone;
    stored.address = form.address;
    stored.city = form.city;
    stored.country = form.country;
    stored.taxId = form.taxId;
    stored.notes = form.notes;
    stored.reportLanguage = form.reportLanguage;
    stored.isActive = form.isActive;
    stored.addresses = form.addresses;
    stored.createdAt = form.createdAt;
    stored.updatedAt = form.updatedAt;
    return stored;
}

}  // namespace

PartnerFormState::PartnerFormState(std::optional<Partner> partner, Kind kind)
    : partner_(std::move(partner)),
      kind_(kind)
{
    // Address changes act on this copy and reach a partner only through record().
    if (partner_) addresses_ = partner_->addresses;
}

long long PartnerFormState::addressOwnerId() const { return partner_ && partner_->id ? *partner_->id : 0; }

PartnerFormState::Input PartnerFormState::initialInput() const
{
    Input in;
    // For a new partner the defaults of Input stand: language "en", active, no contractor.
    if (!partner_) return in;
    const Partner& p = *partner_;
    in.name = p.name;
    in.email = p.email.value_or(QString());
    in.phone = p.phone.value_or(QString());
    in.website = p.website.value_or(QString());
    in.address = p.address.value_or(QString());
    in.city = p.city.value_or(QString());
    in.country = p.country.value_or(QString());
    in.taxId = p.taxId.value_or(QString());
    in.notes = p.notes.value_or(QString());
    in.identityNumber = p.identityNumber.value_or(QString());
    in.motorcycleNumber = p.motorcycleNumber.value_or(QString());
    in.licensePlateNumber = p.licensePlateNumber.value_or(QString());
    in.reportLanguage = p.reportLanguage;
    in.isActive = p.isActive;
    in.isContractor = p.isContractor;
    return in;
}

void PartnerFormState::clearDefaults()
{
    for (PartnerAddress& a : addresses_) a.isDefault = false;
}

void PartnerFormState::addAddress(const PartnerAddress& address)
{
    // Clearing comes before the address goes in; afterwards it would remove the new mark too.
    if (address.isDefault) clearDefaults();
    addresses_.push_back(address);
}

void PartnerFormState::replaceAddress(std::size_t index, const PartnerAddress& address)
{
    // The range check must precede the clearing, or a bad index would lose the default mark
    // without replacing anything.
    if (index >= addresses_.size()) return;
    if (address.isDefault) clearDefaults();
    addresses_[index] = address;
}

void PartnerFormState::removeAddress(std::size_t index)
{
    if (index >= addresses_.size()) return;
    // Later addresses move down by one: after removing index 1 of three, the former index 2 is
    // index 1.
    addresses_.erase(addresses_.begin() + static_cast<std::ptrdiff_t>(index));
}

Partner PartnerFormState::record(const Input& input, const QDateTime& now) const
{
    Partner p(partner_ ? partner_->id : std::nullopt, input.name.trimmed());
    const bool supplier = kind_ == Kind::Supplier;
    p.email = trimmedOrNone(input.email);
    p.phone = trimmedOrNone(input.phone);
    if (!supplier) p.website = trimmedOrNone(input.website);
    p.address = trimmedOrNone(input.address);
    p.city = trimmedOrNone(input.city);
    p.country = trimmedOrNone(input.country);
    p.taxId = trimmedOrNone(input.taxId);
    p.notes = trimmedOrNone(input.notes);
    p.reportLanguage = input.reportLanguage;
    p.isActive = input.isActive;
    if (supplier) {
        // Must be set explicitly, because Partner starts as a customer: without this line a new
        // supplier would become one too.
        p.isCustomer = partner_ && partner_->isCustomer;
        p.isSupplier = true;
        p.isContractor = input.isContractor;
        p.identityNumber = trimmedOrNone(input.identityNumber);
        p.motorcycleNumber = trimmedOrNone(input.motorcycleNumber);
        p.licensePlateNumber = trimmedOrNone(input.licensePlateNumber);
    } else {
        p.isCustomer = true;
        p.isSupplier = partner_ && partner_->isSupplier;
        // This does not reach a stored contractor, as overStored skips the flag for a customer
        // form.
        p.isContractor = false;
    }
    p.addresses = addresses_;
    // The creation date survives an edit only when it is valid; otherwise the edit's time takes
    // its place.
    p.createdAt = partner_ && partner_->createdAt.isValid() ? partner_->createdAt : now;
    p.updatedAt = now;
    return p;
}

PartnerFormState::Saved PartnerFormState::save(PartnerStore& store, CloudOperations& cloud, const Partner& record,
                                               bool isEdit, Kind kind)
{
    Saved saved{record, true};
    // An edit of a partner without an id has no row to address, so it takes the other branch and
    // is added as a new one.
    if (isEdit && record.id) {
        // Over the row as stored now, in the unit that writes it.
        saved.stored = store.update(*record.id, [&](const Partner& stored) {
            // Kept outside the callback so that the caller, and the cloud operation below, get the
            // merged partner and not just the form's fields.
            saved.partner = overStored(stored, record, kind);
            return saved.partner;
        });
        // Without a row there is nothing merged to report, so the form's record is handed back.
        if (!saved.stored) saved.partner = record;
    } else {
        Partner added = record;
        added.id.reset();
        added.id = store.save(added);
        saved.partner = added;
    }
    // Comes after the store's work because the operation's reference is built from the id, which a
    // new partner gets only there.
    if (kind == Kind::Customer) enqueueCloudCustomerUpsert(cloud, saved.partner);
    return saved;
}

void PartnerFormState::enqueueCloudCustomerUpsert(CloudOperations& cloud, const Partner& partner)
{
    // The try also covers building the operation, so no standard exception from here can undo a
    // finished save.
    try {
        // Partner 7 gives "c-7" and the key "customer.upsert:c-7:" followed by a fresh UUID; a
        // partner without id gives "c-0".
        const QString localRef = QStringLiteral("c-") + QString::number(partner.id.value_or(0));
        // Every save is an operation of its own: the key names this one.
        const QString key = QStringLiteral("customer.upsert:") + localRef + QLatin1Char(':') +
                            QUuid::createUuid().toString(QUuid::WithoutBraces);
        cloud.record(CloudOperation{QStringLiteral("customer.upsert"), key,
                                    Json{{"local_ref", localRef},
                                         {"name", partner.name},
                                         {"phone", textOrNull(partner.phone)},
                                         {"tax_id", textOrNull(partner.taxId)}}});
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: failed to enqueue customer upsert: ") + PosError::displayOf(e));
    }
}
