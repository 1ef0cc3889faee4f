#pragma once

#include "core/sales/customer_invoice.h"
#include "core/sales/customer_invoice_form_state.h"
#include "ui/sales/customer_chooser.h"
#include "ui/sales/invoice_screen_services.h"
#include "ui/sales/sale_form_page.h"

#include <QDate>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QToolButton;

// Makes a customer invoice by hand, or edits a draft, drawn from its state
// (CustomerInvoiceFormState): the number (the next one suggested), the
// customer (found by search of name, e-mail and phone as at the till, or
// made new), the invoice and due dates, the lines (added from the product
// picker at the sale price; each corrected in the line editor) and notes.
// SAVE stores a draft with nothing paid off the UI thread and takes the page
// away with closed(true); DISCARD with closed(false).
class CustomerInvoiceFormScreen : public SaleFormPage {
    Q_OBJECT
public:
    CustomerInvoiceFormScreen(std::optional<CustomerInvoice> editing, InvoiceScreenServices services,
                              QWidget* parent = nullptr);

    const CustomerInvoiceFormState& state() const { return state_; }
    bool isLoading() const { return state_.isLoading(); }
    bool isSaving() const { return state_.isSaving(); }
    const std::vector<CustomerInvoiceLine>& lines() const { return state_.lines(); }
    std::optional<long long> customerId() const { return state_.partnerId(); }
    const QDate& invoiceDate() const { return state_.date(); }
    const std::optional<QDate>& dueDate() const { return state_.secondDate(); }

    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* customerSearch() const { return customerChooser()->searchField(); }
    QListWidget* customerList() const { return customerChooser()->list(); }
    QToolButton* newCustomerButton() const { return customerChooser()->newCustomerButton(); }
    QPushButton* invoiceDateButton() const { return dateButton(); }
    QPushButton* dueDateButton() const { return secondDateButton(); }
    // The line cards' edit and delete buttons, in line order.
    QPushButton* editButton(std::size_t line) const;
    QPushButton* deleteButton(std::size_t line) const;

    // Chooses the customer of the search list's row (as a click does).
    void chooseCustomer(int row) { customerChooser()->choose(row); }
    // Adds lines for the picked items (what "Add products" does with the
    // picker's answer); items short of stock are skipped and named.
    void addItems(const std::vector<ProductItem>& items);
    void replaceLine(std::size_t index, const CustomerInvoiceLine& line) { state_.replaceLine(index, line); }
    void removeLine(std::size_t index) { state_.removeLine(index); }
    void setInvoiceDate(const QDate& date) { state_.setDate(date); }
    void setDueDate(const std::optional<QDate>& date) { state_.setSecondDate(date); }
    void openLineEditor(std::size_t index);
    void save();
    void reload() override;

protected:
    DocumentFormState& form() override { return state_; }
    void retranslate() override;
    void pickProducts() override;

private:
    void build();
    void showLines();
    QWidget* lineCard(std::size_t index);

    InvoiceScreenServices services_;
    CustomerInvoiceFormState state_;

    QToolButton* refresh_ = nullptr;
    std::vector<QPushButton*> editButtons_;
    std::vector<QPushButton*> deleteButtons_;
};
