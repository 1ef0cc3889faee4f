/*
 * Shows the unit categories as searchable cards and adds, edits and deletes them through the
 * store. The rows move one way: a load fills all_, the search narrows it to shown_, and the cards
 * are rebuilt from shown_. A successful change does not patch these lists but loads them again, so
 * the cards follow the store. The form and the delete question are opened without blocking, and
 * their pointers keep a second one of the same kind from opening.
 */
#include "ui/inventory/uom_category_screen.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/inventory/uom_category_store.h"
#include "core/inventory/uom_rules.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_card_list.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/inventory/uom_category_dialog.h"
#include "ui/inventory/uom_list_card.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// QColor built from such a number ignores the leading FF, the alpha byte, and is opaque.
const QColor kUomCategoryFailure(0xFFD32F2F);
const QColor kUomCategorySuccess(0xFF388E3C);
const QString kUomCategoryGone = QStringLiteral("The category no longer exists");

}  // namespace

// The bar and the card list have to exist before retranslate, which writes into both. The first
// load runs inside the constructor, so a receiver connected to categoriesLoaded afterwards hears
// of later loads only.
UomCategoryScreen::UomCategoryScreen(SimpleDatabaseService& store, QWidget* parent) : QWidget(parent), store_(store)
{
    CatalogLook::followTheme(this, QStringLiteral("uomCategoryScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const CatalogListParts::AddBar bar = CatalogListParts::addBar(this, QStringLiteral("newCategoryButton"));
    new_ = bar.add;
    refresh_ = bar.refresh;
    column->addWidget(bar.bar);
    connect(new_, &QPushButton::clicked, this, [this] { showCategoryDialog(std::nullopt); });
    connect(refresh_, &QToolButton::clicked, this, &UomCategoryScreen::loadCategories);

    view_ = new CatalogCardList(QStringLiteral("category"), this);
    column->addWidget(view_, 1);
    connect(view_->searchField(), &QLineEdit::textChanged, this, &UomCategoryScreen::filterCategories);
    retranslate();
    loadCategories();
}

// Rebuilds the cards as well, because their sequence line and the empty texts are translated when
// they are made. During a load this is skipped, as the load ends by building them.
void UomCategoryScreen::retranslate()
{
    new_->setText(L::in(this).newButton());
    refresh_->setToolTip(L::in(this).refresh());
    view_->searchField()->setPlaceholderText(L::in(this).searchCategories());
    if (!loading_) showList();
}

// Reads the store on the calling thread. If that throws, all_ keeps the rows of the last good
// load, since it is assigned only once the read has succeeded; the failure is reported, the old
// rows are shown again and categoriesLoaded is still emitted.
void UomCategoryScreen::loadCategories()
{
    loading_ = true;
    view_->showLoading();
    try {
        all_ = UomCategoryStore(store_).all();
    } catch (const std::exception& e) {
        SnackBar::showColored(this, L::in(this).errorLoadingCategories(PosError::messageOf(e)), kUomCategoryFailure);
    }
    // Has to be cleared before filtering: showList returns at once while it is set, and the
    // loading view would stay.
    loading_ = false;
    filterCategories();
    Q_EMIT categoriesLoaded();
}

// Works on the rows already loaded, so typing in the search field does not touch the store.
void UomCategoryScreen::filterCategories()
{
    shown_ = UomRules::filterCategories(all_, view_->searchField()->text());
    showList();
}

// Makes a new card for each shown row instead of updating the old ones, so card pointers taken
// earlier should not be kept across a search or a load.
void UomCategoryScreen::showList()
{
    if (loading_) return;
    QList<QFrame*> cards;
    const QString sequence = L::in(this).sequence();
    for (const Json& row : shown_) {
        auto* card =
            new UomListCard(row, QStringLiteral("category"), UomRules::categoryLabel(row),
                            sequence + QStringLiteral(": ") + JsonText::toText(JsonFields::valueOf(row, "sequence")));
        connect(card, &UomListCard::editRequested, this, [this](const Json& c) { showCategoryDialog(c); });
        connect(card, &UomListCard::deleteRequested, this, &UomCategoryScreen::deleteCategory);
        cards << card;
    }
    // Tells an empty search result from an empty list. The text is not trimmed here, so a single
    // space already counts as searching.
    const bool searching = !view_->searchField()->text().isEmpty();
    view_->emptyTitle()->setText(searching ? L::in(this).noCategoriesFound() : L::in(this).noCategoriesYet());
    view_->emptyLine()->setText(searching ? L::in(this).tryDifferentSearchTerm() : L::in(this).tapToAddFirstCategory());
    view_->showCards(cards);
}

QList<UomListCard*> UomCategoryScreen::cards() const { return view_->cards<UomListCard>(); }

QLineEdit* UomCategoryScreen::searchField() const { return view_->searchField(); }

QLabel* UomCategoryScreen::emptyTitle() const { return view_->emptyTitle(); }

QLabel* UomCategoryScreen::emptyLine() const { return view_->emptyLine(); }

// Serves both adding (no category) and editing. The id is taken from the row now and captured by
// value, because the accepted handler runs after this method has returned and the caller's row may
// be gone.
void UomCategoryScreen::showCategoryDialog(const std::optional<Json>& category)
{
    if (dialog_) return;
    auto* dialog = new UomCategoryDialog(this, category);
    // Closing deletes the dialog through a deferred delete, so the accepted handler can still read
    // its fields. The finished handler clears dialog_ however it was closed; without that, the
    // check at the top would block the next one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::optional<long long> id;
    if (category) id = JsonFields::lenientId(*category, "id");
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, id] { saveCategory(id, dialog->name(), dialog->nameAr(), dialog->sequence()); });
    connect(dialog, &QDialog::finished, this, [this] { dialog_ = nullptr; });
    dialog_ = dialog;
    // Returns at once; the result arrives through the signals connected above, which is why they
    // are connected first.
    dialog->open();
}

// Without an id the values become a new category, with one they replace the stored row. An
// exception from the store is reported and ends the save with the cards left as they are; a
// success is announced and followed by a reload.
void UomCategoryScreen::saveCategory(std::optional<long long> id, const QString& name, const QString& nameAr,
                                     int sequence)
{
    const auto failed = [this](const QString& error) { return L::in(this).errorSavingCategory(error); };
    try {
        UomCategoryStore categories(store_);
        if (!id) {
            categories.add(name, nameAr, sequence);
        } else if (!categories.edit(*id, name, nameAr, sequence)) {
            SnackBar::showColored(this, failed(kUomCategoryGone), kUomCategoryFailure);
            // The edit found no row to change, so the list on screen is out of date; loading again
            // removes the stale card.
            loadCategories();
            return;
        }
    } catch (const std::exception& e) {
        SnackBar::showColored(this, failed(PosError::messageOf(e)), kUomCategoryFailure);
        return;
    }
    SnackBar::showColored(this,
                          id ? L::in(this).categoryUpdatedSuccessfully() : L::in(this).categoryAddedSuccessfully(),
                          kUomCategorySuccess);
    loadCategories();
}

// Asks first and removes only on acceptance. The name goes into the question now, and the handler
// keeps just the id, since the reload that follows a removal replaces the card this row came from.
void UomCategoryScreen::deleteCategory(const Json& category)
{
    if (confirmation_) return;
    const QString name = UomRules::shownName(category);
    const QString text = AppLocalizations::in(this).deleteUomCategoryConfirmation(name);
    auto* dialog = new ConfirmationDialog(this, L::in(this).deleteUomCategory(), text, L::in(this).cancel(),
                                          L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<long long> id = JsonFields::lenientId(category, "id");
    // A failing removal leaves before the success message and the reload, so the category's card
    // stays on screen.
    connect(dialog, &QDialog::accepted, this, [this, id] {
        try {
            if (id) UomCategoryStore(store_).remove(*id);
        } catch (const std::exception& e) {
            SnackBar::showColored(this, L::in(this).errorDeletingCategory(PosError::messageOf(e)), kUomCategoryFailure);
            return;
        }
        SnackBar::showColored(this, L::in(this).categoryDeletedSuccessfully(), kUomCategorySuccess);
        loadCategories();
    });
    connect(dialog, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
    confirmation_ = dialog;
    dialog->open();
}

// The base class gets the event too, whether or not it was a change of language.
void UomCategoryScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

UomCategoryDialog* UomCategoryScreen::openDialog() const { return dialog_; }

ConfirmationDialog* UomCategoryScreen::openConfirmation() const { return confirmation_; }
