/*
 * Runs the unit list: all_ holds what the store returned, shown_ what the search leaves of it, and
 * the cards are rebuilt from shown_. Loading, filtering and drawing form one chain, from loadUoms
 * through filterUoms to showList, and a successful change to the units starts it again. Loading
 * and saving use the store directly on the calling thread, while the usage count before a delete
 * and the removal itself go through AsyncRun and share work_. The pointers to the open dialogs
 * keep a second one of the same kind from opening.
 */
#include "ui/inventory/uom_screen.h"

#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/csv/csv_template_files.h"
#include "core/inventory/uom_rules.h"
#include "core/inventory/uom_store.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_card_list.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/csv_exchange_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/inventory/uom_dialog.h"
#include "ui/inventory/uom_list_card.h"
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
    return L::in(context).uomInUseCannotDelete(name, users);
}

}  // namespace

UomScreen::UomScreen(SimpleDatabaseService& store, CsvImportService imports, QWidget* parent)
    : QWidget(parent),
      store_(store),
      imports_(std::move(imports))
{
    // build creates the widgets without texts and retranslate fills them in, so the two keep this
    // order. The first load comes last, when the view and the search field it uses exist.
    build();
    retranslate();
    // The import works on its own copy of the service, not on this screen's member. The lambda is
    // mutable because a captured copy would otherwise be const.
    runner_ = new CsvImportRunner(
        this,
        [imports = imports_](const CsvFileSource& source, const CsvProgress& progress) mutable {
            return imports.importUoms(source, progress);
        },
        this);
    runner_->setSummary([this](const CsvImportResult& result) {
        return L::in(this).importedUomsResult(result.importedCount, result.errorCount);
    });
    // An import that does not report success leaves the list as it was.
    connect(runner_, &CsvImportRunner::finished, this, [this](const CsvImportResult& result) {
        if (result.success) loadUoms();
    });
    loadUoms();
}

// A pending count or removal uses store_ by reference, so the screen waits for it before it goes.
UomScreen::~UomScreen() { work_.waitForFinished(); }

QString UomScreen::exportFileName(const QDateTime& at)
{
    return CsvTemplateFiles::exportFileName(QStringLiteral("uoms_export_"), at);
}

// Covers the usage count and the removal, but not the time the question stands open between them;
// confirmation_ covers that.
bool UomScreen::busy() const { return work_.isPending(); }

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
    // The index counts add_, already placed at 0, so these two calls keep their order.
    bar.row->insertWidget(2, addStandard_);
    column->addWidget(bar.bar);
    connect(add_, &QPushButton::clicked, this, [this] { showUomDialog(std::nullopt); });
    connect(importExport_, &QPushButton::clicked, this, &UomScreen::showImportExportDialog);
    connect(addStandard_, &QPushButton::clicked, this, &UomScreen::addStandardUoms);
    connect(refresh_, &QToolButton::clicked, this, &UomScreen::loadUoms);

    view_ = new CatalogCardList(QStringLiteral("straighten"), this);
    column->addWidget(view_, 1);
    // Each change of the text filters the rows already in memory, without reading the store again.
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

// Sets the texts of the widgets that live as long as the screen. The cards and the empty panel's
// lines are redone by showList from shown_, without reading the store. During a load nothing is
// drawn, since loadUoms ends by drawing.
void UomScreen::retranslate()
{
    add_->setText(L::in(this).addUOM());
    importExport_->setText(L::in(this).importExport());
    addStandard_->setText(L::in(this).addStandardUOMsShort());
    refresh_->setToolTip(L::in(this).refresh());
    view_->searchField()->setPlaceholderText(L::in(this).searchUOMs());
    emptyAddStandard_->setText(L::in(this).addStandardUOMs());
    emptyNote_->setText(L::in(this).includesEnglishArabicNames());
    if (!loading_) showList();
}

// If reading fails, all_ keeps its earlier rows, and these are shown again beside the error
// message. uomsLoaded is emitted in both cases, so it means that the load has ended, not that it
// succeeded.
void UomScreen::loadUoms()
{
    loading_ = true;
    view_->showLoading();
    try {
        all_ = UomStore(store_).units();
    } catch (const std::exception& e) {
        SnackBar::showColored(this, L::in(this).errorLoadingUOMs(PosError::messageOf(e)), kUomFailure);
    }
    // Must be cleared before filtering: showList returns at once while it is set, and the loading
    // view would stay.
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
    QList<QFrame*> cards;
    for (const Json& row : shown_) {
        // The id line, such as "ID: 7", is kept left to right so that its parts do not change
        // places in an Arabic layout.
        auto* card = new UomListCard(
            row, QStringLiteral("straighten"), UomRules::shownName(row),
            BidiText::leftToRightIn(this, QStringLiteral("ID: ") + JsonText::toText(JsonFields::valueOf(row, "id"))));
        connect(card, &UomListCard::editRequested, this, [this](const Json& unit) { showUomDialog(unit); });
        connect(card, &UomListCard::deleteRequested, this, &UomScreen::deleteUom);
        cards << card;
    }
    // An empty list means either that a search matched nothing or that there are no units to show;
    // only the second offers the standard units. The text is not trimmed here, so a single space
    // counts as searching.
    const bool searching = !view_->searchField()->text().isEmpty();
    view_->emptyTitle()->setText(searching ? L::in(this).noUOMsFound() : L::in(this).noUnitsOfMeasureYet());
    view_->emptyLine()->setText(searching ? L::in(this).tryDifferentSearchTerm() : L::in(this).tapToAddFirstUOM());
    emptyAddStandard_->setVisible(!searching);
    emptyNote_->setVisible(!searching);
    view_->showCards(cards);
}

// Opens the form to add a unit when none is given, or to edit the given one. A call while a form
// is open is ignored.
void UomScreen::showUomDialog(const std::optional<Json>& unit)
{
    if (dialog_) return;
    std::vector<Json> categories;
    try {
        // Read anew at each opening, so categories changed since the last time are listed. If they
        // cannot be read, no form opens.
        categories = UomStore(store_).categories();
    } catch (const std::exception& e) {
        SnackBar::showColored(this, L::in(this).errorLoadingCategories(PosError::messageOf(e)), kUomFailure);
        return;
    }
    auto* dialog = new UomDialog(this, unit, categories);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Stays empty when adding, which is how saveUom tells an addition from an edit.
    std::optional<long long> id;
    if (unit) id = JsonFields::lenientId(*unit, "id");
    // The dialog still exists while this runs, as delete-on-close frees it later through the event
    // loop, so its fields can be read here.
    connect(dialog, &QDialog::accepted, this, [this, dialog, id] {
        // UomDialog accepts only with a category set, so the 0 merely satisfies the optional.
        saveUom(id, dialog->name(), dialog->categoryId().value_or(0), dialog->ratio(), dialog->type());
    });
    connect(dialog, &QDialog::finished, this, [this] { dialog_ = nullptr; });
    dialog_ = dialog;
    dialog->open();
}

// Adds without an id and edits with one, then reloads on success. An exception leaves the list
// alone and shows the reason.
void UomScreen::saveUom(std::optional<long long> id, const QString& name, long long categoryId, double ratio,
                        const QString& type)
{
    const auto failed = [this](const QString& error) { return L::in(this).errorSavingUOM(error); };
    const UomStore::Fields fields{name, categoryId, ratio, type};
    try {
        UomStore units(store_);
        if (!id) {
            units.add(fields);
        } else if (!units.edit(*id, fields)) {
            // edit returned false because the unit is gone. The reload removes its outdated card.
            SnackBar::showColored(this, failed(L::in(this).uomNoLongerExists()), kUomFailure);
            loadUoms();
            return;
        }
    } catch (const std::exception& e) {
        SnackBar::showColored(this, failed(PosError::messageOf(e)), kUomFailure);
        return;
    }
    SnackBar::showColored(this, id ? L::in(this).uomUpdatedSuccessfully() : L::in(this).uomAddedSuccessfully(),
                          kUomSuccess);
    loadUoms();
}

// Opens the question without blocking and returns it, so callers connect to its answer after
// open(); the answer comes later, through the event loop. finished clears confirmation_, which
// lets the next question open.
ConfirmationDialog* UomScreen::openQuestion(const QString& title, const QString& text, const QString& confirmText,
                                            bool destructive)
{
    auto* dialog = new ConfirmationDialog(this, title, text, L::in(this).cancel(), confirmText, destructive);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
    confirmation_ = dialog;
    dialog->open();
    return dialog;
}

// First step of a delete: count the uses, then confirmDelete asks, then removeUom removes. Once
// past the checks at the top, each way out emits deleteFinished, whether by an error, a unit in
// use, a refusal by the user or the removal. A call stopped by those checks emits nothing.
void UomScreen::deleteUom(const Json& unit)
{
    // Starting again now would replace work_ while a job is pending, or stack a second question on
    // the first.
    if (confirmation_ || busy()) return;
    const std::optional<long long> id = JsonFields::lenientId(unit, "id");
    if (!id) return;
    // Copied now, because the callbacks run after this call has returned and must not rely on the
    // caller's record.
    const QString name = UomRules::shownName(unit);
    // What names the unit is looked up in the catalogue, off this thread.
    work_ = AsyncRun::run(
        this, [&store = store_, unitId = *id] { return UomStore(store).usage(unitId).total(); },
        [this, unitId = *id, name](int users) { confirmDelete(unitId, name, users); },
        [this](const QString& error) {
            SnackBar::showColored(this, L::in(this).errorDeletingUOM(error), kUomFailure);
            Q_EMIT deleteFinished();
        });
}

// With 3 users it only explains that the unit is in use; with 0 it asks, and only accepting leads
// to removeUom.
void UomScreen::confirmDelete(long long id, const QString& name, int users)
{
    const QString title = L::in(this).deleteUOM();
    if (users > 0) {
        ConfirmationDialog* dialog =
            openQuestion(title, unitInUseText(this, name, users), L::in(this).buttonClose(), false);
        // There is nothing to choose here, so the close button stands alone. Its accepted signal
        // is not connected to anything that deletes.
        dialog->cancelButton()->hide();
        // Emitted as soon as the message opens, not when it is closed.
        Q_EMIT deleteFinished();
        return;
    }
    const QString text = AppLocalizations::in(this).deleteUOMConfirmation(name);
    ConfirmationDialog* dialog = openQuestion(title, text, L::in(this).productTemplatesDelete(), true);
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
            // remove fills this in, and its total travels back with the result so that a refusal
            // can name the current number of users, not the one counted before the question.
            UomStore::Usage usage;
            const UomStore::Removal removal = UomStore(store).remove(id, &usage);
            return std::make_pair(removal, usage.total());
        },
        [this](const std::pair<UomStore::Removal, int>& outcome) {
            if (outcome.first == UomStore::Removal::inUse) {
                SnackBar::showColored(this,
                                      L::in(this).errorDeletingUOM(L::in(this).productsOrVariantsUseIt(outcome.second)),
                                      kUomFailure);
            } else {
                SnackBar::showColored(this, L::in(this).uomDeletedSuccessfully(), kUomSuccess);
            }
            // Reloads after a refusal too, so the list matches the store either way.
            loadUoms();
            Q_EMIT deleteFinished();
        },
        [this](const QString& error) {
            SnackBar::showColored(this, L::in(this).errorDeletingUOM(error), kUomFailure);
            Q_EMIT deleteFinished();
        });
}

// Serves both the tool bar button and the one in the empty panel. Nothing is written until the
// question is accepted.
void UomScreen::addStandardUoms()
{
    if (confirmation_) return;
    const QString title = L::in(this).addStandardUOMs();
    QString text = AppLocalizations::in(this).addStandardUOMsDialog();
    // When the localized text is empty, an English one is put together from the standard unit
    // names, one bullet for each.
    if (text.isEmpty()) {
        text =
            QStringLiteral("This will add standard Units of Measure in both English and Arabic.\n\nStandard UOMs:\n");
        for (const QString& name : UomRules::standardUnitNames()) text += QStringLiteral("• ") + name + u'\n';
        text += QStringLiteral("\nDo you want to continue?");
    }
    // The title doubles as the text of the confirming button.
    ConfirmationDialog* dialog = openQuestion(title, text, title, false);
    connect(dialog, &QDialog::accepted, this, [this] {
        try {
            UomStore(store_).addStandardNames();
        } catch (const std::exception& e) {
            SnackBar::showColored(this, L::in(this).errorAddingStandardUOMs(PosError::messageOf(e)), kUomFailure);
            return;
        }
        SnackBar::showColored(this, L::in(this).standardUOMsAddedSuccessfully(), kUomSuccess);
        loadUoms();
    });
}

void UomScreen::showImportExportDialog()
{
    if (importExportDialog_) return;
    importExportDialog_ = new CsvExchangeDialog(
        this, {L::in(this).importExportUoms(), L::in(this).importUomsFromFile(), L::in(this).exportAllUoms()});
    // The actions are matched by position, in the order template, import, export. They have the
    // same shape, so swapping two would still compile.
    importExportDialog_->openThen(
        {[this] { downloadTemplate(); }, [this] { importFromCsv(); }, [this] { exportToCsv(); }});
}

void UomScreen::downloadTemplate()
{
    try {
        const QString path = CsvTemplateFiles::saveToDownloads(QString::fromLatin1(CsvTemplateFiles::kUoms));
        SnackBar::showColored(this, L::in(this).templateSavedTo(path), kUomSuccess, 3000);
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this, L::in(this).failedToDownloadTemplate(error), kUomFailure);
    }
}

void UomScreen::importFromCsv() { runner_->start(); }

// No text from the service means there is nothing to export: a warning is shown and no file is
// written. Otherwise the file is named after the current time.
void UomScreen::exportToCsv()
{
    const std::optional<QString> text = imports_.exportUoms();
    if (!text) {
        SnackBar::showColored(this, L::in(this).noUomsToExport(), kUomWarning, 4000);
        return;
    }
    try {
        const QString path = CsvTemplateFiles::writeToDownloads(exportFileName(Clock::now()), *text);
        SnackBar::showColored(this, L::in(this).exportedTo(path), kUomSuccess, 3000);
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this, L::in(this).exportFailed(error), kUomFailure);
    }
}

void UomScreen::changeEvent(QEvent* event)
{
    // Texts set in code do not follow a language change by themselves. The event still goes on to
    // QWidget for its own handling.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

QList<UomListCard*> UomScreen::cards() const { return view_->cards<UomListCard>(); }

QLineEdit* UomScreen::searchField() const { return view_->searchField(); }

QLabel* UomScreen::emptyTitle() const { return view_->emptyTitle(); }

QLabel* UomScreen::emptyLine() const { return view_->emptyLine(); }

// Null when no form is open, as the finished handler clears it.
UomDialog* UomScreen::openDialog() const { return dialog_; }

ConfirmationDialog* UomScreen::openConfirmation() const { return confirmation_; }

CsvExchangeDialog* UomScreen::openImportExport() const { return importExportDialog_; }
