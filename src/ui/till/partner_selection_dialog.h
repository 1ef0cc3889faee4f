#pragma once

#include "core/partners/partner.h"
#include "core/partners/partner_store.h"
#include "core/partners/partner_with_address.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>
#include <variant>

class BusyRing;
class ClickableRow;
class CloudOperations;
class PartnerListModel;
class PartnerRowDelegate;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The till's customer picker: the active customers by name with a search,
// "No Customer", the customer form for a new customer or to edit one, and
// for a customer with addresses the choice of the address to deliver to.
// It closes with a choice — the partner, or the partner with the address
// chosen — or with none ("No Customer" and the close button alike). It is
// opened with open() and says finished(); choice() then holds the answer.
//
// The customers are read off the UI thread a page at a time, through the
// partners' indexes: the first page when it opens and again after a save in
// the customer form, the first page of the matches at each change of the
// search text, and the next page when the list is scrolled to its end.
class PartnerSelectionDialog : public QDialog {
    Q_OBJECT
public:
    using Choice = std::variant<Partner, PartnerWithAddress>;

    PartnerSelectionDialog(std::optional<Partner> selectedPartner, PartnerStore& store, CloudOperations& cloud,
                           QWidget* parent = nullptr);

    const std::optional<Choice>& choice() const { return choice_; }
    bool isLoading() const { return loading_; }

    QLineEdit* searchField() const { return search_; }
    ClickableRow* noCustomerRow() const { return noCustomer_; }
    // Whether "No Customer" carries the check mark.
    bool isNoCustomerMarked() const;
    QListView* list() const { return list_; }
    PartnerListModel* model() const { return model_; }
    PartnerRowDelegate* delegate() const { return delegate_; }
    QLabel* emptyLabel() const { return emptyLabel_; }
    QPushButton* addButton() const { return addButton_; }
    QToolButton* closeButton() const { return closeButton_; }
    // The customer form opened from here, while it is open.
    QWidget* openForm() const { return form_; }

    // What a tap on a row does: the customer's address is asked for first
    // when it has addresses.
    void choosePartner(int row);
    // What the edit button of a row and "Add New Customer" do; a customer
    // made with "Add New Customer" is chosen once it is stored.
    void editPartner(int row);
    void createNewPartner();

Q_SIGNALS:
    // A read of the customers was applied (or failed): the opening's, a
    // search's or a further page's.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QStackedWidget* buildBody();
    void retranslate();
    void loadPartners();
    // The first page of the customers matching `text` in place of the list;
    // the busy ring shows meanwhile when asked.
    void readFirstPage(const QString& text, bool showLoading);
    void readNextPage();
    void showState();
    void openCustomerForm(std::optional<Partner> partner);
    // The customer chosen, its address asked for first when it has addresses.
    void chooseCustomer(const Partner& partner);
    void finishWith(std::optional<Choice> choice);

    std::optional<Partner> selected_;
    PartnerStore store_;  // a copy over the shared table store
    CloudOperations& cloud_;
    std::optional<Choice> choice_;
    bool loading_ = true;
    int loadGeneration_ = 0;
    QString shownText_;  // the search text of the rows shown
    QPointer<QWidget> form_;

    QLabel* title_;
    QToolButton* closeButton_;
    QLineEdit* search_;
    ClickableRow* noCustomer_;
    QLabel* noCustomerText_;
    QLabel* noCustomerMark_;
    QStackedWidget* body_;
    BusyRing* ring_;
    QLabel* emptyLabel_;
    QListView* list_;
    PartnerListModel* model_;
    PartnerRowDelegate* delegate_;
    QPushButton* addButton_;
};
