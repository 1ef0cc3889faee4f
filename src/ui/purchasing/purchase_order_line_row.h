#pragma once

#include <QWidget>

class PurchaseOrderFormState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct PurchaseLineItem;

// One line of the bill form, left to right: the product (a tap chooses
// it), the quantity, the unit menu (the units of the line's category), the
// unit price, the tax menu, the line's amount with tax and a delete button.
// Typing changes the line in the form's state at once; the form redraws its
// total on changed() and rebuilds its rows when a line is added, removed or
// given another product or unit.
//
// The quantity takes Arabic-Indic digits and shows the line's quantity
// again when it loses the focus; the price reads 0 when it does not read.
class PurchaseOrderLineRow : public QWidget {
    Q_OBJECT
public:
    // Widths of the columns after the product's, shared with the header.
    static constexpr int kQuantityWidth = 90;
    static constexpr int kUnitWidth = 130;
    static constexpr int kPriceWidth = 100;
    static constexpr int kTaxWidth = 90;
    static constexpr int kAmountWidth = 100;
    static constexpr int kDeleteWidth = 36;

    PurchaseOrderLineRow(PurchaseOrderFormState& state, std::size_t index, QWidget* parent = nullptr);

    QPushButton* productButton() const { return product_; }
    QLineEdit* quantityField() const { return quantity_; }
    QComboBox* unitMenu() const { return unit_; }
    QLineEdit* priceField() const { return price_; }
    QComboBox* taxMenu() const { return tax_; }
    QLabel* amountLabel() const { return amount_; }
    QPushButton* deleteButton() const { return remove_; }

    // "1.0", "2.5": a quantity as the field shows it.
    static QString quantityText(double quantity);
    // The text with ٠ to ٩ written as 0 to 9.
    static QString westernDigits(QString text);

Q_SIGNALS:
    void changed();
    void productRequested();
    void unitChosen(long long uomId);
    void removeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeProductAndQuantity();
    void makeUnit();
    void makePriceAndTax();
    PurchaseLineItem& line() const;
    void showAmount();

    PurchaseOrderFormState& state_;
    std::size_t index_;
    QPushButton* product_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* price_ = nullptr;
    QComboBox* tax_ = nullptr;
    QLabel* amount_ = nullptr;
    QPushButton* remove_ = nullptr;
};
