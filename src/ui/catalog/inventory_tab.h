#pragma once

#include "ui/catalog/product_form_tab.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The Inventory tab of the product template form: the stock alert limits
// and the quantity on hand shown in a unit of the user's choice (converted
// through the reference unit of the unit category; nothing is stored by
// choosing a unit). A template with variants keeps its stock per variant,
// so the tab then only says so.
class InventoryTab : public ProductFormTab {
    Q_OBJECT
public:
    explicit InventoryTab(ProductFormContext& context, QWidget* parent = nullptr);

    QString title() const override;
    // The title as the tab bar shows it before the tab is made.
    static QString titleIn(const QObject* context);
    void showState() override;

    QLineEdit* minQtyField() const { return minQty_; }
    QLineEdit* maxQtyField() const { return maxQty_; }
    QLineEdit* quantityField() const { return quantity_; }
    QComboBox* quantityUnitBox() const { return unit_; }
    // Shown instead of the unit list when the category has no units.
    QLabel* noUnitsBox() const { return noUnits_; }
    QLabel* baseUnitsLine() const { return baseUnits_; }
    QFrame* variantsNote() const { return variantsNote_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showUnits();

    QLabel* cardTitle_;
    QFrame* variantsNote_;
    QLabel* variantsNoteText_;
    QWidget* fields_;
    QLabel* minLabel_;
    QLineEdit* minQty_;
    QLabel* maxLabel_;
    QLineEdit* maxQty_;
    QLabel* quantityLabel_;
    QLineEdit* quantity_;
    QStackedWidget* unitStack_;
    QLabel* noUnits_;
    QComboBox* unit_;
    QLabel* baseUnits_;
    QLabel* adjustmentNote_;
};
