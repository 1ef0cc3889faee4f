/*
 * Backs a screen that either creates a manufacturing order or works on an existing one; an order
 * arriving through load() and apply() switches it from the first to the second. While creating, a
 * chosen product or a changed quantity starts a component preview, and creation() turns the
 * checked fields into arguments for the service. Once order_ is set, the preview and creation
 * paths give up early and act() moves the order through its steps instead. The background work
 * captures the service pointer and copies of values, never this object, so the fields are touched
 * only outside it.
 */
#include "core/manufacturing/manufacturing_order_form_state.h"

#include "core/catalog/form_numbers.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"

#include <utility>

// What one load read off the UI thread.
struct ManufacturingOrderFormState::Loaded {
    std::vector<Json> productsWithBoms;
    std::optional<ManufacturingOrder> order;
    // In the order of the order's lines, since components() pairs the two by index; empty when no
    // order was read.
    std::vector<std::optional<double>> availability;
};

ManufacturingOrderFormState::ManufacturingOrderFormState(ManufacturingService& manufacturing,
                                                         std::optional<long long> orderId, QObject* parent)
    : DocumentScreenState(parent),
      manufacturing_(manufacturing),
      orderId_(orderId)
{}

QString ManufacturingOrderFormState::choiceText(const Json& entry)
{
    const QString product = JsonFields::textOr(entry, "product_name", QString());
    const std::optional<QString> variant = JsonFields::optionalText(entry, "variant_name");
    return variant ? product + QStringLiteral(" — ") + *variant : product;
}

std::vector<ManufacturingOrderFormState::Component> ManufacturingOrderFormState::components() const
{
    std::vector<Component> shown;
    if (!order_) return shown;
    for (std::size_t i = 0; i < order_->lines.size(); ++i) {
        Component c;
        c.line = order_->lines[i];
        // A missing entry and an entry without a figure both count as 0, so a line that needs 3 is
        // shown as insufficient, while one that needs 0 is still sufficient.
        c.available = i < availability_.size() ? availability_[i].value_or(0.0) : 0.0;
        c.consumed = c.line.isConsumed();
        c.sufficient = c.available >= c.line.quantityRequired;
        shown.push_back(std::move(c));
    }
    return shown;
}

ManufacturingOrderFormState::Buttons ManufacturingOrderFormState::buttons() const
{
    const bool creating = !order_;
    const bool finished =
        order_ && (order_->hasStatus(ManufacturingOrder::kDone) || order_->hasStatus(ManufacturingOrder::kCancelled));
    Buttons shown;
    shown.create = creating;
    shown.confirm = order_ && order_->hasStatus(ManufacturingOrder::kDraft);
    shown.start = order_ && order_->hasStatus(ManufacturingOrder::kConfirmed);
    shown.produce = order_ && order_->hasStatus(ManufacturingOrder::kInProgress);
    // Cancel is offered for whatever is not finished, so an order whose status matches none of the
    // constants can be cancelled but not moved on.
    shown.cancel = !creating && !finished;
    shown.discard = creating || finished;
    return shown;
}

ManufacturingOrderFormState::DayRange ManufacturingOrderFormState::dayRange() const
{
    const QDate today = Clock::now().date();
    // A scheduled day already past is replaced by today, so the first value never lies before the
    // second: with today the 10th, the 3rd becomes the 10th and the 20th stays.
    return {scheduledDate_ && *scheduledDate_ >= today ? *scheduledDate_ : today, today, today.addDays(365)};
}

ManufacturingOrderFormState::Check ManufacturingOrderFormState::check() const
{
    Check check;
    check.productMissing = chosen_ < 0 || static_cast<std::size_t>(chosen_) >= productsWithBoms_.size();
    const std::optional<double> quantity = FormNumbers::parse(quantity_);
    // An empty field is singled out first to get its own message; zero, "-2" and text that is no
    // number share the other one.
    if (quantity_.isEmpty())
        check.quantity = QuantityProblem::missing;
    else if (!quantity || *quantity <= 0)
        check.quantity = QuantityProblem::invalid;
    return check;
}

std::optional<ManufacturingOrderFormState::Creation> ManufacturingOrderFormState::creation() const
{
    // The list index and the parsed quantity used below rely on this check having passed.
    if (order_ || !check().ok()) return std::nullopt;
    const Json& entry = productsWithBoms_[static_cast<std::size_t>(chosen_)];
    const auto unlessEmpty = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    Creation c;
    c.bomId = JsonFields::integerOr(entry, "bom_id", 0);
    c.productId = JsonFields::integerOr(entry, "product_id", 0);
    c.variantId = JsonFields::optionalWholeNumber(entry, "product_variant_id");
    c.quantity = *FormNumbers::parse(quantity_);
    // The day becomes midnight local time at its start; apply() takes only the date back out.
    if (scheduledDate_) c.scheduled = QDateTime(*scheduledDate_, QTime(0, 0));
    c.responsible = unlessEmpty(responsible_);
    c.notes = unlessEmpty(notes_);
    return c;
}

void ManufacturingOrderFormState::load(Ended ended)
{
    ManufacturingService* manufacturing = &manufacturing_;
    const std::optional<long long> orderId = orderId_;
    readLatest(
        [manufacturing, orderId] {
            Loaded loaded;
            loaded.productsWithBoms = manufacturing->getProductsWithBOMs();
            if (orderId) loaded.order = manufacturing->getManufacturingOrderById(*orderId);
            // Needs the lines of the order just read, so it comes last. An id that finds no order
            // leaves both empty, and the form stays in its creating state.
            if (loaded.order) loaded.availability = manufacturing->componentAvailability(loaded.order->lines);
            return loaded;
        },
        [this](Loaded read) { apply(std::move(read)); }, std::move(ended));
}

void ManufacturingOrderFormState::apply(Loaded loaded)
{
    // The choice is an index into the list about to be replaced, so its bom_id is noted first and
    // looked up in the new list. If recipe 7 moves from index 2 to 4, chosen_ becomes 4; if it is
    // gone, chosen_ stays at -1.
    const std::optional<long long> chosenBom =
        chosen_ >= 0 ? JsonFields::optionalWholeNumber(productsWithBoms_[static_cast<std::size_t>(chosen_)], "bom_id")
                     : std::nullopt;
    productsWithBoms_ = std::move(loaded.productsWithBoms);
    chosen_ = -1;
    for (std::size_t i = 0; i < productsWithBoms_.size(); ++i)
        if (chosenBom && JsonFields::optionalWholeNumber(productsWithBoms_[i], "bom_id") == chosenBom)
            chosen_ = static_cast<int>(i);
    // Without an order, the quantity, day and notes typed so far are left alone, so a reload does
    // not wipe a form being filled in.
    if (!loaded.order) return;
    order_ = std::move(loaded.order);
    availability_ = std::move(loaded.availability);
    quantity_ = FormNumbers::text(order_->quantityToProduce);
    scheduledDate_ = order_->scheduledDate ? std::optional<QDate>(order_->scheduledDate->date()) : std::nullopt;
    responsible_ = order_->responsible.value_or(QString());
    notes_ = order_->notes.value_or(QString());
    preview_ = {};
}

void ManufacturingOrderFormState::choose(int index)
{
    chosen_ = index;
    // A preview started by a choice or by typing runs without the busy state, and its failure is
    // only logged.
    loadPreview(false, {});
}

void ManufacturingOrderFormState::setQuantityText(const QString& text)
{
    quantity_ = text;
    if (!order_ && chosen_ >= 0) loadPreview(false, {});
}

void ManufacturingOrderFormState::selectScheduledDate(const std::optional<QDate>& day)
{
    // The day of an existing order is not changed here, and no signal is sent for it.
    if (order_) return;
    scheduledDate_ = day;
    Q_EMIT scheduledDateChanged();
}

void ManufacturingOrderFormState::checkAvailability(Ended ended)
{
    // Unlike the previews started by typing, this one turns the busy state on and reports its
    // outcome, so it is not started over other work.
    if (isBusy()) return;
    loadPreview(true, std::move(ended));
}

void ManufacturingOrderFormState::loadPreview(bool report, Ended ended)
{
    // An answer is used only while its number is still the newest. Typing "1" and then "12" starts
    // two reads, and if the one for 1 ends last it is dropped. The number goes up before the early
    // return too, so clearing the choice also outdates a read still running.
    const int serial = ++previewSerial_;
    if (order_ || chosen_ < 0 || static_cast<std::size_t>(chosen_) >= productsWithBoms_.size()) {
        preview_ = {};
        Q_EMIT previewChanged();
        return;
    }
    const std::optional<long long> bomId =
        JsonFields::optionalWholeNumber(productsWithBoms_[static_cast<std::size_t>(chosen_)], "bom_id");
    // Text that is not a number previews the components for a quantity of 1.
    const double quantity = FormNumbers::parse(quantity_).value_or(1.0);
    ManufacturingService* manufacturing = &manufacturing_;
    if (report) setBusy(true);
    run(
        [manufacturing, bomId, quantity] {
            return bomId ? manufacturing->previewComponents(*bomId, quantity) : ManufacturingService::Preview{};
        },
        [this, serial, report, ended](ManufacturingService::Preview preview) {
            // Comes before the test of the number, because an outdated answer must still release
            // the busy state its own call turned on.
            if (report) setBusy(false);
            if (serial != previewSerial_) return;
            preview_ = std::move(preview);
            Q_EMIT previewChanged();
            if (report) tell(ended, Outcome::done());
        },
        [this, serial, report, ended](const QString& message) {
            if (report) setBusy(false);
            if (serial != previewSerial_) return;
            Log::warn(QStringLiteral("Error loading preview components: ") + message);
            // The old preview belongs to another choice or quantity, so it is cleared rather than
            // left standing after a failure.
            preview_ = {};
            Q_EMIT previewChanged();
            if (report) tell(ended, Outcome::failed(message));
        });
}

void ManufacturingOrderFormState::refreshComponents(Ended ended)
{
    if (isBusy() || !order_ || order_->lines.empty()) return;
    setBusy(true);
    ManufacturingService* manufacturing = &manufacturing_;
    // Copied so that the background work does not read order_ while it may be replaced.
    const std::vector<ManufacturingOrderLine> lines = order_->lines;
    run([manufacturing, lines] { return manufacturing->componentAvailability(lines); },
        [this, ended](std::vector<std::optional<double>> availability) {
            setBusy(false);
            availability_ = std::move(availability);
            Q_EMIT componentsChanged();
            tell(ended, Outcome::done());
        },
        [this, ended](const QString& message) {
            setBusy(false);
            // The figures from the last successful read stay in place, unlike the preview, which
            // is emptied on failure.
            Log::warn(QStringLiteral("Error loading component availability: ") + message);
            tell(ended, Outcome::failed(message));
        });
}

// The template can live in this source file because create() and act() use it here. Inside the
// body, write means the parameter, not this method.
template <typename Write>
void ManufacturingOrderFormState::write(Write write, Ended ended)
{
    if (isBusy()) return;
    ManufacturingService* manufacturing = &manufacturing_;
    runBusy([manufacturing, write] { write(*manufacturing); }, std::move(ended));
}

void ManufacturingOrderFormState::create(Ended ended)
{
    const std::optional<Creation> c = creation();
    if (!c) return;
    write(
        [c = *c](ManufacturingService& m) {
            // Works on the captured copy, so edits made in the form during the write do not reach
            // the new order.
            m.createManufacturingOrder(c.bomId, c.productId, c.variantId, c.quantity, c.scheduled, c.responsible,
                                       c.notes);
        },
        std::move(ended));
}

void ManufacturingOrderFormState::act(Step step, Ended ended)
{
    if (!order_ || !order_->id) return;
    // The step is not compared with the order's status here; buttons() is what limits the steps
    // offered. This method leaves order_ as it was, and a new status arrives with a later load().
    const long long id = *order_->id;
    write(
        [step, id](ManufacturingService& m) {
            switch (step) {
                case Step::confirm:
                    m.confirmManufacturingOrder(id);
                    break;
                case Step::start:
                    m.startProduction(id);
                    break;
                case Step::produce:
                    m.completeManufacturingOrder(id);
                    break;
                case Step::cancel:
                    m.cancelManufacturingOrder(id);
                    break;
            }
        },
        std::move(ended));
}
