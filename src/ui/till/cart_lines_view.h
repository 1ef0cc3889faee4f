#pragma once

#include <QListWidget>

class VaxelPOSScreen;
class VaxelPOSScreenState;
struct TillHooks;

// The cart's lines as tiles (CartLineTile), one per line of the current
// order, drawn again from the state after every change; a tile is made
// again only when what it shows changed. Its keys call the screen's hooks.
class CartLinesView : public QListWidget {
    Q_OBJECT
public:
    CartLinesView(VaxelPOSScreenState& state, TillHooks& hooks, QWidget* parent = nullptr);

    void refresh();

    // Puts a view in the cart panel of the screen, in place of its plain list.
    static void install(VaxelPOSScreen& screen);
    // Installs one on every selling screen made from now on.
    static void registerSetup();

protected:
    void changeEvent(QEvent* event) override;

private:
    VaxelPOSScreenState& state_;
    TillHooks& hooks_;
};
