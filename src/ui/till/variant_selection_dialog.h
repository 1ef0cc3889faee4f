#pragma once

#include "core/common/json.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SettingsService;

// The variant picker of the till: the variants of one product (picture,
// code, description, attributes, price and stock), narrowed by name or code,
// and the choice handed to the selling screen through onVariantSelected (the
// variant map with quantity 1 and, where it has none, the product's
// category). The close button adds nothing. A variant marked as not in stock
// is left out while another one is in stock.
class VariantSelectionDialog : public QDialog {
    Q_OBJECT

public:
    using OnVariantSelected = std::function<void(const Json& variant)>;

    VariantSelectionDialog(const Json& product, std::vector<Json> variants, OnVariantSelected onVariantSelected,
                           SettingsService& settings, QWidget* parent = nullptr);

    // The variants listed now, in catalogue order.
    const std::vector<Json>& filteredVariants() const { return filtered_; }
    // The variants whose "in_stock" is not false; all of them when that
    // leaves none.
    std::vector<Json> inStockVariants() const;
    // "qty_available", else "stock", as a number; none when neither is one.
    static std::optional<double> qtyOf(const Json& variant);

    QLineEdit* searchField() const { return search_; }
    // The card of the variant listed at index (a tap on it chooses).
    QWidget* card(int index) const;
    void choose(const Json& variant);

private:
    void rebuild();
    QWidget* buildCard(const Json& variant);

    Json product_;
    std::vector<Json> variants_;
    std::vector<Json> filtered_;
    OnVariantSelected onVariantSelected_;
    QString currencySymbol_;
    QLineEdit* search_;
    QScrollArea* scroll_;
    QWidget* listHost_;
    QVBoxLayout* list_;
    std::vector<QWidget*> cards_;
};
