#pragma once

#include "core/common/json.h"
#include "core/till/vaxel_pos_screen_state.h"

#include <QObject>
#include <memory>
#include <optional>

class TillCart;
class UomConversionService;
class VaxelPOSScreen;

// How products reach the cart of a selling screen and how its lines are
// edited: the add with its rules in their order (the manager override of a
// product that branch stock marks as sold out, the timed-item dialog, a unit
// chosen by its barcode, the variant picker, the unit picker), the numpad's
// keys, a tap on a line, its plus, minus and remove keys and its unit chip.
// It puts itself into the screen's add-to-cart point and hooks; the logic
// is TillCart's, the dialogs are its own.
//
// Threads: the UI thread.
class TillCartActions : public QObject {
    Q_OBJECT

public:
    // Attached to the screen, which owns it; the units are read from the
    // screen's store unless a unit service is given.
    explicit TillCartActions(VaxelPOSScreen& screen, UomConversionService* uoms = nullptr);
    ~TillCartActions() override;

    // Attaches one to every selling screen made from now on, until the
    // screen's setups are cleared.
    static void attachToEveryScreen();

    TillCart& cart() { return *cart_; }

    // The add of a product of the till catalogue, with a chosen unit, a
    // weighed quantity or the scale mark.
    void addToCart(const TillProduct& product, const VaxelPOSScreenState::AddOptions& options);
    // The same for a product entry (a product map of the catalogue).
    void addEntry(Json entry, std::optional<double> quantity, bool fromScale, std::optional<long long> odooId);

    // The unit chip of the line at index.
    void changeLineUnit(int index);

private:
    void handleClockTimeProduct(const Json& entry);
    void showVariantSelectionDialog(const Json& entry);
    void showUomSelectionDialog(const Json& entry);

    VaxelPOSScreen& screen_;
    std::unique_ptr<UomConversionService> ownUoms_;
    UomConversionService& uoms_;
    TillCart* cart_;
};
