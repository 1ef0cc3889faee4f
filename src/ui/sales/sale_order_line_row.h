#pragma once

#include "core/common/json.h"
#include "core/sales/sale_order_line.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The editable row of one sale order line, on the order form and the
// details: the product (a tap asks for another), the quantity (Arabic-Indic
// digits read as digits; a text that is no number keeps the last quantity,
// which the field shows again when it loses the focus), the unit among the
// line's category, the unit price (no number is 0), the tax rate, the line's
// total and a delete button. The row edits its line in place and then says
// changed(); the product tap, the unit choice and the delete are the
// screen's to carry out. Read only, nothing can be changed.
class SaleOrderLineRow : public QWidget {
    Q_OBJECT
public:
    // The stretch of the product column; every other column takes 1.
    static constexpr int kProductStretch = 3;

    SaleOrderLineRow(std::shared_ptr<SaleOrderLine> line, const std::vector<Json>& units,
                     const std::vector<double>& taxRates, bool editable, QWidget* parent = nullptr);

    const std::shared_ptr<SaleOrderLine>& line() const { return line_; }
    bool isEditable() const { return editable_; }

    QPushButton* productButton() const { return product_; }
    QLineEdit* quantityField() const { return quantity_; }
    QComboBox* unitBox() const { return unit_; }
    QLineEdit* priceField() const { return price_; }
    QComboBox* taxBox() const { return tax_; }
    QLabel* totalLabel() const { return total_; }
    QToolButton* removeButton() const { return remove_; }

    // Draws the row again after its line changed from outside (a new unit,
    // a replaced product): a field is rewritten only when it no longer shows
    // the line's value.
    void refresh();

    // The column titles over the rows, in the rows' widths (Product,
    // Quantity, UOM, Unit Price, Tax %, Subtotal and room for the delete
    // button).
    static QWidget* header(QWidget* parent);
    // A number as the fields read it: Arabic-Indic digits as 0 to 9.
    static std::optional<double> readNumber(const QString& text);

    // What a screen does with its rows' requests, each given the position of
    // the row's line among the screen's lines (a line no longer there asks
    // nothing).
    struct Actions {
        std::function<void()> changed;
        std::function<void(std::size_t)> remove;
        std::function<void(std::size_t)> pickProduct;
        std::function<void(std::size_t, long long)> changeUnit;
    };
    // Connects the row to the actions, for as long as context lives; lines
    // is the screen's list, which outlives the row.
    static void connectTo(SaleOrderLineRow* row, QObject* context,
                          const std::vector<std::shared_ptr<SaleOrderLine>>* lines, const Actions& actions);

Q_SIGNALS:
    void changed();
    void removeRequested();
    void productTapped();
    void unitChosen(long long unitId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeLeadingFields();
    void makeTrailingFields();
    QLineEdit* numberField(const char* name, const QString& shown, Qt::Alignment alignment);
    void fillUnits();
    void showUnit();
    void showTax();
    void showTotal();
    void quantityEdited(const QString& text);
    void priceEdited(const QString& text);

    std::shared_ptr<SaleOrderLine> line_;
    std::vector<Json> units_;
    std::vector<double> taxRates_;
    bool editable_;
    bool filling_ = false;

    QPushButton* product_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* price_ = nullptr;
    QComboBox* tax_ = nullptr;
    QLabel* total_ = nullptr;
    QToolButton* remove_ = nullptr;
};
