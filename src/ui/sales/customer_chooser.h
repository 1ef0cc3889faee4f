#pragma once

#include "core/partners/customer_search.h"
#include "core/sales/sale_customers.h"
#include "ui/shell/frame_services.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class CloudOperations;
class PartnerStore;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

// The customer field of the sales forms: the chosen customer's name with a
// button that makes a new customer (the customer form, as a page), a search
// of name, e-mail and phone as at the till, and the customers it matches, a
// few at a time. The form reads the customers off the UI thread
// (SaleCustomers::load) and hands them in; after a new customer is saved it
// asks the form to read them again (customerCreated) and then chooses the
// newest. chosen() follows every change of the chosen customer.
class CustomerChooser : public QWidget {
    Q_OBJECT
public:
    // The customers the list shows at a time; typing narrows them.
    static constexpr std::size_t kShownCustomers = 50;

    using Customers = SaleCustomers;

    CustomerChooser(PartnerStore& partners, CloudOperations& cloud, FrameServices frame, QWidget* parent = nullptr);

    std::optional<long long> customerId() const { return customerId_; }
    const QString& customerName() const { return customerName_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    QToolButton* newCustomerButton() const { return newCustomer_; }
    QLabel* requiredLabel() const { return error_; }

    // Shows the customers read; after a new customer, the newest is chosen.
    void setCustomers(Customers customers);
    // Chooses the customer of the list's row (as a click does).
    void choose(int row);
    void setChosen(std::optional<long long> id, const QString& name);
    // "Required" under the field, or not.
    void showRequired(bool shown);

Q_SIGNALS:
    // The chosen customer changed (customerId(), customerName()).
    void chosen();
    // A customer was made from here: the form reads the customers again.
    void customerCreated();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void filter();
    void createCustomer();

    PartnerStore& partners_;
    CloudOperations& cloud_;
    FrameServices frame_;
    std::shared_ptr<CustomerSearch> customers_;
    std::optional<long long> customerId_;
    QString customerName_;
    bool selectNewest_ = false;

    QLabel* caption_ = nullptr;
    QLabel* chosen_ = nullptr;
    QToolButton* newCustomer_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* error_ = nullptr;
};
