#pragma once

#include "core/payments/payment_method.h"
#include "ui/widgets/list_pages.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class ConfirmationDialog;
class PaymentMethodFormDialog;
class PaymentMethodService;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SettingsService;

// The tender methods of the till, one card each, sorted by name, with a
// search over name and type. On a till that is not enrolled they are
// created, edited and deleted here; on an enrolled till they come from the
// cloud catalogue, only those offered on this till's point-of-sale
// configuration are listed, and the page only shows them.
class PaymentMethodsScreen : public QWidget {
    Q_OBJECT
public:
    PaymentMethodsScreen(PaymentMethodService& methods, SettingsService& settings, std::function<bool()> isEnrolled,
                         QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isEnrolled() const { return enrolled_; }
    const std::vector<PaymentMethod>& shownMethods() const { return filtered_; }
    QLineEdit* searchField() const { return search_; }
    // Null on an enrolled till.
    QPushButton* newButton() const;
    QWidget* syncedMark() const;
    QToolButton* refreshButton() const { return refresh_; }
    QList<QFrame*> cards() const { return cards_; }
    QWidget* emptyState() const;
    PaymentMethodFormDialog* formDialog() const;
    ConfirmationDialog* deleteDialog() const;

    // The card menu's entries (not on an enrolled till).
    void editMethod(const PaymentMethod& method) { showFormDialog(method); }
    void deleteMethod(const PaymentMethod& method);

    // The label of a method type ("Cash", "Bank Transfer"…; an unknown type
    // as it is) and the name of its icon.
    static QString typeLabel(const QObject* context, const QString& type);
    static QString typeIcon(const QString& type);

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void loadPaymentMethods();
    void filterPaymentMethods();
    void showMethods();
    void showFormDialog(const std::optional<PaymentMethod>& method = std::nullopt);
    QFrame* card(const PaymentMethod& method);

    PaymentMethodService& methods_;
    SettingsService& settings_;
    std::function<bool()> isEnrolled_;
    std::vector<PaymentMethod> all_;
    std::vector<PaymentMethod> filtered_;
    bool loading_ = true;
    bool enrolled_ = false;

    QPushButton* new_ = nullptr;
    QWidget* synced_ = nullptr;
    QLabel* syncedText_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ListPages::Empty empty_;
    QVBoxLayout* list_ = nullptr;
    QList<QFrame*> cards_;
    QPointer<PaymentMethodFormDialog> dialog_;
    QPointer<ConfirmationDialog> deleteDialog_;
};
