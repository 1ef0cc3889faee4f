#pragma once

#include "core/common/json.h"

#include <QDialog>
#include <QFuture>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// The dialog that adds a vendor price to the product template form: the
// supplier, the minimum quantity, the unit price and the lead time. Add
// without a supplier warns and keeps the dialog open; accepted() carries
// the new row in row().
class AddVendorDialog : public QDialog {
    Q_OBJECT
public:
    // suppliers: partner rows (id, name), in the order offered.
    AddVendorDialog(QWidget* parent, std::vector<Json> suppliers);

    // Opens the dialog over `host` for these suppliers; each row Add builds
    // goes to `added`. With no supplier, says to create one first and opens
    // nothing (null).
    static AddVendorDialog* offer(QWidget* host, const std::vector<Json>& suppliers,
                                  std::function<void(const Json& row)> added);
    // Reads the suppliers on a worker (a failure is logged and reads as
    // none), then offers the dialog while `host` is still shown; `opened`
    // gets the dialog (null when none opened) on the UI thread, only while
    // `host` lives. The future ends when the read has.
    static QFuture<void> readAndOffer(QWidget* host, std::function<std::vector<Json>()> suppliers,
                                      std::function<void(const Json& row)> added,
                                      std::function<void(AddVendorDialog* dialog)> opened);

    // The row Add built: partner_id, partner_name, min_qty, price, delay.
    const Json& row() const { return row_; }

    QComboBox* vendorBox() const { return vendor_; }
    QLineEdit* minQuantityField() const { return minQty_; }
    QLineEdit* unitPriceField() const { return price_; }
    QLineEdit* leadTimeField() const { return delay_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The row of the typed values: a minimum quantity that is not a number
    // gives 1, a price 0, a lead time that is not a whole number 1.
    static Json vendorRow(const Json& partnerId, const QString& partnerName, const QString& minQty,
                          const QString& price, const QString& delay);

private:
    void add();

    std::vector<Json> suppliers_;
    QComboBox* vendor_;
    QLineEdit* minQty_;
    QLineEdit* price_;
    QLineEdit* delay_;
    QPushButton* cancel_;
    QPushButton* add_;
    Json row_;
};
