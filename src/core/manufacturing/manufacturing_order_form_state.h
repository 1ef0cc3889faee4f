#pragma once

#include "core/common/json.h"
#include "core/document_screens/document_screen_state.h"
#include "core/manufacturing/manufacturing_order.h"
#include "core/manufacturing/manufacturing_service.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

// What the manufacturing order form shows and does, without the screen.
//
// Without an order it is the creation form: the products with an active
// recipe to choose from, the quantity as typed, an optional scheduled day,
// responsible person and notes, and the raw materials the choice needs
// against the stock on hand. The preview is read again as the choice or the
// quantity changes (an empty or unreadable quantity previews one); of the
// previews started so, the newest wins. Create checks the choice and the
// quantity, then stores a draft.
//
// With an order it holds the stored order as read (its fields read-only),
// the stock of each of its components and the steps that move it on:
// confirm, start, produce and cancel. A step runs only while no other does
// (busy). Every read and write runs off the UI thread.
//
// Threads: the UI thread only.
class ManufacturingOrderFormState : public DocumentScreenState {
    Q_OBJECT
public:
    enum class QuantityProblem { none, missing, invalid };
    // What stops a creation before anything is stored.
    struct Check {
        bool productMissing = false;
        QuantityProblem quantity = QuantityProblem::none;
        bool ok() const { return !productMissing && quantity == QuantityProblem::none; }
    };
    // What Create stores.
    struct Creation {
        long long bomId = 0;
        long long productId = 0;
        std::optional<long long> variantId;
        double quantity = 0.0;
        std::optional<QDateTime> scheduled;  // the day's start
        std::optional<QString> responsible;  // as typed; none when empty
        std::optional<QString> notes;
    };
    // The buttons the bar shows.
    struct Buttons {
        bool create = false;
        bool confirm = false;
        bool start = false;
        bool produce = false;
        bool cancel = false;
        bool discard = false;
    };
    // One component line of the stored order against its stock.
    struct Component {
        ManufacturingOrderLine line;
        double available = 0.0;  // nothing when its row is gone
        bool consumed = false;
        bool sufficient = false;
    };
    // The days the scheduled date's calendar offers, and the one it opens on.
    struct DayRange {
        QDate selected;
        QDate first;
        QDate last;
    };
    // The steps on a stored order.
    enum class Step { confirm, start, produce, cancel };

    ManufacturingOrderFormState(ManufacturingService& manufacturing, std::optional<long long> orderId,
                                QObject* parent = nullptr);

    bool isStored() const { return order_.has_value(); }
    const std::optional<ManufacturingOrder>& order() const { return order_; }
    const std::vector<Json>& productsWithBoms() const { return productsWithBoms_; }
    // The choice's text: its product, and its variant when it makes one.
    static QString choiceText(const Json& entry);
    // The entry chosen, -1 when none.
    int chosenIndex() const { return chosen_; }
    const QString& quantityText() const { return quantity_; }
    const std::optional<QDate>& scheduledDate() const { return scheduledDate_; }
    const QString& responsible() const { return responsible_; }
    const QString& notes() const { return notes_; }
    const ManufacturingService::Preview& preview() const { return preview_; }
    // The raw materials show while creating, once a preview has rows.
    bool showsPreview() const { return !order_ && !preview_.rows.empty(); }
    std::vector<Component> components() const;
    Buttons buttons() const;
    DayRange dayRange() const;

    Check check() const;
    // What Create would store; none while the check fails.
    std::optional<Creation> creation() const;

    // Reads the products with a recipe and the stored order with its stock.
    // The choice made before stays chosen when its recipe is still offered.
    void load(Ended ended);
    void choose(int index);
    void setQuantityText(const QString& text);
    // Ignored for a stored order.
    void selectScheduledDate(const std::optional<QDate>& day);
    void setResponsible(const QString& text) { responsible_ = text; }
    void setNotes(const QString& text) { notes_ = text; }

    // Reads the preview again and tells ended with it (busy meanwhile); ended
    // is not told when nothing is chosen or a newer preview took its place.
    void checkAvailability(Ended ended);
    // Reads the stock of the stored order's components again.
    void refreshComponents(Ended ended);
    // Stores the creation as a draft.
    void create(Ended ended);
    void act(Step step, Ended ended);

Q_SIGNALS:
    // The preview changed (or was cleared).
    void previewChanged();
    // The stock of the components was read again.
    void componentsChanged();
    void scheduledDateChanged();

private:
    struct Loaded;

    void apply(Loaded loaded);
    void loadPreview(bool report, Ended ended);
    // Runs one write of the service: busy until it ends.
    template <typename Write>
    void write(Write write, Ended ended);

    ManufacturingService& manufacturing_;
    std::optional<long long> orderId_;
    std::optional<ManufacturingOrder> order_;
    std::vector<Json> productsWithBoms_;
    int chosen_ = -1;
    QString quantity_ = QStringLiteral("1");
    std::optional<QDate> scheduledDate_;
    QString responsible_;
    QString notes_;
    ManufacturingService::Preview preview_;
    std::vector<std::optional<double>> availability_;
    int previewSerial_ = 0;
};
