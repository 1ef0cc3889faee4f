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
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/catalog/category_card.h"
#include "ui/catalog/category_dialog.h"
#include "ui/catalog/category_import_export_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;

const QColor kCategoryFailure(0xFFD32F2F);
const QColor kCategorySuccess(0xFF388E3C);
const QColor kCategoryWarning(0xFFF57C00);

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
    auto* bar = new QFrame(this);
    bar->setProperty("box", true);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 16, 8);
    add_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), QString(), bar);
    add_->setObjectName(QStringLiteral("addCategoryButton"));
    importExport_ =
        new QPushButton(MaterialIcons::icon(QStringLiteral("upload"), 18, CatalogLook::kBlue), QString(), bar);
    importExport_->setObjectName(QStringLiteral("importExportButton"));
    importExport_->setFlat(true);
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, CatalogLook::kBlue));
    refresh_->setIconSize(QSize(20, 20));
    barRow->addWidget(add_);
    barRow->addWidget(importExport_);
    barRow->addStretch(1);
    barRow->addWidget(refresh_);
    column->addWidget(bar);
    connect(add_, &QPushButton::clicked, this, [this] { showCategoryDialog(std::nullopt); });
    connect(importExport_, &QPushButton::clicked, this, &CategoryScreen::showImportExportDialog);
    connect(refresh_, &QToolButton::clicked, this, &CategoryScreen::loadCategories);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 12, 16, 4);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("categorySearchField"));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    connect(search_, &QLineEdit::textChanged, this, &CategoryScreen::filterCategories);

    auto* bodyHost = new QWidget(this);
    body_ = new QStackedLayout(bodyHost);
    spinner_ = new QWidget(bodyHost);
    auto* spinnerColumn = new QVBoxLayout(spinner_);
    spinnerColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, spinner_), 0, Qt::AlignCenter);
    auto* scroll = new QScrollArea(bodyHost);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* listHost = new QWidget(scroll);
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(16, 8, 16, 16);
    list_->setSpacing(8);
    list_->addStretch(1);
    scroll->setWidget(listHost);
    empty_ = new QWidget(bodyHost);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* icon = new QLabel(empty_);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("category"), 80, CatalogLook::kGrey));
    icon->setAlignment(Qt::AlignCenter);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setObjectName(QStringLiteral("emptyTitle"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyTitle_->setProperty("role", QStringLiteral("title"));
    emptyLine_ = new QLabel(empty_);
    emptyLine_->setObjectName(QStringLiteral("emptyLine"));
    emptyLine_->setAlignment(Qt::AlignCenter);
    emptyLine_->setProperty("role", QStringLiteral("secondary"));
    emptyColumn->addWidget(icon);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptyLine_);
    emptyColumn->addStretch(1);
    body_->addWidget(spinner_);
    body_->addWidget(scroll);
    body_->addWidget(empty_);
    column->addWidget(bodyHost, 1);
}

void CategoryScreen::retranslate()
{
    add_->setText(L::in(this).addCategory());
    importExport_->setText(L::in(this).importExport());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).searchCategories());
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

void CategoryScreen::load(bool withPrinters)
{
    loading_ = true;
    body_->setCurrentWidget(spinner_);
    const int serial = ++loadSerial_;
    SimpleDatabaseService& store = store_;
    NetworkPrinterService& printers = printerService_;
    const auto finish = [this] {
        loading_ = false;
        filterCategories();
        Q_EMIT categoriesLoaded();
    };
    AsyncRun::run(
        this,
        [&store, &printers, withPrinters] {
            CategoryScreenLoad loaded;
            if (withPrinters) {
                try {
                    loaded.printers = printers.getActivePrinters();
                } catch (const std::exception& e) {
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

void CategoryScreen::filterCategories()
{
    const QString query = search_->text().toLower();
    filtered_.clear();
    for (const Json& row : all_)
        if (query.isEmpty() || categoryNameOf(row).toLower().contains(query)) filtered_.push_back(row);
    // Code-unit order: every upper-case initial before every lower-case one.
    std::stable_sort(filtered_.begin(), filtered_.end(),
                     [](const Json& a, const Json& b) { return categoryNameOf(a) < categoryNameOf(b); });
    showList();
}

QString CategoryScreen::printerName(long long printerId) const
{
    for (const NetworkPrinter& p : printers_)
        if (p.id && *p.id == printerId) return L::in(this).kitchenPrinterNamed(p.name);
    return L::in(this).printerNumber(printerId);
}

QList<CategoryCard*> CategoryScreen::cards() const
{
    QList<CategoryCard*> cards;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* card = qobject_cast<CategoryCard*>(list_->itemAt(i)->widget())) cards << card;
    return cards;
}

void CategoryScreen::showList()
{
    for (CategoryCard* card : cards()) {
        list_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    if (loading_) return;
    int shown = 0;
    for (const Json& row : filtered_) {
        const std::optional<long long> printer = JsonFields::lenientId(row, "printer_id");
        auto* card = new CategoryCard(row, printer ? printerName(*printer) : QString());
        connect(card, &CategoryCard::editRequested, this, [this](const Json& c) { showCategoryDialog(c); });
        connect(card, &CategoryCard::deleteRequested, this, &CategoryScreen::deleteCategory);
        list_->insertWidget(shown++, card);
    }
    const bool searching = !search_->text().isEmpty();
    emptyTitle_->setText(searching ? L::in(this).noCategoriesFound() : L::in(this).noCategoriesYet());
    emptyLine_->setText(searching ? L::in(this).tryDifferentSearchTerm() : L::in(this).tapToAddFirstCategory());
    body_->setCurrentIndex(shown > 0 ? 1 : 2);
}

bool CategoryScreen::allowed()
{
    const std::optional<User> user = users_.currentUser();
    if (CatalogRights::mayManageCategories(user ? &*user : nullptr)) return true;
    SnackBar::showColored(this, L::in(this).noPermissionManageCategories(), kCategoryFailure);
    return false;
}

void CategoryScreen::showCategoryDialog(const std::optional<Json>& category)
{
    if (dialog_ || !allowed()) return;
    auto* dialog = new CategoryDialog(this, category, printers_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::optional<long long> id;
    if (category) id = JsonFields::lenientId(*category, "id");
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, id] { saveCategory(id, dialog->name(), dialog->printerId()); });
    connect(dialog, &QDialog::finished, this, [this] { dialog_ = nullptr; });
    dialog_ = dialog;
    dialog->open();
}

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
            SnackBar::showColored(this, failed(PosError::displayOfMessage(message)), kCategoryFailure);
        });
}

void CategoryScreen::deleteCategory(const Json& category)
{
    if (confirmation_ || !allowed()) return;
    const QString name = CategoryCard::shownName(category);
    const QString text = AppLocalizations::in(this).deleteCategoryConfirmation(name);
    auto* dialog = new ConfirmationDialog(this, L::in(this).deleteCategory(), text, L::in(this).cancel(),
                                          L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<long long> id = JsonFields::lenientId(category, "id");
    connect(dialog, &QDialog::accepted, this, [this, id] {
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

void CategoryScreen::importFromCsv()
{
    if (!allowed()) return;
    runner_->start();
}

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

void CategoryScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
