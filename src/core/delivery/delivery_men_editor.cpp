/*
 * Creates, edits and removes delivery men, who are stored as partners marked supplier and
 * contractor. Each change checks the signed-in user's right first, then goes through a
 * PartnerStore and logs the outcome. The partner is built by createdPartner or editedPartner,
 * which touch no store, and the saved one is turned into a DeliveryMan for the caller.
 */
#include "core/delivery/delivery_men_editor.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/partners/partner_store.h"
#include "core/users/signed_in_user.h"

namespace {

std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// A partner without an id would give 0, so create and edit set the id before calling this. An
// empty phone becomes none, as in DeliveryMan::fromRow.
DeliveryMan deliveryManOf(const Partner& partner)
{
    DeliveryMan man;
    man.id = partner.id.value_or(0);
    man.name = partner.name;
    man.identityNumber = partner.identityNumber.value_or(QString());
    man.motorcycleNumber = partner.motorcycleNumber.value_or(QString());
    if (partner.phone && !partner.phone->isEmpty()) man.phone = partner.phone;
    man.isActive = partner.isActive;
    return man;
}

}  // namespace

DeliveryMenEditor::DeliveryMenEditor(SimpleDatabaseService& store, SignedInUser& signedIn)
    : store_(store),
      signedIn_(signedIn)
{}

// Spaces alone count as missing, because the values are trimmed before they are saved. The phone
// and the notes are optional and not reported.
DeliveryMenEditor::Missing DeliveryMenEditor::missingOf(const Input& input)
{
    return {input.name.trimmed().isEmpty(), input.identityNumber.trimmed().isEmpty(),
            input.motorcycleNumber.trimmed().isEmpty()};
}

// The id stays none until the store gives one.
Partner DeliveryMenEditor::createdPartner(const Input& input, const QDateTime& now)
{
    Partner partner(std::nullopt, input.name.trimmed());
    partner.phone = trimmedOrNone(input.phone);
    partner.notes = trimmedOrNone(input.notes);
    partner.reportLanguage = QStringLiteral("en");
    partner.isActive = input.isActive;
    partner.isCustomer = false;
    partner.isSupplier = true;
    partner.isContractor = true;
    partner.identityNumber = input.identityNumber.trimmed();
    partner.motorcycleNumber = input.motorcycleNumber.trimmed();
    partner.createdAt = now;
    partner.updatedAt = now;
    return partner;
}

Partner DeliveryMenEditor::editedPartner(const Partner& stored, const Input& input, const QDateTime& now)
{
    // Starts from the stored row so that what the form does not hold, such as createdAt and
    // isCustomer, survives the edit.
    Partner partner = stored;
    partner.name = input.name.trimmed();
    partner.identityNumber = input.identityNumber.trimmed();
    partner.motorcycleNumber = input.motorcycleNumber.trimmed();
    partner.isActive = input.isActive;
    partner.isSupplier = true;
    partner.isContractor = true;
    partner.updatedAt = now;
    // A blank phone or notes field leaves the stored text as it is; only a text with something in
    // it replaces it.
    if (const auto phone = trimmedOrNone(input.phone)) partner.phone = phone;
    if (const auto notes = trimmedOrNone(input.notes)) partner.notes = notes;
    return partner;
}

bool DeliveryMenEditor::allowed() const { return signedIn_.hasAccess(QString::fromLatin1(kRight)); }

// Must come before any store call in a changing method: it throws, so nothing is written after a
// refusal. The log names the user, or says that nobody is signed in.
void DeliveryMenEditor::requireRight() const
{
    if (allowed()) return;
    const auto user = signedIn_.get();
    Log::warn(QStringLiteral("A change to a delivery man was refused (%1): %2")
                  .arg(user ? user->username : QStringLiteral("nobody signed in"), QString::fromLatin1(kRight)));
    throw PosError(QString::fromLatin1(kNoRight));
}

DeliveryMan DeliveryMenEditor::create(const Input& input)
{
    requireRight();
    Partner partner = createdPartner(input, Clock::now());
    // The new id is put into the partner before the log line and deliveryManOf read it.
    partner.id = PartnerStore(store_).save(partner);
    Log::ok(QStringLiteral("Delivery man %1 created (partner %2)").arg(partner.name).arg(*partner.id));
    return deliveryManOf(partner);
}

DeliveryMan DeliveryMenEditor::edit(long long id, const Input& input)
{
    requireRight();
    Partner saved;
    // The edit is made on the row the store hands over, not on a copy the screen read earlier. The
    // result is also kept in saved, to build the answer from.
    const bool found = PartnerStore(store_).update(id, [&](const Partner& stored) {
        saved = editedPartner(stored, input, Clock::now());
        return saved;
    });
    // Without a row saved holds nothing of the man, so this must throw before it is used.
    if (!found) {
        Log::warn(QStringLiteral("Delivery man %1 was not saved: his row is gone").arg(id));
        throw PosError(QString::fromLatin1(kGone));
    }
    saved.id = id;
    Log::ok(QStringLiteral("Delivery man %1 updated (partner %2)").arg(saved.name).arg(id));
    return deliveryManOf(saved);
}

PartnerStore::Removal DeliveryMenEditor::remove(long long id)
{
    requireRight();
    // Names the order column that can refer to him, so that a man with orders is kept and made
    // inactive rather than deleted.
    const PartnerStore::Removal removal = PartnerStore(store_).remove(id, {{"pos_orders", "delivery_man_id"}});
    switch (removal) {
        case PartnerStore::Removal::Deleted:
            Log::ok(QStringLiteral("Delivery man %1 deleted").arg(id));
            break;
        case PartnerStore::Removal::MadeInactive:
            Log::ok(QStringLiteral("Delivery man %1 is named by orders or bills: made inactive instead of deleted")
                        .arg(id));
            break;
        // A missing row is returned as an outcome, not thrown as in edit, so the caller has to
        // look at the result.
        case PartnerStore::Removal::Missing:
            Log::warn(QStringLiteral("Delivery man %1 was not deleted: his row is gone").arg(id));
            break;
    }
    return removal;
}
