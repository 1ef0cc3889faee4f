/*
 * Puts a link to the product list and a row of action buttons under the product form. Most actions
 * first ask refuseUnsaved() whether the product is stored, then go through openProductScreen(),
 * which looks up the registered screen, fills its request from the form's state and pushes it.
 * Nothing comes back from those screens directly: where the form has to read again, a signal is
 * emitted once the page is destroyed. Replenishing takes one more step, as its draft is prepared
 * on a worker before the screen opens.
 */
#include "ui/catalog/product_template_actions.h"

#include "core/catalog/product_template_form_state.h"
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
#include "ui/catalog/product_template_list_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QPushButton>

namespace {

using L = AppLocalizations;

}  // namespace

ProductTemplateActions::ProductTemplateActions(const ProductTemplateFormState& state,
                                               ProductTemplateFormScreen::Services services,
                                               std::function<std::vector<Json>()> suppliers, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(services),
      suppliers_(std::move(suppliers))
{
    using namespace LayoutBuilder;
    // Both rows must exist before retranslate() or showState() runs, as these use the labels and
    // buttons without a check. The link row has no texts until retranslate() is called.
    Column{buildLinkRow(), buildActionRow()}.noMargins().spacing(0).attachTo(this);
}

void ProductTemplateActions::retranslate()
{
    linkLabel_->setText(L::in(this).variants() + QStringLiteral(": "));
    // The small arrow points forward in the reading direction.
    viewAll_->setText(L::in(this).viewAllProducts() +
                      (layoutDirection() == Qt::RightToLeft ? QStringLiteral(" ←") : QStringLiteral(" →")));
    // The row's own texts come first, then showState(), which writes the variants button's caption
    // because that also depends on the count.
    actionRow_->retranslate();
    showState();
}

QWidget* ProductTemplateActions::buildLinkRow()
{
    auto* row = new QWidget(this);
    auto* icon = new QLabel(row);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("list"), 18, CatalogLook::kGrey));
    linkLabel_ = new QLabel(row);
    // Keeps a translated text from being read as markup.
    linkLabel_->setTextFormat(Qt::PlainText);
    viewAll_ = new QPushButton(row);
    viewAll_->setObjectName(QStringLiteral("viewAllProductsLink"));
    viewAll_->setFlat(true);
    viewAll_->setCursor(Qt::PointingHandCursor);
    viewAll_->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none;"
                                           " background: transparent; padding: 0px; }")
                                .arg(CatalogLook::kBlue.name()));
    using namespace LayoutBuilder;
    Row{icon, linkLabel_, viewAll_, Stretch{1}}.margins(24, 8, 24, 0).spacing(4).attachTo(row);
    connect(viewAll_, &QPushButton::clicked, this, &ProductTemplateActions::openProductTemplates);
    return row;
}

QWidget* ProductTemplateActions::buildActionRow()
{
    actionRow_ = new ProductActionRow(this);
    const ProductActionRow::ProductButtons& buttons = actionRow_->addProductButtons();
    connect(buttons.updateQuantity, &QPushButton::clicked, this, &ProductTemplateActions::updateQuantity);
    connect(buttons.replenish, &QPushButton::clicked, this, &ProductTemplateActions::replenishProduct);
    connect(buttons.printLabels, &QPushButton::clicked, this, &ProductTemplateActions::printLabels);
    connect(buttons.addIngredient, &QPushButton::clicked, this, &ProductTemplateActions::navigateToRecipes);
    // This button is kept in a member, unlike the four above, because its caption changes with the
    // number of variants.
    variants_ = actionRow_->add("variantsButton", "list", ProductScreens::kVariantList);
    connect(variants_, &QPushButton::clicked, this, &ProductTemplateActions::openVariants);
    return actionRow_;
}

// To be called again when the variants in the state change; with three of them the caption is the
// translated word followed by " 3".
void ProductTemplateActions::showState()
{
    actionRow_->showOffered();
    variants_->setText(L::in(this).variants() + QLatin1Char(' ') + QString::number(state_.variants().size()));
}

// Returns true when the action must stop, having told the user why, so callers return on true.
// Only the presence of an id is tested, not its value.
bool ProductTemplateActions::refuseUnsaved(const QString& message)
{
    if (state_.savedId()) return false;
    SnackBar::showMessage(this, message);
    return true;
}

// Opens a registered screen over the form. With framed the screen is put into a scaffold with the
// given title; without it the screen itself is the page and the title goes unused. afterClose runs
// when the page is destroyed, however it was closed.
void ProductTemplateActions::openProductScreen(const char* name, MenuItem::TitleBuilder title,
                                               std::function<void()> afterClose, bool framed,
                                               std::optional<Json> draftBill, Json initialLine)
{
    const ProductScreens::Builder builder = ProductScreens::builderFor(QString::fromLatin1(name));
    Navigator* navigator = Navigator::of(this);
    // A screen that is not registered, or a widget outside a navigator, makes the action do
    // nothing, without a message.
    if (!builder || !navigator) return;
    // The template is the one the form was given, while the name is the one in the fields now, so
    // the two can differ during editing. The values follow the order of the members of Request;
    // the last two, for a single variant, stay empty here.
    ProductScreens::Request request{state_.given(),       state_.savedId(),       state_.fields().name,
                                    std::move(draftBill), std::move(initialLine), std::nullopt,
                                    std::nullopt};
    QWidget* screen = builder(request);
    if (!screen) return;
    QWidget* page = framed ? new OdooScaffold(std::move(title),
                                              OdooScaffold::applicationOf(
                                                  this, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)),
                                              screen, services_.frame())
                           : screen;
    // The screens store their own data; the form reads again once they have gone.
    if (afterClose) connect(page, &QObject::destroyed, this, std::move(afterClose));
    navigator->push(page);
}

void ProductTemplateActions::openProductTemplates()
{
    // The lambda holds its own copy of the services and not this widget, so building the list does
    // not depend on the widget's lifetime.
    ProductTemplateFormScreen::Services services = services_;
    OdooScaffold::open(
        this, [](const QObject* c) { return L::in(c).menuProductTemplates(); },
        OdooScaffold::applicationOf(this, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)),
        [services] { return new ProductTemplateListScreen(ProductListServices::forTemplates(services)); },
        services_.frame());
}

void ProductTemplateActions::updateQuantity()
{
    if (refuseUnsaved(L::in(this).pleaseSaveProductBeforeUpdatingQuantity())) return;
    openProductScreen(
        ProductScreens::kStockAdjustment, [](const QObject* c) { return L::in(c).menuStockAdjustment(); },
        [this] { Q_EMIT storedChanged(); });
}

// Works in two steps: the worker gathers the bills and suppliers into a draft, then open either
// reports the error or opens the vendor bill form with it. Nothing is pushed before the draft is
// ready.
void ProductTemplateActions::replenishProduct()
{
    if (refuseUnsaved(L::in(this).pleaseSaveProductBeforeReplenishing())) return;
    // The product as the template was given, the bills and suppliers read off the UI thread.
    struct Prepared {
        ReplenishmentDraft draft;
        QString error;
    };
    const auto open = [this](Prepared prepared) {
        if (!prepared.error.isEmpty()) {
            Log::error(QStringLiteral("Error replenishing product: ") + prepared.error);
            SnackBar::showColored(this, L::in(this).errorInitiatingReplenishment() + QLatin1Char(' ') + prepared.error,
                                  CatalogLook::kRed);
            return;
        }
        // The empty callback means that the form is not told to read again after this screen. Both
        // the draft bill and the starting line are passed on; the bill may be absent.
        openProductScreen(
            ProductScreens::kVendorBill, [](const QObject* c) { return L::in(c).menuPurchaseOrders(); }, {}, true,
            std::move(prepared.draft.bill), std::move(prepared.draft.line));
    };
    AsyncRun::run(
        this,
        [product = *state_.given(), store = &services_.store, suppliers = suppliers_]() -> Prepared {
            Prepared prepared;
            try {
                // Without an id there is nothing to look bills up by, so the draft is prepared
                // from an empty list; a missing supplier function likewise counts as no suppliers.
                const std::vector<Json> bills =
                    product.id ? PurchaseOrderService::replenishmentBills(*store, *product.id) : std::vector<Json>{};
                prepared.draft = ReplenishmentDraft::prepare(
                    product, bills, suppliers ? suppliers() : std::vector<Json>{},
                    PurchaseOrderService::billName(RecordIds::after(store->largestId(PurchaseOrderService::kTable))),
                    Time::nowLocalIso());
            } catch (const std::exception& e) {
                // Turned into a text so that open can show it to the user; the draft beside it is
                // then ignored.
                prepared.error = PosError::messageOf(e);
            }
            return prepared;
        },
        open);
}

void ProductTemplateActions::printLabels()
{
    if (refuseUnsaved(L::in(this).pleaseSaveProductBeforePrintingLabels())) return;
    const std::optional<QString>& barcode = state_.given()->barcode;
    // A missing barcode and an empty one are refused alike. What counts is the barcode of the
    // given template, not one that is only typed in the form.
    if (!barcode || barcode->isEmpty()) {
        SnackBar::showColored(this, L::in(this).productMustHaveBarcodeToPrintLabels(), CatalogLook::kOrange);
        return;
    }
    // Unframed, so the empty title is never used; the form does not read again afterwards.
    openProductScreen(ProductScreens::kLabelPreview, {}, {}, false);
}

void ProductTemplateActions::navigateToRecipes()
{
    // Recipes open for an unsaved product too, so there is no refusal here. Whether it was stored
    // is noted at opening: if it was not, closing the screen emits nothing, as there is no stored
    // product to read again.
    const bool stored = state_.savedId().has_value();
    openProductScreen(
        ProductScreens::kRecipes, [](const QObject* c) { return L::in(c).menuRecipes(); },
        [this, stored] {
            if (stored) Q_EMIT storedChanged();
        });
}

void ProductTemplateActions::openVariants()
{
    if (refuseUnsaved(L::in(this).pleaseSaveProductToViewVariants())) return;
    openProductScreen(
        ProductScreens::kVariantList,
        [name = state_.given()->name](const QObject* c) { return L::in(c).productVariantsTitle(name); },
        [this] { Q_EMIT variantsChanged(); });
}
