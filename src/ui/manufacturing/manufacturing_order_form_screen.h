#pragma once

#include "core/manufacturing/manufacturing_order_form_state.h"
#include "ui/manufacturing/manufacturing_screen_services.h"

#include <QDate>
#include <QWidget>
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

    QComboBox* productList() const { return productList_; }
    QLabel* productError() const { return productError_; }
    QLineEdit* quantityField() const { return quantity_; }
    QLabel* quantityError() const { return quantityError_; }
    QPushButton* dateBox() const { return dateBox_; }
    QLineEdit* responsibleField() const { return responsible_; }
    QPlainTextEdit* notesField() const { return notes_; }
    QWidget* previewCard() const;
    QLabel* previewBanner() const;
    QPushButton* checkButton() const;
    QWidget* statusCard() const;
    QLabel* statusChip() const;
    QWidget* componentsCard() const;
    QPushButton* componentsRefreshButton() const;
    // The tiles' texts: each component's name, figures and badge.
    std::vector<QWidget*> componentTiles() const;

    QPushButton* createButton() const { return create_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* produceButton() const { return produce_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* discardButton() const { return discard_; }
    QToolButton* refreshButton() const { return refresh_; }
    QWidget* deniedPanel() const { return denied_; }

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

    void build();
    QWidget* buildActions();
    QWidget* buildCreationCards(QWidget* parent);
    QFrame* buildDateCard(QWidget* parent);
    QWidget* buildPreviewCard(QWidget* parent);
    QWidget* buildComponentsCard(QWidget* parent);
    void showOrder();
    void showChoices();
    void showActions();
    void showPreview();
    void showComponents();
    void showDate();
    // What follows a write: its message, then the page closes (the list
    // reloads) or the order is read again; a failure is said.
    DocumentScreenState::Ended whenWritten(const QString& done, const QColor& color, int durationMs, bool close,
                                           int failureMs);
    void pickScheduledDate();
    void closePage();
    void fail(const QString& error, int durationMs);

    Services services_;
    ManufacturingOrderFormState state_;

    QStackedWidget* pages_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* denied_ = nullptr;
    std::unique_ptr<ManufacturingStoredOrderCards> stored_;
    QWidget* choiceCard_ = nullptr;
    QComboBox* productList_ = nullptr;
    QLabel* productError_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLabel* quantityError_ = nullptr;
    ManufacturingPreviewCard* preview_ = nullptr;
    QPushButton* dateBox_ = nullptr;
    QLabel* dateText_ = nullptr;
    QLineEdit* responsible_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    ManufacturingComponentsCard* components_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* produce_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* discard_ = nullptr;
    QToolButton* refresh_ = nullptr;
};
