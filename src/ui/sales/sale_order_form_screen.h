#pragma once

#include "core/sales/sale_order_form_state.h"
#include "ui/sales/customer_chooser.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_order_screen_services.h"

#include <QDate>
#include <QPointer>
#include <optional>
#include <vector>

class QComboBox;
class QDialog;
class SaleOrderLineRow;

// Writes a new quotation, drawn from its state (SaleOrderFormState): the
// number (the next one suggested), the customer (searched, or made new), the
// order and delivery dates, the lines (added from the product picker at the
// sale price, each edited in its row with unit, price and tax), notes and a
// payment method among the shop's. SAVE stores the quotation off the UI
// thread and takes the page away with closed(true); DISCARD asks first when
// something changed and takes it away with closed(false).
class SaleOrderFormScreen : public SaleFormPage {
    Q_OBJECT
public:
    explicit SaleOrderFormScreen(SaleOrderScreenServices services, QWidget* parent = nullptr);

    const SaleOrderFormState& state() const { return state_; }
    bool isLoading() const { return state_.isLoading(); }
    bool isSaving() const { return state_.isSaving(); }
    bool hasUnsavedChanges() const { return state_.hasChanges(); }
    const SaleOrderFormState::Lines& lines() const { return state_.lines(); }
    const SaleOrderLines::Choices& choices() const { return state_.choices(); }
    QDateTime orderDate() const { return state_.orderDate(); }
    const std::optional<QDate>& deliveryDate() const { return state_.secondDate(); }

    QPushButton* orderDateButton() const { return dateButton(); }
    QPushButton* deliveryDateButton() const { return secondDateButton(); }
    QComboBox* paymentMethodBox() const { return paymentMethod_; }
    const std::vector<SaleOrderLineRow*>& rows() const { return rows_; }
    // The question DISCARD asks while it is open, else null.
    QDialog* leaveQuestion() const { return leaveQuestion_; }

    // Adds lines for the picked items (what "Add products" does with the
    // picker's answer); items short of stock are skipped and named.
    void addItems(const std::vector<ProductItem>& items) { showSkipped(state_.addItems(items)); }
    // Puts the item on the line (what a tap on the line's product does with
    // the picker's answer).
    void replaceProduct(std::size_t index, const ProductItem& item) { state_.replaceProduct(index, item); }
    void removeLine(std::size_t index) { state_.removeLine(index); }
    void setOrderDate(const QDate& date) { state_.setDate(date); }
    void setDeliveryDate(const QDate& date) { state_.setSecondDate(date); }
    void save();
    // DISCARD: closes at once without changes, else asks.
    void leave();
    void reload() override;

protected:
    DocumentFormState& form() override { return state_; }
    void retranslate() override;
    void pickProducts() override;
    void discard() override { leave(); }

private:
    void build();
    QWidget* buildPaymentMethod(QWidget* body);
    void showLines();
    void showPaymentMethods();
    void pickProductFor(std::size_t index);

    SaleOrderScreenServices services_;
    SaleOrderFormState state_;

    QWidget* lineHeader_ = nullptr;
    std::vector<SaleOrderLineRow*> rows_;
    QWidget* paymentHost_ = nullptr;
    QLabel* paymentCaption_ = nullptr;
    QComboBox* paymentMethod_ = nullptr;
    QPointer<QDialog> leaveQuestion_;
};
