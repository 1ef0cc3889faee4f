#include "ui/inventory/uom_screen.h"

#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/csv/csv_template_files.h"
#include "core/inventory/uom_rules.h"
#include "core/inventory/uom_store.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_text.h"
#include "ui/catalog/csv_exchange_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/inventory/uom_dialog.h"
#include "ui/inventory/uom_list_card.h"
#include "ui/inventory/uom_list_view.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

using L = AppLocalizations;

const QColor kUomFailure(0xFFD32F2F);
const QColor kUomSuccess(0xFF388E3C);
const QColor kUomWarning(0xFFF57C00);
QString unitInUseText(const QObject* context, const QString& name, int users)
{
    return L::textOr(
        context, [&](const L& t) { return t.uomInUseCannotDelete(name, users); },
        QStringLiteral("\"%1\" cannot be deleted: %2 products or variants use it.").arg(name).arg(users));
}

}  // namespace

UomScreen::UomScreen(SimpleDatabaseService& store, CsvImportService imports, QWidget* parent)
    : QWidget(parent),
      store_(store),
      imports_(std::move(imports))
{
    build();
    retranslate();
    runner_ = new CsvImportRunner(
        this,
        [imports = imports_](const CsvFileSource& source, const CsvProgress& progress) mutable {
            return imports.importUoms(source, progress);
        },
        this);
    runner_->setSummary([this](const CsvImportResult& result) {
        return L::textOr(
            this, [&result](const L& t) { return t.importedUomsResult(result.importedCount, result.errorCount); },
            QStringLiteral("Imported %1 UOMs, %2 errors").arg(result.importedCount).arg(result.errorCount));
    });
    connect(runner_, &CsvImportRunner::finished, this, [this](const CsvImportResult& result) {
        if (result.success) loadUoms();
    });
    loadUoms();
}

UomScreen::~UomScreen() { work_.waitForFinished(); }

QString UomScreen::exportFileName(const QDateTime& at)
{
    return CsvTemplateFiles::exportFileName(QStringLiteral("uoms_export_"), at);
}

bool UomScreen::busy() const { return work_.isRunning(); }

void UomScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("uomScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const CatalogListParts::Toolbar bar = CatalogListParts::toolbar(this);
    add_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), QString(), bar.bar);
    add_->setObjectName(QStringLiteral("addUomButton"));
    importExport_ = bar.import;
    importExport_->setObjectName(QStringLiteral("importExportButton"));
    addStandard_ = new QPushButton(MaterialIcons::icon(QStringLiteral("playlist_add"), 18, CatalogLook::kBlue),
                                   QString(), bar.bar);
    addStandard_->setObjectName(QStringLiteral("addStandardButton"));
    addStandard_->setProperty("outlined", true);
    refresh_ = bar.refresh;
    bar.row->insertWidget(0, add_);
    bar.row->insertWidget(2, addStandard_);
    column->addWidget(bar.bar);
    connect(add_, &QPushButton::clicked, this, [this] { showUomDialog(std::nullopt); });
    connect(importExport_, &QPushButton::clicked, this, &UomScreen::showImportExportDialog);
    connect(addStandard_, &QPushButton::clicked, this, &UomScreen::addStandardUoms);
    connect(refresh_, &QToolButton::clicked, this, &UomScreen::loadUoms);

    view_ = new UomListView(QStringLiteral("straighten"), this);
    column->addWidget(view_, 1);
    connect(view_->searchField(), &QLineEdit::textChanged, this, &UomScreen::filterUoms);
    emptyAddStandard_ =
        new QPushButton(MaterialIcons::icon(QStringLiteral("playlist_add"), 18, Qt::white), QString(), view_);
    emptyAddStandard_->setObjectName(QStringLiteral("emptyAddStandardButton"));
    emptyNote_ = new QLabel(view_);
    emptyNote_->setAlignment(Qt::AlignCenter);
    emptyNote_->setProperty("role", QStringLiteral("secondary"));
    QFont italic = emptyNote_->font();
    italic.setItalic(true);
    emptyNote_->setFont(italic);
    view_->emptyExtras()->addSpacing(12);
    view_->emptyExtras()->addWidget(emptyAddStandard_, 0, Qt::AlignCenter);
    view_->emptyExtras()->addWidget(emptyNote_);
    connect(emptyAddStandard_, &QPushButton::clicked, this, &UomScreen::addStandardUoms);
}

void UomScreen::retranslate()
{
    add_->setText(catalogText(this, &L::addUOM, "New"));
    importExport_->setText(catalogText(this, &L::importExport, "Import/Export"));
    addStandard_->setText(catalogText(this, &L::addStandardUOMsShort, "Standard"));
    refresh_->setToolTip(catalogText(this, &L::refresh, "Refresh"));
    view_->searchField()->setPlaceholderText(catalogText(this, &L::searchUOMs, "Search UOMs..."));
    emptyAddStandard_->setText(catalogText(this, &L::addStandardUOMs, "Add Standard UOMs"));
    emptyNote_->setText(catalogText(this, &L::includesEnglishArabicNames, "Includes English & Arabic names"));
    if (!loading_) showList();
}

void UomScreen::loadUoms()
{
    loading_ = true;
    view_->showLoading();
    try {
        all_ = UomStore(store_).units();
    } catch (const std::exception& e) {
        SnackBar::showColored(this,
                              catalogFailure(this, &L::errorLoadingUOMs, "Error loading UOMs", PosError::messageOf(e)),
                              kUomFailure);
    }
    loading_ = false;
    filterUoms();
    Q_EMIT uomsLoaded();
}

void UomScreen::filterUoms()
{
    shown_ = UomRules::filterUnits(all_, view_->searchField()->text());
    showList();
}

void UomScreen::showList()
{
    if (loading_) return;
    QList<UomListCard*> cards;
    for (const Json& row : shown_) {
        auto* card = new UomListCard(
            row, QStringLiteral("straighten"), UomRules::shownName(row),
            BidiText::leftToRightIn(this, QStringLiteral("ID: ") + JsonText::toText(JsonFields::valueOf(row, "id"))));
        connect(card, &UomListCard::editRequested, this, [this](const Json& unit) { showUomDialog(unit); });
        connect(card, &UomListCard::deleteRequested, this, &UomScreen::deleteUom);
        cards << card;
    }
    const bool searching = !view_->searchField()->text().isEmpty();
    view_->emptyTitle()->setText(searching ? catalogText(this, &L::noUOMsFound, "No UOMs found")
                                           : catalogText(this, &L::noUnitsOfMeasureYet, "No units of measure yet"));
    view_->emptyLine()->setText(searching ? catalogText(this, &L::tryDifferentSearchTerm, "Try a different search term")
                                          : catalogText(this, &L::tapToAddFirstUOM, "Tap + to add your first UOM"));
    emptyAddStandard_->setVisible(!searching);
    emptyNote_->setVisible(!searching);
    view_->showCards(cards);
}

void UomScreen::showUomDialog(const std::optional<Json>& unit)
{
    if (dialog_) return;
    std::vector<Json> categories;
    try {
        categories = UomStore(store_).categories();
    } catch (const std::exception& e) {
        SnackBar::showColored(
            this, catalogFailure(this, &L::errorLoadingCategories, "Error loading categories", PosError::messageOf(e)),
            kUomFailure);
        return;
    }
    auto* dialog = new UomDialog(this, unit, categories);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::optional<long long> id;
    if (unit) id = JsonFields::lenientId(*unit, "id");
    connect(dialog, &QDialog::accepted, this, [this, dialog, id] {
        saveUom(id, dialog->name(), dialog->categoryId().value_or(0), dialog->ratio(), dialog->type());
    });
    connect(dialog, &QDialog::finished, this, [this] { dialog_ = nullptr; });
    dialog_ = dialog;
    dialog->open();
}

void UomScreen::saveUom(std::optional<long long> id, const QString& name, long long categoryId, double ratio,
                        const QString& type)
{
    const auto failed = [this](const QString& error) {
        return catalogFailure(this, &L::errorSavingUOM, "Error saving UOM", error);
    };
    const UomStore::Fields fields{name, categoryId, ratio, type};
    try {
        UomStore units(store_);
        if (!id) {
            units.add(fields);
        } else if (!units.edit(*id, fields)) {
            SnackBar::showColored(this, failed(catalogText(this, &L::uomNoLongerExists, "The UOM no longer exists")),
                                  kUomFailure);
            loadUoms();
            return;
        }
    } catch (const std::exception& e) {
        SnackBar::showColored(this, failed(PosError::messageOf(e)), kUomFailure);
        return;
    }
    SnackBar::showColored(this,
                          id ? catalogText(this, &L::uomUpdatedSuccessfully, "UOM updated successfully!")
                             : catalogText(this, &L::uomAddedSuccessfully, "UOM added successfully!"),
                          kUomSuccess);
    loadUoms();
}

ConfirmationDialog* UomScreen::openQuestion(const QString& title, const QString& text, const QString& confirmText,
                                            bool destructive)
{
    auto* dialog =
        new ConfirmationDialog(this, title, text, catalogText(this, &L::cancel, "Cancel"), confirmText, destructive);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
    confirmation_ = dialog;
    dialog->open();
    return dialog;
}

void UomScreen::deleteUom(const Json& unit)
{
    if (confirmation_ || busy()) return;
    const std::optional<long long> id = JsonFields::lenientId(unit, "id");
    if (!id) return;
    const QString name = UomRules::shownName(unit);
    // What names the unit is looked up in the catalogue, off this thread.
    work_ = AsyncRun::run(
        this, [&store = store_, unitId = *id] { return UomStore(store).usage(unitId).total(); },
        [this, unitId = *id, name](int users) { confirmDelete(unitId, name, users); },
        [this](const QString& error) {
            SnackBar::showColored(this, catalogFailure(this, &L::errorDeletingUOM, "Error deleting UOM", error),
                                  kUomFailure);
            Q_EMIT deleteFinished();
        });
}

void UomScreen::confirmDelete(long long id, const QString& name, int users)
{
    const QString title = catalogText(this, &L::deleteUOM, "Delete UOM");
    if (users > 0) {
        ConfirmationDialog* dialog =
            openQuestion(title, unitInUseText(this, name, users), catalogText(this, &L::buttonClose, "Close"), false);
        dialog->cancelButton()->hide();
        Q_EMIT deleteFinished();
        return;
    }
    const QString text = AppLocalizations::textOr(
        this, [&](const L& t) { return t.deleteUOMConfirmation(name); },
        QStringLiteral("Are you sure you want to delete \"%1\"?\n\nProducts using this UOM will not be deleted.")
            .arg(name));
    ConfirmationDialog* dialog =
        openQuestion(title, text, catalogText(this, &L::productTemplatesDelete, "Delete"), true);
    connect(dialog, &QDialog::accepted, this, [this, id] { removeUom(id); });
    connect(dialog, &QDialog::rejected, this, &UomScreen::deleteFinished);
}

void UomScreen::removeUom(long long id)
{
    // Checked again and removed under the locks of the unit and catalogue
    // tables: a product that took the unit meanwhile keeps it.
    work_ = AsyncRun::run(
        this,
        [&store = store_, id] {
            UomStore::Usage usage;
            const UomStore::Removal removal = UomStore(store).remove(id, &usage);
            return std::make_pair(removal, usage.total());
        },
        [this](const std::pair<UomStore::Removal, int>& outcome) {
            if (outcome.first == UomStore::Removal::inUse) {
                SnackBar::showColored(
                    this,
                    catalogFailure(this, &L::errorDeletingUOM, "Error deleting UOM",
                                   L::textOr(
                                       this, [n = outcome.second](const L& t) { return t.productsOrVariantsUseIt(n); },
                                       QStringLiteral("%1 products or variants use it").arg(outcome.second))),
                    kUomFailure);
            } else {
                SnackBar::showColored(this, catalogText(this, &L::uomDeletedSuccessfully, "UOM deleted successfully"),
                                      kUomSuccess);
            }
            loadUoms();
            Q_EMIT deleteFinished();
        },
        [this](const QString& error) {
            SnackBar::showColored(this, catalogFailure(this, &L::errorDeletingUOM, "Error deleting UOM", error),
                                  kUomFailure);
            Q_EMIT deleteFinished();
        });
}

void UomScreen::addStandardUoms()
{
    if (confirmation_) return;
    const QString title = catalogText(this, &L::addStandardUOMs, "Add Standard UOMs");
    QString text = AppLocalizations::textOr(this, &L::addStandardUOMsDialog, QString());
    if (text.isEmpty()) {
        text =
            QStringLiteral("This will add standard Units of Measure in both English and Arabic.\n\nStandard UOMs:\n");
        for (const QString& name : UomRules::standardUnitNames()) text += QStringLiteral("• ") + name + u'\n';
        text += QStringLiteral("\nDo you want to continue?");
    }
    ConfirmationDialog* dialog = openQuestion(title, text, title, false);
    connect(dialog, &QDialog::accepted, this, [this] {
        try {
            UomStore(store_).addStandardNames();
        } catch (const std::exception& e) {
            SnackBar::showColored(
                this,
                catalogFailure(this, &L::errorAddingStandardUOMs, "Error adding standard UOMs", PosError::messageOf(e)),
                kUomFailure);
            return;
        }
        SnackBar::showColored(this,
                              catalogText(this, &L::standardUOMsAddedSuccessfully, "Standard UOMs added successfully!"),
                              kUomSuccess);
        loadUoms();
    });
}

void UomScreen::showImportExportDialog()
{
    if (importExportDialog_) return;
    importExportDialog_ =
        new CsvExchangeDialog(this, {catalogText(this, &L::importExportUoms, "Import/Export UOMs"),
                                     catalogText(this, &L::importUomsFromFile, "Import UOMs from file"),
                                     catalogText(this, &L::exportAllUoms, "Export all UOMs")});
    importExportDialog_->openThen(
        {[this] { downloadTemplate(); }, [this] { importFromCsv(); }, [this] { exportToCsv(); }});
}

void UomScreen::downloadTemplate()
{
    try {
        const QString path = CsvTemplateFiles::saveToDownloads(QString::fromLatin1(CsvTemplateFiles::kUoms));
        SnackBar::showColored(this,
                              L::textOr(
                                  this, [&path](const L& t) { return t.templateSavedTo(path); },
                                  QStringLiteral("Template saved to\n") + path),
                              kUomSuccess, 3000);
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this,
                              L::textOr(
                                  this, [&error](const L& t) { return t.failedToDownloadTemplate(error); },
                                  QStringLiteral("Failed to download template: ") + error),
                              kUomFailure);
    }
}

void UomScreen::importFromCsv() { runner_->start(); }

void UomScreen::exportToCsv()
{
    const std::optional<QString> text = imports_.exportUoms();
    if (!text) {
        SnackBar::showColored(this, catalogText(this, &L::noUomsToExport, "No UOMs to export"), kUomWarning, 4000);
        return;
    }
    try {
        const QString path = CsvTemplateFiles::writeToDownloads(exportFileName(Clock::now()), *text);
        SnackBar::showColored(
            this,
            L::textOr(
                this, [&path](const L& t) { return t.exportedTo(path); }, QStringLiteral("Exported to\n") + path),
            kUomSuccess, 3000);
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this,
                              L::textOr(
                                  this, [&error](const L& t) { return t.exportFailed(error); },
                                  QStringLiteral("Export failed: ") + error),
                              kUomFailure);
    }
}

void UomScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

QList<UomListCard*> UomScreen::cards() const { return view_->cards(); }

QLineEdit* UomScreen::searchField() const { return view_->searchField(); }

QLabel* UomScreen::emptyTitle() const { return view_->emptyTitle(); }

QLabel* UomScreen::emptyLine() const { return view_->emptyLine(); }

UomDialog* UomScreen::openDialog() const { return dialog_; }

ConfirmationDialog* UomScreen::openConfirmation() const { return confirmation_; }

CsvExchangeDialog* UomScreen::openImportExport() const { return importExportDialog_; }
