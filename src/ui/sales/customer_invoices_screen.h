#pragma once

#include "core/data/record_page.h"
#include "core/sales/customer_invoice_service.h"
#include "ui/sales/invoice_screen_services.h"
#include "ui/widgets/document_list_page.h"

#include <optional>
#include <vector>

// The back office's list of customer invoices: newest invoice date first, a
// page at a time, narrowed by a filter chip and a search of number and customer,
// each read off the UI thread through the invoice store's page call (the
// last search wins). New opens the invoice form, a card the invoice's
// details, each as a page of its own in the frame; the list reads its first
// page again when they close (the form: only after a save).
class CustomerInvoicesScreen : public DocumentListPage {
    Q_OBJECT
public:
    // The filter keys, in the order of their chips.
    static const std::vector<QString>& filterKeys();

    explicit CustomerInvoicesScreen(InvoiceScreenServices services, QWidget* parent = nullptr);

    const std::vector<CustomerInvoice>& shownInvoices() const { return shown_; }

    void openInvoice(std::size_t index);
    void openNewInvoice();

protected:
    void retranslateTexts() override;
    QString chipText(const QString& key) const override;
    QString loadErrorText(const QString& message) const override;
    std::size_t shownCount() const override { return shown_.size(); }
    QFrame* card(std::size_t index) override;
    void load(bool more) override;

private:
    InvoiceScreenServices services_;
    std::vector<CustomerInvoice> shown_;
    std::optional<RecordPageCursor> next_;
};
