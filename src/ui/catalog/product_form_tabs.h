#pragma once

#include <QList>
#include <QString>
#include <QTabWidget>
#include <functional>
#include <vector>

class ProductFormTab;

// The tab bar of the product template form and its pages. Each page scrolls
// when it is taller than the form; a page other than the one shown first is
// made when its tab is first shown (a page that is not shown is neither
// styled nor laid out). What one tab edits, the other tabs show at once.
class ProductFormTabs : public QTabWidget {
    Q_OBJECT
public:
    using Title = QString (*)(const QObject* context);

    explicit ProductFormTabs(QWidget* parent = nullptr);

    // Adds a made tab after the others; the bar owns it.
    void addFormTab(ProductFormTab* tab);
    // Adds a tab made when it is first shown; title names it until then.
    void addLaterTab(Title title, std::function<ProductFormTab*()> make);
    // Every tab, in the bar's order; a tab not made yet is made now.
    QList<ProductFormTab*> formTabs();
    // The tabs made so far show the state.
    void showState();
    // Every tab made so far shows the messages of its rules that fail;
    // false when one fails.
    bool validate();
    void retranslate();

Q_SIGNALS:
    // A tab wrote an edit into the state (the other tabs show it already).
    void edited();

private:
    // A tab of the bar: made, or how it is titled and made when first shown.
    struct Slot {
        ProductFormTab* tab = nullptr;
        Title title = nullptr;
        std::function<ProductFormTab*()> make;
    };

    ProductFormTab* tabAt(int index);
    // A made tab joins the others: it shows what they edit, and they what it edits.
    void adopt(ProductFormTab* tab);

    std::vector<Slot> slots_;
    QList<ProductFormTab*> made_;
};
