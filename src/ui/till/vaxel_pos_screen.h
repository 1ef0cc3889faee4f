#pragma once

#include "core/till/vaxel_pos_screen_state.h"
#include "ui/shell/frame_services.h"
#include "ui/till/till_hooks.h"

#include <QWidget>
#include <functional>
#include <memory>

class CartPanel;
class ImageStorageService;
class PosHeader;
class ProductImageCache;
class ProductPanel;

// The till: the screen a cashier sells from. It finds the open shift itself
// and shows its draft orders as tabs, the cart panel (30 parts of the width)
// and the product panel (70 parts) under the header. All its state and logic
// live in VaxelPOSScreenState; the screen draws that state after every
// change and hands the controls' actions to it or to its hooks.
//
// Without the right pos_access the screen is only the back-office frame
// "Access Denied", and its state does nothing.
//
// Features of the till built elsewhere attach to every screen through a
// setup (addSetup), which runs when a screen is made and may put its own
// actions into hooks(), its own customer area and cart lines into
// cartPanel() (setCustomerArea, setCartLinesView), and read and change
// state() (setAddToCart, setScaleBarcodeParser). The hooks' defaults: the pay
// button, "Customer", the numpad's keys, "Close" and the keys pressed do
// nothing; the delivery switch turns the shown flag; the numpad's mode keys
// set the mode; the actions menu is empty; a tap on a cart line selects it.
class VaxelPOSScreen : public QWidget {
    Q_OBJECT

public:
    using Setup = std::function<void(VaxelPOSScreen& screen)>;

    // The product pictures come from images; the back-office pages the
    // screen and its setups open are framed over frame.
    VaxelPOSScreen(VaxelPOSScreenState::Services services, FrameServices frame, ImageStorageService& images,
                   QWidget* parent = nullptr);
    ~VaxelPOSScreen() override;

    // Runs for every screen made from now on, in the order added.
    static void addSetup(Setup setup);
    static void clearSetups();

    VaxelPOSScreenState& state() { return *state_; }
    TillHooks& hooks() { return hooks_; }
    const FrameServices& frame() const { return frame_; }
    bool accessDenied() const { return denied_ != nullptr; }
    PosHeader* header() const { return header_; }
    CartPanel* cartPanel() const { return cart_; }
    ProductPanel* productPanel() const { return products_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void buildDenied();
    void installDefaults();
    void redraw();
    void showMessage(const QString& text, VaxelPOSScreenState::MessageKind kind, int durationMs);
    void focusSearch();
    void openProductTemplates();

    FrameServices frame_;
    ImageStorageService& pictures_;
    std::unique_ptr<VaxelPOSScreenState> state_;
    TillHooks hooks_;
    ProductImageCache* images_ = nullptr;
    QWidget* denied_ = nullptr;
    QWidget* body_ = nullptr;
    PosHeader* header_ = nullptr;
    CartPanel* cart_ = nullptr;
    ProductPanel* products_ = nullptr;
};
