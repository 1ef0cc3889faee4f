#pragma once

#include "ui/documents/document_form_page.h"
#include "ui/shell/frame_services.h"

#include <QStringList>

class CloudOperations;
class CurrencyFormat;
class CustomerChooser;
class PartnerStore;
class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame of the two sales forms (a customer invoice's, a quotation's), on
// DocumentFormPage: the customer chooser under the number, the products'
// heading with "Add products", the line that says there are none above the
// rows of the lines, and the total in its card. The chooser hands the
// customer chosen to the form's state; a customer made from it has the form
// read again (reload()).
class SaleFormPage : public DocumentFormPage {
    Q_OBJECT
public:
    CustomerChooser* customerChooser() const { return chooser_; }
    QPushButton* addProductsButton() const { return addProducts_; }
    QLabel* totalLabel() const { return total_; }

    virtual void reload() = 0;

protected:
    struct Customers {
        PartnerStore& partners;
        CloudOperations& cloud;  // the customer form's upsert
        FrameServices frame;
    };

    SaleFormPage(const char* name, Look look, QWidget* parent);

    // The header with the chooser, as DocumentFormPage::makeHeader.
    QLayout* makeSaleHeader(QWidget* body, const Customers& customers);
    // The products' heading and "Add products" (which calls pickProducts()).
    QLayout* makeProductsHeading(QWidget* body);
    // The line that says there are no lines, and the column of the rows
    // (no margins) in its own widget.
    QLabel* makeNoLines(QWidget* body);
    QWidget* makeRows(QWidget* body);
    QWidget* rowsHost() const { return rowsHost_; }
    QVBoxLayout* rowsLayout() const { return rows_; }
    QLabel* noLinesLabel() const { return noLines_; }
    // The total's card, its amount named amountName.
    QWidget* makeTotalCard(QWidget* body, const char* amountName);

    // The frame's texts (DocumentFormPage::retranslateFrame) and these parts'.
    void retranslateSaleFrame();
    void showTotal(const CurrencyFormat& currency, double total);
    // What a pick of products skipped for want of stock, one note a line.
    void showSkipped(const QStringList& skipped);

    virtual void pickProducts() = 0;

private:
    CustomerChooser* chooser_ = nullptr;
    QLabel* productsHeading_ = nullptr;
    QPushButton* addProducts_ = nullptr;
    QLabel* noLines_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
};
