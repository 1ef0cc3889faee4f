/*
 * Builds the banners and action buttons that lead from a variant to its related screens, and opens
 * those screens. A click handler gathers what the target needs from the shared edit state and
 * hands the finished screen to pushPage(), which puts it on the host's navigator. Only
 * replenishment prepares its data on a worker first. buildBanners() has to run before
 * showBanners(), and buildButtonRow() before retranslate() or showOffered(), since these use the
 * widgets built there.
 */
#include "ui/catalog/product_variant_links.h"

#include "core/catalog/product_variant_edit_state.h"
#include "core/catalog/replenishment_draft.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/purchasing/purchase_order_service.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_action_row.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QPushButton>
#include <QTimer>

namespace {

using L = AppLocalizations;

// Used for the two refusals, a missing barcode and a missing variant id. The replenishment failure
// message is shown without it and keeps the snack bar's default.
constexpr int kLinkMessageMs = 4000;
const QColor kVariantsPurple(0xFF9C27B0);

// A tappable line with a tinted background: an icon, an underlined text and a trailing arrow.
QPushButton* variantBanner(QWidget* parent, const char* objectName, const char* icon, const QColor& color)
{
    auto* banner = new QPushButton(parent);
    banner->setObjectName(QString::fromLatin1(objectName));
    banner->setCursor(Qt::PointingHandCursor);
    banner->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 18, color));
    // One base colour gives all three shades: a 10% tint behind the text, the full colour for the
    // text and 35% for the border.
    banner->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 6px; padding: 8px 12px; text-align: left;"
                                         " text-decoration: underline; }")
                              .arg(CatalogLook::css(color, 0.10), color.name(), CatalogLook::css(color, 0.35)));
    // Hidden until showBanners() finds a loaded template, because the text needs the template's
    // name.
    banner->hide();
    return banner;
}

}  // namespace

// The state is kept by reference and has to outlive this object. host becomes the QObject parent,
// so deleting it deletes this object too.
ProductVariantLinks::ProductVariantLinks(const ProductVariantEditState& state,
                                         ProductVariantListScreen::Services services,
                                         std::function<std::vector<Json>()> suppliers,
                                         std::function<QString()> productName, QWidget* host)
    : QObject(host),
      state_(state),
      services_(std::move(services)),
      suppliers_(std::move(suppliers)),
      productName_(std::move(productName)),
      host_(host)
{}

// Reaches the button row only. The banner texts are put together in showBanners(), which has to
// run again after a language change.
void ProductVariantLinks::retranslate() { buttonRow_->retranslate(); }

QWidget* ProductVariantLinks::buildBanners(QWidget* parent)
{
    auto* host = new QWidget(parent);
    productBanner_ = variantBanner(host, "productBanner", "inventory_2", CatalogLook::kBlue);
    variantsBanner_ = variantBanner(host, "variantsBanner", "list", kVariantsPurple);
    using namespace LayoutBuilder;
    Column{productBanner_, variantsBanner_}.margins(16, 8, 16, 0).spacing(6).attachTo(host);
    connect(productBanner_, &QPushButton::clicked, this, &ProductVariantLinks::navigateToParentTemplate);
    connect(variantsBanner_, &QPushButton::clicked, this, &ProductVariantLinks::openVariantList);
    return host;
}

QWidget* ProductVariantLinks::buildButtonRow(QWidget* parent)
{
    buttonRow_ = new ProductActionRow(parent);
    buttonRow_->setObjectName(QStringLiteral("variantButtonRow"));
    // Light grey under the white action bar.
    buttonRow_->widget()->setObjectName(QStringLiteral("variantButtonRowHost"));
    // The id selector keeps the tint on this one widget; a bare background rule would cascade to
    // the buttons inside it.
    buttonRow_->widget()->setStyleSheet(QStringLiteral("QWidget#variantButtonRowHost { background: %1; }")
                                            .arg(CatalogLook::css(CatalogLook::kGrey, 0.12)));
    const ProductActionRow::ProductButtons& buttons = buttonRow_->addProductButtons();
    connect(buttons.updateQuantity, &QPushButton::clicked, this, &ProductVariantLinks::navigateToStockAdjustment);
    connect(buttons.replenish, &QPushButton::clicked, this, &ProductVariantLinks::replenishVariant);
    connect(buttons.printLabels, &QPushButton::clicked, this, &ProductVariantLinks::printLabels);
    connect(buttons.addIngredient, &QPushButton::clicked, this, &ProductVariantLinks::navigateToRecipes);
    return buttonRow_;
}

void ProductVariantLinks::showOffered() { buttonRow_->showOffered(); }

void ProductVariantLinks::showBanners()
{
    // Both banners depend on the same template, so they appear and vanish together.
    productBanner_->setVisible(state_.parentTemplate().has_value());
    variantsBanner_->setVisible(state_.parentTemplate().has_value());
    // Without a template the hidden banners keep whatever text they had.
    if (!state_.parentTemplate()) return;
    // The small arrow points forward in the reading direction.
    const QString arrow = host_->layoutDirection() == Qt::RightToLeft ? QStringLiteral("  ←") : QStringLiteral("  →");
    productBanner_->setText(L::in(host_).variantEditProductBanner(state_.parentTemplate()->name) + arrow);
    variantsBanner_->setText(L::in(host_).variantEditVariantsBanner(state_.parentTemplate()->name) + arrow);
}

// Takes over the screen: it is either pushed or deleted here. pageClosed() waits for a zero timer
// because destroyed is emitted from inside the page's destructor, and with this object as the
// timer's context the signal is dropped if this object dies first.
void ProductVariantLinks::pushPage(QWidget* screen, MenuItem::TitleBuilder title, bool framed)
{
    Navigator* navigator = Navigator::of(host_);
    if (!navigator || !screen) {
        // No page has taken the screen over yet, so it has to be deleted here; for a null screen
        // the delete does nothing.
        delete screen;
        return;
    }
    // With a frame, the scaffold is the page whose end is watched below, not the screen inside it.
    QWidget* page =
        framed ? new OdooScaffold(
                     std::move(title),
                     OdooScaffold::applicationOf(host_, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)),
                     screen, services_.form.frame())
               : screen;
    // What the page changed shows once it has gone, while this screen is
    // shown again (not when the whole navigator goes, with the services).
    connect(page, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { Q_EMIT pageClosed(); }); });
    navigator->push(page);
}

// Builds the request that the registered screens share. Values are read at the moment of opening,
// so a call made after a background task sees the state as it is by then.
void ProductVariantLinks::openProductScreen(const char* name, MenuItem::TitleBuilder title,
                                            std::optional<Json> draftBill, Json initialLine, bool framed)
{
    const ProductScreens::Builder builder = ProductScreens::builderFor(QString::fromLatin1(name));
    // A name with no registered builder opens nothing and shows no message.
    if (!builder) return;
    ProductScreens::Request request;
    // Empty while the template has not loaded; the template id below comes from the variant and
    // does not depend on that.
    request.product = state_.parentTemplate();
    request.templateId = state_.variant().productTmplId;
    // Asks the form for the name, so an edit that is not yet saved is carried along.
    request.productName = productName_();
    request.draftBill = std::move(draftBill);
    request.initialLine = std::move(initialLine);
    request.variantId = state_.variant().id;
    request.variant = state_.variant();
    pushPage(builder(request), std::move(title), framed);
}

void ProductVariantLinks::navigateToParentTemplate()
{
    if (!state_.parentTemplate()) return;
    // The title keeps its own copy of the name, because the builder can be called after the state
    // has changed. It is a record's name and needs no translation.
    pushPage(new ProductTemplateFormScreen(*state_.parentTemplate(), services_.form),
             [name = state_.parentTemplate()->name](const QObject*) { return name; });
}

void ProductVariantLinks::openVariantList()
{
    if (!state_.parentTemplate()) return;
    // Passing the template id makes the list screen start flat, with this template's variants
    // only.
    pushPage(
        new ProductVariantListScreen(state_.variant().productTmplId, services_),
        [name = state_.parentTemplate()->name](const QObject* at) { return L::in(at).variantEditListTitle(name); });
}

void ProductVariantLinks::navigateToStockAdjustment()
{
    openProductScreen(ProductScreens::kStockAdjustment,
                      [](const QObject* c) { return L::in(c).menuStockAdjustment(); });
}

void ProductVariantLinks::navigateToRecipes()
{
    openProductScreen(ProductScreens::kRecipes, [](const QObject* c) { return L::in(c).menuRecipes(); });
}

void ProductVariantLinks::printLabels()
{
    // An unset barcode and an empty one are both refused, since a label needs something to print
    // as its code.
    if (!state_.variant().barcode || state_.variant().barcode->isEmpty()) {
        SnackBar::showColored(host_, L::in(host_).productMustHaveBarcodeToPrintLabels(), CatalogLook::kOrange,
                              kLinkMessageMs);
        return;
    }
    // Pushed without a frame, so the title builder is left empty and is not used.
    openProductScreen(ProductScreens::kLabelPreview, {}, std::nullopt, Json(), false);
}

void ProductVariantLinks::replenishVariant()
{
    // The past bills are looked up by variant id, so a variant without one stops here.
    if (!state_.variant().id) {
        SnackBar::showColored(host_, L::in(host_).variantEditNoIdToReplenish(), CatalogLook::kRed, kLinkMessageMs);
        return;
    }
    // The variant as opened; the bills and suppliers are read off the UI thread.
    AsyncRun::run(
        this,
        [variant = state_.variant(), store = &services_.form.store, suppliers = suppliers_] {
            // Runs on the worker with copies of the variant and the supplier function; the store
            // is only pointed to and has to live until the task ends.
            const std::vector<Json> bills =
                PurchaseOrderService::replenishmentBills(*store, variant.productTmplId, variant.id);
            // With no supplier function the draft is prepared from an empty list. The bill's name
            // is derived from the largest id now in the purchase order table.
            return ReplenishmentDraft::prepare(
                variant, bills, suppliers ? suppliers() : std::vector<Json>{},
                PurchaseOrderService::billName(RecordIds::after(store->largestId(PurchaseOrderService::kTable))),
                Time::nowLocalIso());
        },
        [this](ReplenishmentDraft draft) {
            // Back on the screen's side: the draft comes from the variant copied at the click,
            // while the rest of the request is read now.
            openProductScreen(
                ProductScreens::kVendorBill, [](const QObject* c) { return L::in(c).menuPurchaseOrders(); },
                std::move(draft.bill), std::move(draft.line));
        },
        [this](const QString& message) {
            Log::error(QStringLiteral("Error replenishing variant: ") + PosError::displayOfMessage(message));
            SnackBar::showColored(host_, L::in(host_).variantEditReplenishFailed(message), CatalogLook::kRed);
        });
}
