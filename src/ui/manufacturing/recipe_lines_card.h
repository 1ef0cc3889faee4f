#pragma once

#include "core/manufacturing/restaurant_bom_line.h"

#include <QFrame>
#include <cstddef>
#include <vector>

class CurrencyFormat;
class QGridLayout;
class QPushButton;

// A recipe's ingredient lines ("ingredientsCard"): "Add Line" in its
// heading, then a table of each line's ingredient, quantity in its unit,
// unit price and cost with its edit and delete buttons, or a note that none
// was added.
class RecipeLinesCard : public QFrame {
    Q_OBJECT
public:
    RecipeLinesCard(const CurrencyFormat& currency, QWidget* parent);

    QPushButton* addButton() const { return add_; }
    QWidget* table() const { return table_; }
    QWidget* emptyState() const { return empty_; }
    void showLines(const std::vector<RestaurantBomLine>& lines);

Q_SIGNALS:
    void editAsked(std::size_t index);
    void deleteAsked(std::size_t index);

private:
    void addRow(std::size_t index, const RestaurantBomLine& line);

    const CurrencyFormat& currency_;
    QPushButton* add_ = nullptr;
    QWidget* table_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QWidget* empty_ = nullptr;
};
