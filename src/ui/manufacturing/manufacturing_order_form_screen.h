#pragma once

#include "core/manufacturing/manufacturing_order_form_state.h"
#include "ui/manufacturing/manufacturing_screen_services.h"

#include <QDate>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class ManufacturingComponentsCard;
class ManufacturingPreviewCard;
class ManufacturingStoredOrderCards;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// One manufacturing order. Without an order it is the creation form: a
// product with an active recipe, the quantity to produce with the raw
// materials it needs against the stock on hand (worked out again off the UI
// thread as the quantity is typed; the newest preview wins), an optional
// scheduled date, responsible person and notes; Create stores it as a draft.
// With an order it shows the stored order read-only, its status and the
// stock of each component, and the buttons that move it on: Confirm, Start,
// Produce (after a question) and Cancel (after a question). Create, Produce
// and Cancel emit changed() and close the page; Confirm and Start reload.
// Reads and writes run off the UI thread. Needs the manufacturing right.
// What it shows and the rules of its buttons are its state's
// (ManufacturingOrderFormState); the screen draws them.
//
// Threads: the UI thread.
class ManufacturingOrderFormScreen : public QWidget {
    Q_OBJECT
public:
    using Services = ManufacturingScreenServices;

    explicit ManufacturingOrderFormScreen(Services services, std::optional<long long> orderId = std::nullopt,
                                          QWidget* parent = nullptr);
    ~ManufacturingOrderFormScreen() override;

    const ManufacturingOrderFormState& state() const { return state_; }
    bool isLoading() const { return state_.isLoading(); }
    const std::optional<ManufacturingOrder>& order() const { return state_.order(); }
    const std::vector<Json>& productsWithBoms() const { return state_.productsWithBoms(); }
    const std::vector<ManufacturingService::PreviewRow>& previewRows() const { return state_.preview().rows; }
    bool hasInsufficientMaterials() const { return state_.preview().insufficient; }
    const std::optional<QDate>& scheduledDate() const { return state_.scheduledDate(); }

    QComboBox* productList() const { return creation_.productList; }
    QLabel* productError() const { return creation_.productError; }
    QLineEdit* quantityField() const { return creation_.quantity; }
    QLabel* quantityError() const { return creation_.quantityError; }
    QPushButton* dateBox() const { return creation_.dateBox; }
    QLineEdit* responsibleField() const { return creation_.responsible; }
    QPlainTextEdit* notesField() const { return creation_.notes; }
    QWidget* previewCard() const;
    QLabel* previewBanner() const;
    QPushButton* checkButton() const;
    QWidget* statusCard() const;
    QLabel* statusChip() const;
    QWidget* componentsCard() const;
    QPushButton* componentsRefreshButton() const;
    // The tiles' texts: each component's name, figures and badge.
    std::vector<QWidget*> componentTiles() const;

    QPushButton* createButton() const { return actions_.create; }
    QPushButton* confirmButton() const { return actions_.confirm; }
    QPushButton* startButton() const { return actions_.start; }
    QPushButton* produceButton() const { return actions_.produce; }
    QPushButton* cancelButton() const { return actions_.cancel; }
    QPushButton* discardButton() const { return actions_.discard; }
    QToolButton* refreshButton() const { return actions_.refresh; }
    QWidget* deniedPanel() const { return pages_.denied; }

    void loadData();
    void selectScheduledDate(const std::optional<QDate>& day);
    void checkAvailability();
    void refreshComponents();
    void createOrder();
    void confirmOrder();
    void startProduction();
    void completeProduction();
    void cancelOrder();

Q_SIGNALS:
    void loaded();
    // A preview of the raw materials is shown.
    void previewShown();
    // An action ended (its message is shown) or was not confirmed.
    void actionFinished();
    // The order was created, produced or cancelled: the list reloads.
    void changed();

private:
    using Outcome = DocumentScreenState::Outcome;

    // The page or the refusal; on the page, the spinner or the form.
    struct Pages {
        QStackedWidget* pages = nullptr;
        QStackedWidget* stack = nullptr;
        QWidget* spinner = nullptr;
        QWidget* form = nullptr;
        QWidget* denied = nullptr;
    };
    // The bar of the order's buttons.
    struct Actions {
        QFrame* bar = nullptr;
        QPushButton* create = nullptr;
        QPushButton* confirm = nullptr;
        QPushButton* start = nullptr;
        QPushButton* produce = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* discard = nullptr;
        QToolButton* refresh = nullptr;
        static Actions make(ManufacturingOrderFormScreen* screen);
        // Which buttons show; while the order is busy none of them runs (nor the cards' own buttons).
        void show(const ManufacturingOrderFormState::Buttons& shown, bool idle,
                  std::initializer_list<QPushButton*> alsoIdle) const;
    };
    // The fields of a new order: the product, the quantity, the scheduled
    // date, the responsible person and the notes.
    struct Creation {
        QWidget* host = nullptr;
        QWidget* choiceCard = nullptr;
        QComboBox* productList = nullptr;
        QLabel* productError = nullptr;
        QLineEdit* quantity = nullptr;
        QLabel* quantityError = nullptr;
        ManufacturingPreviewCard* preview = nullptr;
        QPushButton* dateBox = nullptr;
        QLabel* dateText = nullptr;
        QLineEdit* responsible = nullptr;
        QPlainTextEdit* notes = nullptr;
        // The cards, on host, with their fields following the screen's state.
        static Creation make(ManufacturingOrderFormScreen* screen, QWidget* parent);
        // The chosen product, the quantity and the texts as the state holds them.
        void showChoices(const ManufacturingOrderFormState& state) const;
        // A stored order's fields are read-only.
        void showStored(bool stored) const;
        void showDate(const std::optional<QDate>& day, const QWidget* screen) const;
    };

    void build();
    void showOrder();
    void showActions();
    // What follows a write: its message, then the page closes (the list
    // reloads) or the order is read again; a failure is said.
    DocumentScreenState::Ended whenWritten(const QString& done, const QColor& color, int durationMs, bool close,
                                           int failureMs);
    void pickScheduledDate();
    void fail(const QString& error, int durationMs);

    Services services_;
    ManufacturingOrderFormState state_;

    Pages pages_;
    Actions actions_;
    std::unique_ptr<ManufacturingStoredOrderCards> stored_;
    Creation creation_;
    ManufacturingComponentsCard* components_ = nullptr;
};
