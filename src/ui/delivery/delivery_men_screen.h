#pragma once

#include "core/delivery/delivery_man.h"
#include "ui/partners/pending_work.h"
#include "ui/shell/frame_services.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class CurrencyFormat;
class DeliveryManOrders;
class DeliveryMenEditor;
class DeliveryMenSource;
class DeliveryOrderActions;
class QFrame;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The back-office list of delivery men: every contractor partner, active or
// not (a grey avatar), in the order of their names' code units, narrowed by
// a search of name, identity and motorcycle numbers and phone as it is
// typed. "New" and each card's Edit open the delivery man form, View Orders
// his orders, each as a page in the purchasing frame; Delete asks first,
// then removes him in one store unit, or makes him inactive where orders or
// bills name him, and says which. A load replaces the list whole (the
// search is applied again only at its next change). Reads and the delete
// run off the UI thread; the delete checks the user's right as it runs.
//
// The list is for a user with the right to manage delivery men alone (any
// other is told so and shown nobody), and a card shows only the last four
// characters of an identity number: the whole number is in the form.
class DeliveryMenScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        DeliveryMenSource& source;
        DeliveryMenEditor& editor;
        DeliveryManOrders& orders;
        DeliveryOrderActions& actions;
        const CurrencyFormat& currency;
        FrameServices frame;
    };

    explicit DeliveryMenScreen(Services services, QWidget* parent = nullptr);
    ~DeliveryMenScreen() override;

    bool isLoading() const { return loading_; }
    // Whether the signed-in user may see the list.
    bool allowed() const { return allowed_; }
    bool isBusy() const { return loading_ || deleting_; }
    const std::vector<DeliveryMan>& deliveryMen() const { return all_; }
    const std::vector<DeliveryMan>& shownDeliveryMen() const { return shown_; }

    void loadDeliveryMen();
    void filterDeliveryMen();
    void deleteDeliveryMan(const DeliveryMan& man);
    void openForm(const std::optional<DeliveryMan>& man);
    void openOrders(const DeliveryMan& man);

    QLineEdit* searchField() const { return search_; }
    QPushButton* newButton() const { return new_; }
    QToolButton* refreshButton() const { return refresh_; }
    QList<QFrame*> cards() const { return cards_; }
    QDialog* openDialog() const { return dialog_; }

Q_SIGNALS:
    void loaded();
    void deleteFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void rebuildCards();
    QFrame* cardOf(const DeliveryMan& man);
    // Opens a page in the purchasing frame (a window of its own without a navigator).
    void openPage(QWidget* body, std::function<QString(const QObject*)> title);

    Services services_;
    std::vector<DeliveryMan> all_;
    std::vector<DeliveryMan> shown_;
    bool allowed_ = false;
    bool loading_ = false;
    bool deleting_ = false;
    int generation_ = 0;

    QPushButton* new_;
    QToolButton* refresh_;
    QLineEdit* search_;
    QStackedWidget* body_;
    QVBoxLayout* list_;
    QWidget* empty_;
    QList<QFrame*> cards_;
    QPointer<QDialog> dialog_;
    PendingWork work_;
};
