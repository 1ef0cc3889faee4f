#pragma once

#include "core/sales/sale_order.h"
#include "core/sales/sale_order_lines.h"
#include "ui/sales/customer_chooser.h"
#include "ui/sales/sale_order_screen_services.h"

#include <QDate>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class BusyRing;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class SaleOrderLineRow;

// Writes a new quotation: the number (the next one suggested), the customer
// (searched, or made new), the order and delivery dates, the lines (added
// from the product picker at the sale price, each edited in its row with
// unit, price and tax), notes and a payment method among the cash and bank
// journals. SAVE stores the quotation off the UI thread and takes the page
// away with closed(true); DISCARD asks first when something changed and
// takes it away with closed(false).
//
// An unchanged suggested number is taken anew as the quotation is stored,
// so that two quotations never share it.
class SaleOrderFormScreen : public QWidget {
    Q_OBJECT
public:
    // How far ahead of today the dates may be chosen.
    static constexpr int kYearsAhead = 5;

    explicit SaleOrderFormScreen(SaleOrderScreenServices services, QWidget* parent = nullptr);
    ~SaleOrderFormScreen() override;

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    bool hasUnsavedChanges() const { return dirty_; }
    const std::vector<std::shared_ptr<SaleOrderLine>>& lines() const { return lines_; }
    const SaleOrderLines::Choices& choices() const { return choices_; }
    const QDateTime& orderDate() const { return orderDate_; }
    const std::optional<QDate>& deliveryDate() const { return deliveryDate_; }

    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QLineEdit* numberField() const { return number_; }
    QLabel* numberError() const { return numberError_; }
    CustomerChooser* customerChooser() const { return chooser_; }
    QPushButton* orderDateButton() const { return orderDateButton_; }
    QPushButton* deliveryDateButton() const { return deliveryDateButton_; }
    QPushButton* addProductsButton() const { return addProducts_; }
    QPlainTextEdit* notesField() const { return notes_; }
    QLabel* totalLabel() const { return total_; }
    QComboBox* paymentMethodBox() const { return paymentMethod_; }
    const std::vector<SaleOrderLineRow*>& rows() const { return rows_; }
    // The question DISCARD asks while it is open, else null.
    QDialog* leaveQuestion() const { return leaveQuestion_; }

    // Adds lines for the picked items (what "Add products" does with the
    // picker's answer); items short of stock are skipped and named.
    void addItems(const std::vector<ProductItem>& items);
    // Puts the item on the line (what a tap on the line's product does with
    // the picker's answer).
    void replaceProduct(std::size_t index, const ProductItem& item);
    void removeLine(std::size_t index);
    void setOrderDate(const QDate& date);
    void setDeliveryDate(const QDate& date);
    void save();
    // DISCARD: closes at once without changes, else asks.
    void leave();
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
    void showTotal();
    void showDates();
    void showPaymentMethods();
    void pickProducts();
    void pickProductFor(std::size_t index);
    void pickDate(bool delivery);
    void changeUnit(std::size_t index, long long unitId);
    void markChanged();
    void finish(bool saved);

    SaleOrderScreenServices services_;
    SaleOrderLines::Choices choices_;
    std::vector<std::shared_ptr<SaleOrderLine>> lines_;
    QDateTime orderDate_;
    std::optional<QDate> deliveryDate_;
    QString suggested_;
    bool loading_ = true;
    bool saving_ = false;
    bool dirty_ = false;
    bool finished_ = false;
    std::vector<QFuture<void>> work_;

    QPushButton* save_ = nullptr;
    BusyRing* savingRing_ = nullptr;
    QPushButton* discard_ = nullptr;
    QLabel* numberCaption_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLabel* numberError_ = nullptr;
    CustomerChooser* chooser_ = nullptr;
    QLabel* orderDateCaption_ = nullptr;
    QPushButton* orderDateButton_ = nullptr;
    QLabel* deliveryDateCaption_ = nullptr;
    QPushButton* deliveryDateButton_ = nullptr;
    QLabel* productsHeading_ = nullptr;
    QPushButton* addProducts_ = nullptr;
    QWidget* lineHeader_ = nullptr;
    QWidget* lineRowsHost_ = nullptr;
    QVBoxLayout* lineRows_ = nullptr;
    std::vector<SaleOrderLineRow*> rows_;
    QLabel* noLines_ = nullptr;
    QLabel* notesCaption_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QWidget* paymentHost_ = nullptr;
    QLabel* paymentCaption_ = nullptr;
    QComboBox* paymentMethod_ = nullptr;
    QPointer<QDialog> leaveQuestion_;
};
