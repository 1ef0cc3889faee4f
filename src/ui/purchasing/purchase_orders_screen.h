#pragma once

#include "core/data/record_page.h"
#include "core/purchasing/purchase_order_service.h"
#include "ui/purchasing/purchasing_screen_services.h"
#include "ui/widgets/document_list_page.h"

#include <optional>
#include <vector>

// The back office's list of vendor bills: newest order date first, a page at
// a time, narrowed by a state chip and a search of number and supplier, each
// read off the UI thread through the bill store's page call (the last search
// wins). New opens the bill form, a card the bill's details, each as a page
// of its own in the frame; the list reads its first page again when the
// details close, and when the form closes after a save.
class PurchaseOrdersScreen : public DocumentListPage {
    Q_OBJECT
public:
    // The state filters, in the order of their chips.
    static const std::vector<QString>& filterKeys();

    explicit PurchaseOrdersScreen(PurchasingScreenServices services, QWidget* parent = nullptr);

    const std::vector<PurchaseOrder>& shownBills() const { return shown_; }

    void openBill(std::size_t index);
    void openNewBill();

protected:
    void retranslateTexts() override;
    QString chipText(const QString& key) const override;
    void showEmpty() override;
    QString loadErrorText(const QString& message) const override;
    std::size_t shownCount() const override { return shown_.size(); }
    QFrame* card(std::size_t index) override;
    void load(bool more) override;

private:
    PurchasingScreenServices services_;
    std::vector<PurchaseOrder> shown_;
    std::optional<RecordPageCursor> next_;
};
