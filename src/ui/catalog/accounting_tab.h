#pragma once

#include "ui/catalog/product_form_tab.h"

class QLabel;

// The Accounting tab of the product template form: a place held for the
// accounting settings; it has no fields and saves nothing.
class AccountingTab : public ProductFormTab {
    Q_OBJECT
public:
    explicit AccountingTab(ProductFormContext& context, QWidget* parent = nullptr);

    QString title() const override;
    // The title as the tab bar shows it before the tab is made.
    static QString titleIn(const QObject* context);
    void showState() override {}

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* heading_;
    QLabel* text_;
};
