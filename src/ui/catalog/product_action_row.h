#pragma once

#include <QScrollArea>
#include <utility>
#include <vector>

class QHBoxLayout;
class QPushButton;

// The row of outlined buttons under a product screen's action bar that
// lead to the screens other areas build (stock count, replenishment,
// labels, recipes...). It scrolls sideways; each button shows only while
// its screen is registered with ProductScreens, and the row only while one does.
class ProductActionRow : public QScrollArea {
public:
    explicit ProductActionRow(QWidget* parent = nullptr);

    // The actions every product screen offers, in this order.
    struct ProductButtons {
        QPushButton* updateQuantity = nullptr;  // the stock count
        QPushButton* replenish = nullptr;       // a draft vendor bill
        QPushButton* printLabels = nullptr;
        QPushButton* addIngredient = nullptr;  // the recipes
    };

    // A button with this icon for the screen registered under `screen`.
    QPushButton* add(const char* objectName, const char* icon, const char* screen);
    // Adds the product actions; their texts follow retranslate.
    const ProductButtons& addProductButtons();
    const ProductButtons& productButtons() const { return product_; }
    void retranslate();
    // Shows the buttons whose screens are registered now.
    void showOffered();

private:
    QHBoxLayout* layout_;
    std::vector<std::pair<QPushButton*, const char*>> buttons_;
    ProductButtons product_;
};
