#pragma once

#include "core/delivery/delivery_man.h"
#include "core/partners/partner.h"
#include "core/partners/partner_store.h"

#include <QDateTime>
#include <QString>

class SignedInUser;
class SimpleDatabaseService;

// Creates and edits delivery men: contractor partners of table "partners"
// (is_supplier and is_contractor 1), written through PartnerStore in one
// unit each. A create gets the largest stored id plus one, whatever kind of
// partner holds it; an edit merges into the stored row only what the form
// holds, so that keys the partner record does not know (the cloud's ids, a
// "mobile") stay as they are. Identity numbers are never written to a log.
//
// A delivery man still named by orders (as their delivery man or their
// customer), by bills (his fee bills) or by payments keeps his row: he is
// made inactive instead of deleted, so that his ledger history keeps him.
//
// Every save and delete checks the signed-in user's right
// "partners.suppliers" as it runs; a refusal throws PosError with nothing
// written.
//
// Threads: any thread (the saves belong off the UI thread).
class DeliveryMenEditor {
public:
    static constexpr const char* kRight = "partners.suppliers";
    static constexpr const char* kNoRight = "You do not have permission to manage delivery men";
    static constexpr const char* kGone = "This delivery man no longer exists; nothing was saved";

    // What the form holds, untrimmed.
    struct Input {
        QString name;
        QString identityNumber;
        QString motorcycleNumber;
        QString phone;
        QString notes;
        bool isActive = true;
    };
    // The fields that must hold more than white space.
    struct Missing {
        bool name = false;
        bool identityNumber = false;
        bool motorcycleNumber = false;
        bool any() const { return name || identityNumber || motorcycleNumber; }
    };

    DeliveryMenEditor(SimpleDatabaseService& store, SignedInUser& signedIn);

    // Whether the signed-in user holds kRight: he may list, see whole and
    // change the delivery men (their identity numbers are personal data).
    bool allowed() const;

    static Missing missingOf(const Input& input);
    // The new partner of a create (without id: the store gives it), dated now.
    static Partner createdPartner(const Input& input, const QDateTime& now);
    // The stored partner with the form's fields: name and the two numbers
    // trimmed, the active switch, supplier and contractor set, updated now;
    // phone and notes only when the field holds text. Everything else stays.
    static Partner editedPartner(const Partner& stored, const Input& input, const QDateTime& now);

    // Stores a new delivery man and gives him as the delivery screens see him.
    DeliveryMan create(const Input& input);
    // Changes the delivery man of that id; throws PosError (kGone), with
    // nothing written, when his row is gone.
    DeliveryMan edit(long long id, const Input& input);
    // Deletes the delivery man of that id in one store unit, or makes him
    // inactive where documents name him; Missing when his row is gone.
    PartnerStore::Removal remove(long long id);

private:
    void requireRight() const;

    SimpleDatabaseService& store_;
    SignedInUser& signedIn_;
};
