#pragma once

#include "core/common/json.h"
#include "ui/shell/frame_services.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class ProductTemplateFormState;

// What the tabs of the product template form share: the form's state and
// what the form found out when it opened.
struct ProductFormContext {
    ProductTemplateFormState& state;
    // The frame of the pages a tab opens.
    FrameServices frame;
    QString currencySymbol;
    bool costVisible = true;  // the user may see the cost
    // Reads the partners that are suppliers (on a worker thread; may throw).
    std::function<std::vector<Json>()> suppliers;
};

// One tab of the product template form. A tab writes every edit into the
// form's state at once and announces it (edited), so that the other tabs can
// show it; showState puts the state into its fields. The form asks every tab
// to validate before it saves.
class ProductFormTab : public QWidget {
    Q_OBJECT
public:
    explicit ProductFormTab(ProductFormContext& context, QWidget* parent = nullptr);

    // The tab's title in the current language.
    virtual QString title() const = 0;
    // Shows the state (after a load, a refresh or an edit on another tab).
    virtual void showState() = 0;
    // Shows the messages of the rules that fail; false stops the save.
    virtual bool validate() { return true; }

Q_SIGNALS:
    void edited();

protected:
    ProductFormContext& context_;
};
