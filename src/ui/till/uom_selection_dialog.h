#pragma once

#include "core/common/json.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class CurrencyFormat;
class QRadioButton;
class QVBoxLayout;
class UomConversionService;

// The unit picker of the till: the units of a product's unit category, each
// with the product's price in that unit and its size against the base unit,
// the base unit marked "Default". Choosing a unit (its radio button or its
// row) closes the dialog with that unit; "Cancel", a tap outside or Escape
// with nothing.
class UomSelectionDialog : public QDialog {
    Q_OBJECT

public:
    UomSelectionDialog(const Json& product, std::vector<long long> uomIds, long long baseUomId, double basePrice,
                       UomConversionService& uoms, CurrencyFormat& currency, QWidget* parent = nullptr);

    // Opens the dialog; the choice as {"uomId": id, "quantity": 1.0}, or none.
    static std::optional<Json> pick(QWidget* parent, const Json& product, std::vector<long long> uomIds,
                                    long long baseUomId, double basePrice, UomConversionService& uoms,
                                    CurrencyFormat& currency);

    const std::optional<Json>& choice() const { return choice_; }
    // The unit rows shown, in the order of uomIds (ids without a unit left out).
    const std::vector<Json>& units() const { return units_; }
    QWidget* row(int index) const;
    QRadioButton* radio(int index) const;

    // The price of the product in a unit: the base price for the base unit,
    // else converted from it (the base price when that fails).
    double priceFor(long long uomId) const;
    // "Base unit" for the base unit, else the units of the base unit one of it
    // holds, with 2 decimals and "x base" ("12.00x base"); empty on failure.
    QString conversionText(long long uomId) const;

    void choose(long long uomId);

private:
    void loadUoms();
    QWidget* buildRow(const Json& unit);

    std::vector<long long> uomIds_;
    long long baseUomId_;
    double basePrice_;
    long long selectedUomId_;
    UomConversionService& uomService_;
    CurrencyFormat& currency_;
    std::vector<Json> units_;
    std::vector<QWidget*> rows_;
    std::vector<QRadioButton*> radios_;
    QVBoxLayout* list_;
    std::optional<Json> choice_;
};
