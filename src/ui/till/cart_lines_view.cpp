/*
 * Keeps a list widget in step with the current order: refresh() reads the cart, the selected line
 * and the pending input from the state, and builds a text key per row that decides whether its
 * tile can stay. A tile's signals go out through the hooks with the row's index, and the state's
 * changed signal brings the result back into refresh(). Setup goes the other way round:
 * registerSetup() hands install() to the screen class, and install() gives a new view to the cart
 * panel.
 */
#include "ui/till/cart_lines_view.h"

#include "core/l10n/app_localizations.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "ui/till/cart_line_tile.h"
#include "ui/till/cart_panel.h"
#include "ui/till/till_hooks.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QEvent>

namespace {

// The numpad's mode as the pending-input chip of the selected line names it.
QString modeLabel(const QObject* context, const QString& mode)
{
    if (mode == QLatin1String("price")) return AppLocalizations::in(context).priceSymbol();
    if (mode == QLatin1String("discount")) return QStringLiteral("%");
    return AppLocalizations::in(context).qtyAbbr();
}

// What a tile shows, as one text: a tile whose key is unchanged stays.
QString keyOf(const PosOrderLine& line, const CartLineTile::Look& look)
{
    // The separator keeps neighbouring fields apart: quantity 1 with price 23 and quantity 12 with
    // price 3 would otherwise both read "123". A field newly shown by the tile has to be added
    // here, or its changes won't redraw the tile.
    return QStringList{line.productName,
                       QString::number(line.qty),
                       QString::number(line.priceUnit),
                       QString::number(line.priceSubtotalIncl),
                       line.uomName.value_or(QString()),
                       QString::number(line.discount),
                       line.discountType,
                       look.currency,
                       QString::number(look.selected),
                       look.pendingChip}
        .join(QChar(0x1F));
}

}  // namespace

CartLinesView::CartLinesView(VaxelPOSScreenState& state, TillHooks& hooks, QWidget* parent)
    : QListWidget(parent),
      state_(state),
      hooks_(hooks)
{
    setObjectName(QStringLiteral("cartLinesView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSpacing(2);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&state_, &VaxelPOSScreenState::changed, this, &CartLinesView::refresh);
    // The signal reports later changes only, so the present cart is drawn here.
    refresh();
}

void CartLinesView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Tiles carry translated texts that the key doesn't cover. keyOf() always contains
        // separators, so it never equals an empty key and every tile is built again.
        for (int i = 0; i < count(); ++i) item(i)->setData(Qt::UserRole, QString());
        refresh();
    }
    QListWidget::changeEvent(event);
}

void CartLinesView::refresh()
{
    // Surplus rows go from the end, so a remaining row keeps its index and the index captured by
    // its tile's connections stays right.
    const auto cart = state_.currentCart();
    while (count() > static_cast<int>(cart.size())) delete takeItem(count() - 1);
    const auto selected = state_.selectedLineIndex();
    for (std::size_t i = 0; i < cart.size(); ++i) {
        const int index = static_cast<int>(i);
        CartLineTile::Look look;
        look.currency = state_.currencySymbol();
        look.selected = selected && *selected == index;
        if (look.selected && !state_.pendingInput().isEmpty())
            look.pendingChip = modeLabel(this, state_.inputMode()) + QStringLiteral(": ") + state_.pendingInput();
        const QString key = keyOf(cart[i], look);
        if (index >= count()) addItem(QString());
        QListWidgetItem* row = item(index);
        // A row just added has no tile yet and falls through to be given one.
        if (row->data(Qt::UserRole).toString() == key && itemWidget(row)) continue;
        row->setData(Qt::UserRole, key);
        auto* tile = new CartLineTile(cart[i], look);
        // The hook runs first, while the pending input is still there; only then is the input
        // dropped.
        connect(tile, &CartLineTile::tapped, this, [this, index] {
            if (hooks_.lineTapped) hooks_.lineTapped(index);
            if (!state_.pendingInput().isEmpty()) state_.setPendingInput(QString());
        });
        connect(tile, &CartLineTile::unitChipTapped, this, [this, index] {
            if (hooks_.changeLineUnit) hooks_.changeLineUnit(index);
        });
        connect(tile, &CartLineTile::removeTapped, this, [this, index] {
            if (hooks_.removeLine) hooks_.removeLine(index);
        });
        connect(tile, &CartLineTile::stepTapped, this, [this, index](double step) {
            if (hooks_.lineStep) hooks_.lineStep(index, step);
        });
        // The row has to be given the tile's height, as the item's own text is empty.
        row->setSizeHint(QSize(0, tile->sizeHint().height() + 4));
        setItemWidget(row, tile);
    }
}

void CartLinesView::install(VaxelPOSScreen& screen)
{
    if (CartPanel* panel = screen.cartPanel())
        panel->setCartLinesView(new CartLinesView(screen.state(), screen.hooks()));
}

void CartLinesView::registerSetup() { VaxelPOSScreen::addSetup(&CartLinesView::install); }
