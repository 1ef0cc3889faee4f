#pragma once

#include "core/document_screens/document_payments_details.h"
#include "ui/documents/document_details_page.h"
#include "ui/documents/document_payments_part.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CurrencyFormat;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The details of a document paid by payments settled against it (a vendor
// bill's, a customer invoice's): what DocumentDetailsPage holds, and what
// both draw and do alike from their state (a PaidDocumentState): the
// settlements and the payment history under the document, a settlement
// undone after its question, the payment data read again, and the end of
// making the document's PDF.
class PaidDocumentPage : public DocumentDetailsPage {
    Q_OBJECT
public:
    using Share = std::function<void(QWidget* over, const QString& file, const QString& title)>;

    ~PaidDocumentPage() override;

    // The unreconcile buttons of the settlement cards, in their order.
    const std::vector<QPushButton*>& unreconcileButtons() const;
    void loadPaymentData();
    // Asks first, as the settlement's button does.
    void askUnreconcile(std::size_t index);
    // After the question, as "Unreconcile" answers it.
    void unreconcile(long long reconciliationId);

Q_SIGNALS:
    // The payment data arrived (or failed soft) and is shown.
    void paymentDataLoaded();

protected:
    PaidDocumentPage(const char* name, QWidget* parent);

    // As DocumentDetailsPage::follow, and paymentDataLoaded() on the state's loaded().
    void follow(PaidDocumentState& state);
    // Adds the settlements and the payment history to the page's body.
    void addPayments(QVBoxLayout* body, const CurrencyFormat& currency, DocumentPaymentsPart::Look look);
    // Draws them from the state.
    void showPayments();
    void enablePayments(bool enabled);
    // The end of making the PDF: the error shown, else the file offered to
    // share under title.
    void pdfMade(const Outcome& outcome, const Share& share, const QString& title);

    void retranslate() override { showDocument(); }

private:
    PaidDocumentState* paid_ = nullptr;
    const CurrencyFormat* currency_ = nullptr;
    std::unique_ptr<DocumentPaymentsPart> payments_;
};
