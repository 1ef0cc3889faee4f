#pragma once

#include "core/document_screens/document_form_state.h"
#include "core/partners/partner.h"
#include "core/payments/payment_method.h"
#include "core/purchasing/purchase_order.h"
#include "core/purchasing/supplier_return_service.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class AccountingService;
class PartnerStore;
class PurchaseOrderService;

// What the supplier return form shows and does, without the screen: the
// return (a new one numbered by the store, or one stored), the suppliers,
// what the return's bill leaves to return, and the steps: the supplier's
// received bills to load lines from, the lines of the bill picked (each held
// to what the bill leaves after its other returns), a line's quantity and
// its removal, Save, Confirm (a stored draft, with the lines shown), and a
// refund of a confirmed return into a cash or bank journal. Every read and
// write runs off the UI thread; Save, Confirm and the refund make the state
// busy.
//
// The header is the document form's (DocumentFormState): the number (a new
// return's suggested by the store, which numbers it anew as it stores it),
// the supplier, the return's day and the notes; the return's time of day
// stays as read.
//
// Threads: the UI thread only.
class SupplierReturnFormState : public DocumentFormState {
    Q_OBJECT
public:
    struct Services {
        SupplierReturnService& returns;
        PurchaseOrderService& bills;    // the supplier's received bills
        PartnerStore& partners;         // the suppliers
        AccountingService& accounting;  // the journals a refund is paid into
    };
    // What stops a save before anything is stored.
    enum class SaveStop { noSupplier, noLines };

    SupplierReturnFormState(std::optional<SupplierReturn> shown, Services services, QObject* parent = nullptr);

    // The return as the form shows it, with the form's header.
    SupplierReturn shownReturn() const;
    bool isNew() const { return isNew_; }
    bool isDraft() const { return return_.isDraft(); }
    // A confirmed return takes refunds until it is paid.
    bool offersRefund() const { return return_.isConfirmed() && !return_.isPaid(); }
    const std::vector<Partner>& suppliers() const { return suppliers_; }
    // The most line `index` may hold now.
    double remainingOf(std::size_t index) const;
    // The received bills of the supplier, as the last findBills() read them.
    const std::vector<PurchaseOrder>& returnableBills() const { return bills_; }
    // The cash and bank journals, as the last findRefundMethods() read them.
    const std::vector<PaymentMethod>& refundMethods() const { return methods_; }

    // The bills of a supplier a return may take lines from: the received ones, in stored order.
    static std::vector<PurchaseOrder> returnable(std::vector<PurchaseOrder> bills);

    // Reads the suppliers, what the return's bill leaves and a new return's number.
    void load(Ended ended);
    // A supplier of suppliers(); any other id is ignored.
    void chooseSupplier(long long partnerId);

    // Reads the chosen supplier's returnable bills.
    void findBills(Ended ended);
    // Takes the bill's lines cut to what remains: refused when nothing remains.
    void useBill(const PurchaseOrder& bill, Ended ended);
    SupplierReturnService::QuantityChange changeQuantity(std::size_t index, double asked);
    void removeLine(std::size_t index);

    std::optional<SaveStop> saveStop() const;
    // Stores the return: refused when the store kept nothing.
    void save(Ended ended);
    // Confirms the stored draft with the lines shown.
    void confirm(Ended ended);
    void findRefundMethods(Ended ended);
    void refund(const PaymentMethod& method, double amount, Ended ended);

protected:
    std::size_t lineCount() const override { return return_.lines.size(); }

private:
    Services services_;
    std::optional<SupplierReturn> opened_;
    SupplierReturn return_;
    bool isNew_ = true;
    std::vector<Partner> suppliers_;
    SupplierReturnService::Remaining remaining_;
    std::vector<PurchaseOrder> bills_;
    std::vector<PaymentMethod> methods_;
};
