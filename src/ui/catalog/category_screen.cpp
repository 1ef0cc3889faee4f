/*
 * Shows the categories as searchable cards and runs their adding, editing, deleting and CSV
 * exchange. Data flows one way: load() reads rows in the background into all_, filterCategories()
 * picks and sorts them into filtered_, and showList() builds the cards from that. A successful
 * change never patches the cards but starts a new load. Background work captures references to the
 * services, which must outlive it, and its results come back to callbacks that update the screen.
 * Changes ask allowed() at the moment they run, as well as when their dialog opens.
 */
#include "ui/catalog/category_screen.h"

#include "core/catalog/product_category_store.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/csv/csv_template_files.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/network_printer_service.h"
#include "core/users/user_service.h"
#include "ui/catalog/catalog_card_list.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/catalog/category_card.h"
#include "ui/catalog/category_dialog.h"
#include "ui/catalog/category_import_export_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;

// These are separate copies of the values of kRed, kGreen and kOrange in CatalogLook; a change
// there does not reach the messages of this screen.
const QColor kCategoryFailure(0xFFD32F2F);
const QColor kCategorySuccess(0xFF388E3C);
const QColor kCategoryWarning(0xFFF57C00);

// The text used for searching and sorting. It has no special case for a null name, unlike
// CategoryCard::shownName().
QString categoryNameOf(const Json& row) { return JsonText::toText(JsonFields::valueOf(row, "name")); }

}  // namespace

CategoryScreen::CategoryScreen(SimpleDatabaseService& store, NetworkPrinterService& printers, UserService& users,
                               CsvImportService imports, QWidget* parent)
    : QWidget(parent),
      store_(store),
      printerService_(printers),
      users_(users),
      imports_(imports)
{
    // build() has to come first, since retranslate() and load() both use the widgets it creates.
    build();
    retranslate();
    runner_ = new CsvImportRunner(
        this,
        [imports = imports_](const CsvFileSource& source, const CsvProgress& progress) mutable {
            return imports.importCategories(source, progress);
        },
        this);
    runner_->setSummary([this](const CsvImportResult& result) {
        return L::in(this).importedCategoriesResult(result.importedCount, result.errorCount);
    });
    // Only a successful import reloads the list; after any other result the cards stay as they
    // are.
    connect(runner_, &CsvImportRunner::finished, this, [this](const CsvImportResult& result) {
        if (result.success) loadCategories();
    });
    load(true);
}

QString CategoryScreen::exportFileName(const QDateTime& at)
{
    return CsvTemplateFiles::exportFileName(QStringLiteral("categories_export_"), at);
}

void CategoryScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("categoryScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The callback puts the import/export button into the bar and sets importExport_, which the
    // connect() further down relies on.
    const CatalogListParts::AddBar bar =
        CatalogListParts::addBar(this, QStringLiteral("addCategoryButton"), [this](CatalogListParts::AddBar& parts) {
            importExport_ = new QPushButton(MaterialIcons::icon(QStringLiteral("upload"), 18, CatalogLook::kBlue),
                                            QString(), parts.bar);
            importExport_->setObjectName(QStringLiteral("importExportButton"));
            importExport_->setFlat(true);
            parts.row->addWidget(importExport_);
        });
    add_ = bar.add;
    refresh_ = bar.refresh;
    column->addWidget(bar.bar);
    connect(add_, &QPushButton::clicked, this, [this] { showCategoryDialog(std::nullopt); });
    connect(importExport_, &QPushButton::clicked, this, &CategoryScreen::showImportExportDialog);
    connect(refresh_, &QToolButton::clicked, this, &CategoryScreen::loadCategories);

    view_ = new CatalogCardList(QStringLiteral("category"), this);
    view_->searchField()->setObjectName(QStringLiteral("categorySearchField"));
    column->addWidget(view_, 1);
    connect(view_->searchField(), &QLineEdit::textChanged, this, &CategoryScreen::filterCategories);
}

// Sets the texts that depend on the language. The cards hold finished texts, so they are built
// anew, except during a load, which builds them itself when it ends.
void CategoryScreen::retranslate()
{
    add_->setText(L::in(this).addCategory());
    importExport_->setText(L::in(this).importExport());
    refresh_->setToolTip(L::in(this).refresh());
    view_->searchField()->setPlaceholderText(L::in(this).searchCategories());
    if (!loading_) showList();
}

void CategoryScreen::loadCategories() { load(false); }

namespace {

// What one load of the category screen read off the UI thread; the printers
// only on the first load, a failure to read them logged and left empty.
struct CategoryScreenLoad {
    std::vector<Json> categories;
    std::optional<std::vector<NetworkPrinter>> printers;
};

}  // namespace

// Starts a background read and returns at once. With `withPrinters` false the printers read
// earlier are kept. Rows already held in all_ stay there until new ones arrive, so a failed load
// brings the previous list back under its error message.
void CategoryScreen::load(bool withPrinters)
{
    loading_ = true;
    view_->showLoading();
    // Numbers each load so that only the newest may change the screen. If load 1 is still reading
    // when a refresh starts load 2, the result of load 1 finds 1 != 2 and is dropped, and loading_
    // stays set until load 2 ends.
    const int serial = ++loadSerial_;
    SimpleDatabaseService& store = store_;
    NetworkPrinterService& printers = printerService_;
    const auto finish = [this] {
        // Cleared before filtering, because showList() shows no cards while it is set. Success and
        // failure both end here, so categoriesLoaded() also follows a failed load.
        loading_ = false;
        filterCategories();
        Q_EMIT categoriesLoaded();
    };
    AsyncRun::run(
        this,
        [&store, &printers, withPrinters] {
            CategoryScreenLoad loaded;
            if (withPrinters) {
                // Caught here so that a printer failure does not cost the categories; an error
                // from the category read below is left to the failure callback.
                try {
                    loaded.printers = printers.getActivePrinters();
                } catch (const std::exception& e) {
                    // An empty list, not an empty optional: the result then replaces printers_
                    // with no printers.
                    loaded.printers.emplace();
                    Log::error(QStringLiteral("Error loading printers: ") + QString::fromUtf8(e.what()));
                }
            }
            loaded.categories = ProductCategoryStore(store).all();
            return loaded;
        },
        [this, serial, finish](CategoryScreenLoad loaded) {
            if (serial != loadSerial_) return;  // a later load shows instead
            all_ = std::move(loaded.categories);
            if (loaded.printers) printers_ = std::move(*loaded.printers);
            finish();
        },
        [this, serial, finish](const QString& message) {
            if (serial != loadSerial_) return;
            SnackBar::showColored(this, L::in(this).errorLoadingCategories(PosError::displayOfMessage(message)),
                                  kCategoryFailure);
            finish();
        });
}

// Finds the typed text anywhere in the name, ignoring case, and always starts from all_, so
// shortening the search brings rows back. The sort gives "Bar", "Tea", "apple" for those three
// names, and rows with equal names keep the order they were read in.
void CategoryScreen::filterCategories()
{
    const QString query = view_->searchField()->text().toLower();
    filtered_.clear();
    for (const Json& row : all_)
        if (query.isEmpty() || categoryNameOf(row).toLower().contains(query)) filtered_.push_back(row);
    // Code-unit order: every upper-case initial before every lower-case one.
    std::stable_sort(filtered_.begin(), filtered_.end(),
                     [](const Json& a, const Json& b) { return categoryNameOf(a) < categoryNameOf(b); });
    showList();
}

// A printer that is not in the list, for instance one no longer active, is shown by its number, so
// the card still tells that one is set.
QString CategoryScreen::printerName(long long printerId) const
{
    for (const NetworkPrinter& p : printers_)
        if (p.id && *p.id == printerId) return L::in(this).kitchenPrinterNamed(p.name);
    return L::in(this).printerNumber(printerId);
}

QList<CategoryCard*> CategoryScreen::cards() const { return view_->cards<CategoryCard>(); }

QLineEdit* CategoryScreen::searchField() const { return view_->searchField(); }

QLabel* CategoryScreen::emptyTitle() const { return view_->emptyTitle(); }

QLabel* CategoryScreen::emptyLine() const { return view_->emptyLine(); }

// Builds a fresh card for every filtered row and hands the whole set to the view; no card is
// reused or updated.
void CategoryScreen::showList()
{
    // Typing in the search field during a load ends here; finish() filters again with the text
    // present by then.
    if (loading_) {
        view_->clearCards();
        return;
    }
    QList<QFrame*> cards;
    for (const Json& row : filtered_) {
        const std::optional<long long> printer = JsonFields::lenientId(row, "printer_id");
        // An empty text tells the card to leave out its printer line.
        auto* card = new CategoryCard(row, printer ? printerName(*printer) : QString());
        connect(card, &CategoryCard::editRequested, this, [this](const Json& c) { showCategoryDialog(c); });
        connect(card, &CategoryCard::deleteRequested, this, &CategoryScreen::deleteCategory);
        cards << card;
    }
    // Tells a search without a match from a list that has no categories at all, so that the hint
    // for adding the first one does not appear during a search.
    const bool searching = !view_->searchField()->text().isEmpty();
    view_->emptyTitle()->setText(searching ? L::in(this).noCategoriesFound() : L::in(this).noCategoriesYet());
    view_->emptyLine()->setText(searching ? L::in(this).tryDifferentSearchTerm() : L::in(this).tapToAddFirstCategory());
    view_->showCards(cards);
}

// Shows the refusal itself, so callers simply return. With nobody signed in the check gets a null
// user. The pointer refers to the local copy and is valid only for this call.
bool CategoryScreen::allowed()
{
    const std::optional<User> user = users_.currentUser();
    if (CatalogRights::mayManageCategories(user ? &*user : nullptr)) return true;
    SnackBar::showColored(this, L::in(this).noPermissionManageCategories(), kCategoryFailure);
    return false;
}

// Opens the dialog without blocking, so the result arrives through signals after this method has
// returned. An empty `category` means a new one.
void CategoryScreen::showCategoryDialog(const std::optional<Json>& category)
{
    // An open dialog is tested first, so a second click is ignored without any message.
    if (dialog_ || !allowed()) return;
    auto* dialog = new CategoryDialog(this, category, printers_);
    // The deletion is deferred to the event loop, so the accepted handler can still read the
    // fields.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::optional<long long> id;
    if (category) id = JsonFields::lenientId(*category, "id");
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, id] { saveCategory(id, dialog->name(), dialog->printerId()); });
    // finished() comes after accepting and after cancelling alike, so the screen can open the
    // dialog again in both cases.
    connect(dialog, &QDialog::finished, this, [this] { dialog_ = nullptr; });
    dialog_ = dialog;
    dialog->open();
}

// The right is asked again because the user may have changed while the dialog was open. An empty
// `id` adds a category, any other edits that row. All values are captured by copy, since the
// dialog may be gone before the background work runs.
void CategoryScreen::saveCategory(std::optional<long long> id, const QString& name, std::optional<long long> printerId)
{
    if (!allowed()) return;
    const auto failed = [this](const QString& error) { return L::in(this).errorSavingCategory(error); };
    SimpleDatabaseService& store = store_;
    AsyncRun::run(
        this,
        [&store, id, name, printerId] {
            ProductCategoryStore categories(store);
            if (!id) {
                categories.add(name, printerId);
                return true;
            }
            return categories.edit(*id, name, printerId);
        },
        [this, id, failed](bool saved) {
            // The edit reports false when the category is no longer there, perhaps deleted
            // elsewhere meanwhile; the reload then removes its stale card.
            if (!saved) {
                SnackBar::showColored(this, failed(L::in(this).categoryNoLongerExists()), kCategoryFailure);
                loadCategories();
                return;
            }
            SnackBar::showColored(
                this, id ? L::in(this).categoryUpdatedSuccessfully() : L::in(this).categoryAddedSuccessfully(),
                kCategorySuccess);
            loadCategories();
        },
        [this, failed](const QString& message) {
            // The dialog has closed by now and the cards still show the stored state, so no reload
            // is needed.
            SnackBar::showColored(this, failed(PosError::displayOfMessage(message)), kCategoryFailure);
        });
}

// Asks for confirmation first and touches the database only after it is accepted; cancelling
// leaves everything as it was.
void CategoryScreen::deleteCategory(const Json& category)
{
    if (confirmation_ || !allowed()) return;
    const QString name = CategoryCard::shownName(category);
    const QString text = AppLocalizations::in(this).deleteCategoryConfirmation(name);
    auto* dialog = new ConfirmationDialog(this, L::in(this).deleteCategory(), text, L::in(this).cancel(),
                                          L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Taken out now and captured by value: `category` refers to a card's own row, and the card may
    // be replaced while the question is open.
    const std::optional<long long> id = JsonFields::lenientId(category, "id");
    connect(dialog, &QDialog::accepted, this, [this, id] {
        // The answer may come much later than the question, so the right is checked once more.
        if (!allowed()) return;
        SimpleDatabaseService& store = store_;
        AsyncRun::run(
            this,
            [&store, id] {
                if (id) ProductCategoryStore(store).remove(*id);
            },
            [this] {
                SnackBar::showColored(this, L::in(this).categoryDeletedSuccessfully(), kCategorySuccess);
                loadCategories();
            },
            [this](const QString& message) {
                SnackBar::showColored(this, L::in(this).errorDeletingCategory(PosError::displayOfMessage(message)),
                                      kCategoryFailure);
            });
    });
    connect(dialog, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
    confirmation_ = dialog;
    dialog->open();
}

// Offers the three CSV actions, passed by position: template, import, export. While the dialog is
// there, another click does nothing.
void CategoryScreen::showImportExportDialog()
{
    if (importExportDialog_) return;
    importExportDialog_ = new CategoryImportExportDialog(this);
    importExportDialog_->openThen(
        {[this] { downloadTemplate(); }, [this] { importFromCsv(); }, [this] { exportToCsv(); }});
}

void CategoryScreen::exportToCsv()
{
    const std::optional<QString> text = imports_.exportCategories();
    // No text means there is nothing to export, so no file is written and a warning takes the
    // place of the success message.
    if (!text) {
        SnackBar::showColored(this, L::in(this).noCategoriesToExport(), kCategoryWarning, 4000);
        return;
    }
    try {
        const QString path = CsvTemplateFiles::writeToDownloads(exportFileName(Clock::now()), *text);
        SnackBar::showColored(this, L::in(this).exportedTo(path), kCategorySuccess, 3000);
    } catch (const std::exception& e) {
        const QString error = PosError::displayOf(e);
        SnackBar::showColored(this, L::in(this).exportFailed(error), kCategoryFailure);
    }
}

// Only starts the runner; the summary and the reload follow from the callbacks set in the
// constructor.
void CategoryScreen::importFromCsv()
{
    if (!allowed()) return;
    runner_->start();
}

// Saves the category template to the downloads folder; a failure to write becomes a message and
// goes no further.
void CategoryScreen::downloadTemplate()
{
    try {
        const QString path = CsvTemplateFiles::saveToDownloads(QString::fromLatin1(CsvTemplateFiles::kCategories));
        SnackBar::showColored(this, L::in(this).templateSavedTo(path), kCategorySuccess, 3000);
    } catch (const std::exception& e) {
        const QString error = PosError::displayOf(e);
        SnackBar::showColored(this, L::in(this).failedToDownloadTemplate(error), kCategoryFailure);
    }
}

// Qt sends LanguageChange when the translation changes; the event still goes on to QWidget, which
// does its own handling.
void CategoryScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
