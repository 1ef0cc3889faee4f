#pragma once

#include "core/manufacturing/restaurant_bom.h"

#include <QFrame>

class CurrencyFormat;
class QToolButton;

// One recipe of the recipe list: its name, its product, and chips with its
// category, its number of ingredients and its total cost. A click opens it;
// its menu offers the product cost update, a duplicate and the delete.
class RecipeCard : public QFrame {
    Q_OBJECT
public:
    RecipeCard(const RestaurantBom& recipe, const CurrencyFormat& currency, QWidget* parent = nullptr);

    const RestaurantBom& recipe() const { return recipe_; }
    QToolButton* menuButton() const { return menu_; }

Q_SIGNALS:
    void opened();
    // "update_cost", "duplicate" or "delete".
    void actionChosen(const QString& action);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RestaurantBom recipe_;
    QToolButton* menu_ = nullptr;
};
