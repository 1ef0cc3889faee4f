#pragma once

#include "core/sales/customer_invoice.h"
#include "ui/sales/customer_chooser.h"
#include "ui/sales/invoice_screen_services.h"

#include <QDate>
#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class BusyRing;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Makes a customer invoice by hand, or edits a draft: the number (the next
// one suggested), the customer (found by search of name, e-mail and phone
// as at the till, or made new), the invoice and due dates, the lines (added
// from the product picker at the sale price; each corrected in the line
// editor) and notes. SAVE stores a draft with nothing paid off the UI thread
// and takes the page away with closed(true); DISCARD with closed(false).
//
// An unchanged suggested number is taken anew as the invoice is stored, so
// that two invoices never share it. Lines added here carry no tax; a line
// edited keeps its tax rate.
class CustomerInvoiceFormScreen : public QWidget {
    Q_OBJECT
public:
    // How far ahead of today the dates may be chosen.
    static constexpr int kYearsAhead = 5;

    CustomerInvoiceFormScreen(std::optional<CustomerInvoice> editing, InvoiceScreenServices services,
                              QWidget* parent = nullptr);
    ~CustomerInvoiceFormScreen() override;

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    const std::vector<CustomerInvoiceLine>& lines() const { return lines_; }
    std::optional<long long> customerId() const { return chooser_->customerId(); }
    const QDate& invoiceDate() const { return invoiceDate_; }
    const std::optional<QDate>& dueDate() const { return dueDate_; }

    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* numberField() const { return number_; }
    QLineEdit* customerSearch() const { return chooser_->searchField(); }
    QListWidget* customerList() const { return chooser_->list(); }
    QToolButton* newCustomerButton() const { return chooser_->newCustomerButton(); }
    QPushButton* invoiceDateButton() const { return invoiceDateButton_; }
    QPushButton* dueDateButton() const { return dueDateButton_; }
    QPushButton* addProductsButton() const { return addProducts_; }
    QPlainTextEdit* notesField() const { return notes_; }
    QLabel* totalLabel() const { return total_; }
    // The line cards' edit and delete buttons, in line order.
    QPushButton* editButton(std::size_t line) const;
    QPushButton* deleteButton(std::size_t line) const;

    // Chooses the customer of the search list's row (as a click does).
    void chooseCustomer(int row);
    // Adds lines for the picked items (what "Add products" does with the
    // picker's answer); items short of stock are skipped and named.
    void addItems(const std::vector<ProductItem>& items);
    void replaceLine(std::size_t index, const CustomerInvoiceLine& line);
    void removeLine(std::size_t index);
    void setInvoiceDate(const QDate& date);
    void setDueDate(const std::optional<QDate>& date);
    void openLineEditor(std::size_t index);
    void save();
    void reload();

Q_SIGNALS:
    void loaded();
    void saveFailed();
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showLines();
    void showDates();
    void pickProducts();
    void pickDate(bool due);
    void finish(bool saved);

    InvoiceScreenServices services_;
    std::optional<CustomerInvoice> editing_;
    QDate invoiceDate_;
    std::optional<QDate> dueDate_;
    std::vector<CustomerInvoiceLine> lines_;
    QString suggested_;
    bool loading_ = true;
    bool saving_ = false;
    bool finished_ = false;
    std::vector<QFuture<void>> work_;

    QPushButton* save_ = nullptr;
    BusyRing* savingRing_ = nullptr;
    QPushButton* discard_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLabel* numberCaption_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLabel* numberError_ = nullptr;
    CustomerChooser* chooser_ = nullptr;
    QLabel* invoiceDateCaption_ = nullptr;
    QPushButton* invoiceDateButton_ = nullptr;
    QLabel* dueDateCaption_ = nullptr;
    QPushButton* dueDateButton_ = nullptr;
    QLabel* productsHeading_ = nullptr;
    QPushButton* addProducts_ = nullptr;
    QVBoxLayout* lineRows_ = nullptr;
    QWidget* lineRowsHost_ = nullptr;
    QLabel* noLines_ = nullptr;
    std::vector<QPushButton*> editButtons_;
    std::vector<QPushButton*> deleteButtons_;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* notesCaption_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};
