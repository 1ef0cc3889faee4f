/*
 * Builds the settings page for backups: a card for the two settings, one for the actions, one for
 * statistics and one for the list of backups. Settings are saved directly on the UI thread, while
 * listing, creating, importing, restoring, exporting and deleting run through BackgroundTask and
 * report back here. autoBackupValue_ and keepValue_ hold the last accepted settings, to which the
 * controls return when saving fails. loadBackups fills backups_ and statistics_, and
 * showStatistics and showList redraw their cards from these at any time, also after a language
 * change. The widgets are made once by build(), which has to run before anything that sets texts.
 */
#include "ui/settings/backup_settings_tab.h"

#include "core/backup/backup_service.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/settings/background_task.h"
#include "ui/settings/settings_section.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <type_traits>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;
using namespace LayoutBuilder;

constexpr int kLongMessageMs = 5000;

QString shownTime(const QDateTime& time) { return Time::localDayTime(time); }

}  // namespace

// The counts the box normally offers, in ascending order. The list is made on the first call and
// shared afterwards, so the returned reference stays valid.
const QList<qint64>& BackupSettingsTab::keepChoices()
{
    static const QList<qint64> choices{5, 10, 15, 20, 30};
    return choices;
}

// Only builds the page. The stored settings arrive through setSettings and the backups through
// loadBackups, both called separately; until then the controls show the members' initial values.
BackupSettingsTab::BackupSettingsTab(BackupService& backups, FilePickers pickers, QWidget* parent)
    : QScrollArea(parent),
      service_(backups),
      pickers_(std::move(pickers))
{
    setObjectName(QStringLiteral("backupSettingsTab"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Must precede retranslate(), which writes to the labels, buttons and cards without testing
    // their pointers.
    build();
    retranslate();
}

void BackupSettingsTab::build()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("backupSettingsPage"));
    setWidget(page);
    settingsCard_ = new SettingsSection(QStringLiteral("settings_backup_restore"), W::kBlue, page);
    buildSettingsCard();
    actionsCard_ = new SettingsSection(QStringLiteral("backup"), W::kBlue, page);
    buildActionsCard();
    statisticsCard_ = new SettingsSection(QStringLiteral("bar_chart"), W::kBlue, page);
    statisticsCard_->setObjectName(QStringLiteral("statisticsCard"));
    statisticsRows_ = Column{}.spacing(6).make();
    statisticsCard_->addRows({statisticsRows_});
    // Stays hidden until a load has brought statistics; showStatistics decides from then on.
    statisticsCard_->hide();
    listCard_ = new SettingsSection(QStringLiteral("history"), W::kBlue, page);
    buildListCard();
    Column{settingsCard_, actionsCard_, statisticsCard_, listCard_, Stretch{}}
        .spacing(16)
        .margins(24, 20, 24, 24)
        .attachTo(page);
    // The box exists only since buildSettingsCard. The items get bare numbers here and their
    // proper texts from the retranslate() that follows in the constructor.
    fillKeepChoices(keepValue_);
}

void BackupSettingsTab::buildSettingsCard()
{
    QWidget* card = settingsCard_;
    autoBackupTitle_ = W::label(card);
    autoBackupLine_ = W::label(card, {}, "secondary");
    autoBackup_ = new QCheckBox(card);
    autoBackup_->setObjectName(QStringLiteral("autoBackupSwitch"));
    autoBackup_->setChecked(autoBackupValue_);
    // clicked is emitted for the user's action and not for setChecked, so setSettings and the
    // reset after a failed save can set the box without saving again.
    connect(autoBackup_, &QCheckBox::clicked, this, &BackupSettingsTab::setAutoBackup);
    keepTitle_ = W::label(card);
    keepLine_ = W::label(card, {}, "secondary");
    keep_ = new QComboBox(card);
    keep_->setObjectName(QStringLiteral("keepBox"));
    keep_->setMinimumWidth(150);
    // activated, unlike currentIndexChanged, is emitted only when the user picks an item.
    // Refilling the box in fillKeepChoices therefore never writes a setting.
    connect(keep_, &QComboBox::activated, this, &BackupSettingsTab::setKeep);
    settingsCard_->addRows({
        Row{Stretched{Column{autoBackupTitle_, autoBackupLine_}.spacing(2), 1}, autoBackup_},
        W::divider(card),
        Row{Stretched{Column{keepTitle_, keepLine_}.spacing(2), 1}, keep_},
    });
}

// Makes a coloured button for the actions card. The style sheet selects by object name, so the
// name must be unique among the buttons: createBackupButton yields "QPushButton#createBackupButton
// { background: #388E3C; }" and a matching hover rule.
QPushButton* BackupSettingsTab::actionButton(const QString& name, const QString& icon, const QString& colour,
                                             const QString& hover)
{
    auto* button = new QPushButton(actionsCard_);
    button->setObjectName(name);
    button->setIcon(MaterialIcons::icon(icon, 18, Qt::white));
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; }"
                                         "QPushButton#%1:hover { background: %3; }")
                              .arg(name, colour, hover));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void BackupSettingsTab::buildActionsCard()
{
    create_ = actionButton(QStringLiteral("createBackupButton"), QStringLiteral("add"), QStringLiteral("#388E3C"),
                           QStringLiteral("#43A047"));
    connect(create_, &QPushButton::clicked, this, &BackupSettingsTab::createManualBackup);
    import_ = actionButton(QStringLiteral("importBackupButton"), QStringLiteral("upload"), QStringLiteral("#1976D2"),
                           QStringLiteral("#1E88E5"));
    connect(import_, &QPushButton::clicked, this, &BackupSettingsTab::importBackup);
    actionsCard_->addRows({Row{Stretched{create_, 1}, Stretched{import_, 1}}.spacing(12)});
}

void BackupSettingsTab::buildListCard()
{
    listRing_ = new BusyRing(W::kBlue, 32, listCard_);
    listRing_->hide();
    emptyList_ = W::label(listCard_, {}, "secondary");
    emptyList_->setObjectName(QStringLiteral("noBackups"));
    emptyList_->setAlignment(Qt::AlignCenter);
    // Holds only the backup rows and their dividers. The ring and the empty text lie beside it, so
    // clearing the rows in showList leaves both in place.
    listRows_ = Column{}.spacing(0).make();
    listCard_->addRows({Aligned{listRing_, Qt::AlignHCenter}, emptyList_, listRows_});
}

// Sets every text anew in the current language. The statistics and backup rows are built again
// instead of being renamed, because their texts are put together when a row is made.
void BackupSettingsTab::retranslate()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    settingsCard_->setTitle(texts->backupSettings());
    autoBackupTitle_->setText(texts->automaticBackupOnSessionClose());
    autoBackupLine_->setText(texts->createBackupAutomatically());
    keepTitle_->setText(texts->maximumBackupsToKeep());
    keepLine_->setText(texts->currentlyKeepingBackups(keepValue_));
    for (int i = 0; i < keep_->count(); ++i) {
        // The count is kept as item data, so the visible text can change with the language without
        // being parsed back.
        const qint64 count = keep_->itemData(i).toLongLong();
        keep_->setItemText(i, texts->backupsCount(count));
    }
    actionsCard_->setTitle(texts->backupActions());
    create_->setText(texts->createBackup());
    import_->setText(texts->importBackup());
    statisticsCard_->setTitle(texts->backupStatistics());
    listCard_->setTitle(texts->availableBackups());
    emptyList_->setText(texts->noBackupsAvailable());
    showStatistics();
    showList();
}

void BackupSettingsTab::changeEvent(QEvent* event)
{
    // A change of direction counts as well: the rows contain texts prepared by BidiText for this
    // widget, and these are made again with the rows.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QScrollArea::changeEvent(event);
}

// Shows settings that were read elsewhere and saves nothing. The order matters: keepValue_ is set
// before retranslate() because a line of text names it, and the box is refilled before it because
// the new items still carry bare numbers.
void BackupSettingsTab::setSettings(bool autoBackup, qint64 backupsToKeep)
{
    autoBackupValue_ = autoBackup;
    keepValue_ = backupsToKeep;
    autoBackup_->setChecked(autoBackup);
    fillKeepChoices(backupsToKeep);
    retranslate();
}

void BackupSettingsTab::fillKeepChoices(qint64 current)
{
    // A stored count that the list does not offer is shown as it is.
    QList<qint64> choices = keepChoices();
    // For a stored count of 12 the box offers 5, 10, 12, 15, 20, 30 and selects index 2; for 10 it
    // offers the usual five and selects index 1. Since a missing count is added first, indexOf
    // finds it in either case. The work is done on a copy, so keepChoices() itself never grows.
    if (!choices.contains(current)) {
        choices << current;
        std::sort(choices.begin(), choices.end());
    }
    keep_->clear();
    for (qint64 count : choices) keep_->addItem(QString::number(count), count);
    keep_->setCurrentIndex(static_cast<int>(choices.indexOf(current)));
}

// Saves first and changes autoBackupValue_ only when the service has accepted the value, so the
// member never runs ahead of what was saved.
void BackupSettingsTab::setAutoBackup(bool enabled)
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    try {
        service_.setAutoBackupEnabled(enabled);
    } catch (const std::exception& e) {
        // The click has already flipped the box, so it is put back to the last accepted value.
        autoBackup_->setChecked(autoBackupValue_);
        failure(texts->settingsSettingNotSaved(PosError::messageOf(e)));
        return;
    }
    autoBackupValue_ = enabled;
    // Has an effect when the method is called from code and not by a click; it emits no clicked,
    // so there is no loop.
    autoBackup_->setChecked(enabled);
    success(enabled ? texts->automaticBackupEnabled() : texts->automaticBackupDisabled());
}

// Takes the position in the box, not the count itself: with the usual choices, index 2 saves 15.
void BackupSettingsTab::setKeep(int index)
{
    const qint64 count = keep_->itemData(index).toLongLong();
    const AppLocalizations* texts = &AppLocalizations::in(this);
    try {
        service_.setMaxBackupsToKeep(count);
    } catch (const std::exception& e) {
        // Refilling selects the last accepted count again. The new items hold bare numbers, so
        // retranslate() has to follow to give them their texts.
        fillKeepChoices(keepValue_);
        retranslate();
        failure(texts->settingsSettingNotSaved(PosError::messageOf(e)));
        return;
    }
    // Nothing is deleted now: the retention applies at the next backup.
    keepValue_ = count;
    // Updates the line that names the current count. The box is not refilled, so an unlisted count
    // such as 12 stays on offer until the next fillKeepChoices.
    retranslate();
    success(texts->maxBackupsSet(count));
}

// Starts reading the list and the statistics, and returns at once. Each call takes a new
// generation, and only the newest may report: if load 5 starts while load 4 is running, the
// outcome of 4 is dropped, and 5 alone clears loading_, fills the cards and emits backupsLoaded.
// Overlapping loads thus end in one signal.
void BackupSettingsTab::loadBackups()
{
    const int generation = ++generation_;
    loading_ = true;
    showList();
    // The null text means no busy dialog: the page stays usable and the ring in the list card
    // shows the progress. The work captures the service and not this, because it runs on another
    // thread and may outlive the tab.
    BackgroundTask::run<Listing>(
        this, QString(),
        [&service = service_] {
            Listing listing;
            listing.backups = service.getAvailableBackups();
            // Caught here so that failing statistics don't cost the user the list: statistics
            // stays empty and the backups are still delivered. A failure of getAvailableBackups is
            // not caught and takes the failure path below.
            try {
                listing.statistics = service.getBackupStatistics();
            } catch (const std::exception&) {
                // The card is left out.
            }
            return listing;
        },
        [this, generation](const Listing& listing) {
            if (generation != generation_) return;  // a later load is on its way
            loading_ = false;
            backups_ = listing.backups;
            statistics_ = listing.statistics;
            showStatistics();
            showList();
            Q_EMIT backupsLoaded();
        },
        [this, generation](const QString& error) {
            if (generation != generation_) return;
            loading_ = false;
            // backups_ and statistics_ were not touched, so the rows of the last successful load
            // come back once the ring is gone.
            showList();
            const AppLocalizations* texts = &AppLocalizations::in(this);
            failure(texts->errorLoadingBackups(error));
            // Emitted after a failure too: the signal says that the load is over, not that it
            // succeeded.
            Q_EMIT backupsLoaded();
        });
}

// Rebuilds the rows from statistics_ on each call, so it can be repeated freely. Without
// statistics the whole card is hidden.
void BackupSettingsTab::showStatistics()
{
    W::clearLayout(statisticsRows_);
    statisticsCard_->setVisible(statistics_.has_value());
    if (!statistics_) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const Json& stats = *statistics_;
    // Reads a count leniently: the integer 7 gives "7", while a missing key, a text or a fraction
    // such as 7.5 gives "0".
    auto number = [&stats](const char* key) {
        const auto it = stats.find(key);
        return it != stats.end() && it->is_number_integer() ? QString::number(it->get<qint64>()) : QStringLiteral("0");
    };
    auto row = [this](const QString& label, const QString& value) {
        // A divider goes before each row but the first, so none is left over at either end.
        if (statisticsRows_->count() > 0) statisticsRows_->addWidget(W::divider(statisticsCard_));
        auto* line = new QWidget(statisticsCard_);
        line->setObjectName(QStringLiteral("statRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 4, 0, 4);
        auto* name = W::label(line, label);
        name->setObjectName(QStringLiteral("statLabel"));
        layout->addWidget(name, 1);
        auto* shown = W::label(line, value);
        shown->setObjectName(QStringLiteral("statValue"));
        shown->setProperty("role", QStringLiteral("secondary"));
        shown->setWordWrap(false);
        layout->addWidget(shown);
        statisticsRows_->addWidget(line);
    };
    row(texts->totalBackups(), number("total_backups"));
    row(texts->manualBackups(), number("manual_backups"));
    row(texts->automaticBackups(), number("automatic_backups"));
    // The size is expected as a ready text, such as "12.50", and shown unchanged; a missing key or
    // a real number falls back to "0.00".
    const auto size = stats.find("total_size_mb");
    const QString megabytes = size != stats.end() && size->is_string()
                                  ? QString::fromStdString(size->get<std::string>())
                                  : QStringLiteral("0.00");
    row(texts->totalSize(), texts->megabytes(BidiText::leftToRightIn(this, megabytes)));
    // Without a text for the time, for instance when there is no backup yet and the value is null,
    // this row is left out instead of showing a blank date.
    if (const auto latest = stats.find("latest_backup"); latest != stats.end() && latest->is_string()) {
        const QDateTime time = Time::parseIso(QString::fromStdString(latest->get<std::string>()));
        row(texts->latestBackup(), shownTime(time));
    }
    LeadingAlignment::apply(this);
}

// Reads the statistics back from the labels on screen, one "label: value" line per row, and gives
// an empty list while the card is hidden. It finds its way by the object names set in
// showStatistics, and each statRow must contain both labels.
QStringList BackupSettingsTab::statisticsLines() const
{
    QStringList lines;
    // Asks whether the card would be visible if this tab were shown, so the lines can also be read
    // while the tab itself is not on screen.
    if (!statisticsCard_->isVisibleTo(this)) return lines;
    for (QWidget* row : statisticsCard_->findChildren<QWidget*>(QStringLiteral("statRow"))) {
        lines << row->findChild<QLabel*>(QStringLiteral("statLabel"))->text() + QStringLiteral(": ") +
                     row->findChild<QLabel*>(QStringLiteral("statValue"))->text();
    }
    return lines;
}

// Shows one of three states: the ring while loading, the empty text when a finished load found
// nothing, or the rows. The old rows are removed first in every case, so none can be clicked
// during a load.
void BackupSettingsTab::showList()
{
    listRing_->setVisible(loading_);
    emptyList_->setVisible(!loading_ && backups_.empty());
    W::clearLayout(listRows_);
    if (loading_) return;
    bool first = true;
    for (const BackupInfo& info : backups_) {
        // Three backups give five widgets in the layout: row, divider, row, divider, row.
        if (!first) listRows_->addWidget(W::divider(listCard_));
        first = false;
        listRows_->addWidget(backupRow(info));
    }
    LeadingAlignment::apply(this);
}

QList<QWidget*> BackupSettingsTab::backupRows() const
{
    QList<QWidget*> rows;
    for (int i = 0; i < listRows_->count(); ++i) {
        QWidget* w = listRows_->itemAt(i)->widget();
        // Skips the dividers that share the layout, so the five widgets of three backups yield
        // three rows in the order shown.
        if (w && w->objectName() == QLatin1String("backupRow")) rows << w;
    }
    return rows;
}

QWidget* BackupSettingsTab::backupRow(const BackupInfo& info)
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* row = new QWidget(listCard_);
    row->setObjectName(QStringLiteral("backupRow"));
    row->setProperty("fileName", info.fileName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(14);
    // Every type other than "manual" gets the mark of an automatic backup.
    const bool manual = info.type == QLatin1String("manual");
    auto* mark = new QLabel(row);
    mark->setObjectName(manual ? QStringLiteral("manualMark") : QStringLiteral("automaticMark"));
    mark->setPixmap(MaterialIcons::pixmap(manual ? QStringLiteral("touch_app") : QStringLiteral("schedule"), 26,
                                          manual ? W::kGreen : W::kBlue, devicePixelRatioF()));
    mark->setFixedSize(26, 26);
    layout->addWidget(mark);
    auto* texts2 = new QVBoxLayout;
    texts2->setSpacing(2);
    auto* title = W::label(row, info.fileName);
    title->setObjectName(QStringLiteral("backupTitle"));
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    texts2->addWidget(title);
    auto* subtitle = W::label(row, texts->backupRowDetails(BidiText::leftToRightIn(this, shownTime(info.createdAt)),
                                                           BidiText::leftToRightIn(this, info.fileSizeMB()),
                                                           info.tablesCount, info.imagesCount));
    subtitle->setObjectName(QStringLiteral("backupSubtitle"));
    subtitle->setProperty("role", QStringLiteral("secondary"));
    texts2->addWidget(subtitle);
    layout->addLayout(texts2, 1);

    auto* more = new QToolButton(row);
    more->setObjectName(QStringLiteral("backupMenuButton"));
    more->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), 22, W::kGrey));
    more->setIconSize(QSize(22, 22));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // The button is made the parent because setMenu does not take ownership; this way the menu
    // goes when its row is cleared.
    auto* menu = new QMenu(more);
    // The actions keep their own copy of the name: info refers to an element of backups_, which
    // the next load replaces while the menu may still exist.
    const QString name = info.fileName;
    QAction* restore =
        menu->addAction(MaterialIcons::icon(QStringLiteral("restore"), 18, W::kOrange), texts->restore());
    restore->setObjectName(QStringLiteral("restoreAction"));
    connect(restore, &QAction::triggered, this, [this, name] { restoreBackup(name); });
    QAction* exportAction =
        menu->addAction(MaterialIcons::icon(QStringLiteral("file_download"), 18, W::kBlue), texts->exportBackup());
    exportAction->setObjectName(QStringLiteral("exportAction"));
    connect(exportAction, &QAction::triggered, this, [this, name] { exportBackup(name); });
    QAction* remove =
        menu->addAction(MaterialIcons::icon(QStringLiteral("delete"), 18, W::kRed), texts->productTemplatesDelete());
    remove->setObjectName(QStringLiteral("deleteAction"));
    connect(remove, &QAction::triggered, this, [this, name] { deleteBackup(name); });
    more->setMenu(menu);
    layout->addWidget(more);
    return row;
}

void BackupSettingsTab::success(const QString& text, int durationMs)
{
    SnackBar::showColored(this, text, W::kGreen, durationMs);
}

void BackupSettingsTab::failure(const QString& text) { SnackBar::showColored(this, text, W::kRed); }

// Makes a backup behind the busy dialog. Success and failure both end in actionFinished, and only
// success reads the list again.
void BackupSettingsTab::createManualBackup()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    BackgroundTask::run<BackupInfo>(
        this, texts->creatingBackup(), [&service = service_] { return service.createBackup(false); },
        [this](const BackupInfo& info) {
            // Only starts the reload. actionFinished below therefore doesn't mean that the new
            // backup is already listed; backupsLoaded tells that.
            loadBackups();
            // The texts are fetched again when the work is done, since the language may have
            // changed while it ran.
            const AppLocalizations* now = &AppLocalizations::in(this);
            success(now->backupCreated(info.fileName));
            Q_EMIT actionFinished();
        },
        [this](const QString& error) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            failure(now->errorCreatingBackup(error));
            Q_EMIT actionFinished();
        });
}

void BackupSettingsTab::importBackup()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString path = pickers_.openFile(this, texts->selectBackupFileToImport(), QStringLiteral("zip"));
    // An empty path means that no file was chosen: nothing starts, and actionFinished is not
    // emitted.
    if (path.isEmpty()) return;
    BackgroundTask::run<BackupInfo>(
        this, texts->importingBackup(), [&service = service_, path] { return service.importBackup(path); },
        [this](const BackupInfo& info) {
            loadBackups();
            const AppLocalizations* now = &AppLocalizations::in(this);
            success(now->backupImported(info.fileName));
            // The question waits for an answer while events go on being handled, so this tab may
            // be destroyed in the meantime. The guard is tested before any member is used again.
            QPointer<BackupSettingsTab> alive(this);
            const bool restoreNow = ConfirmationDialog::ask(
                this, now->restoreBackup(), now->restoreBackupConfirm(info.fileName), now->cancel(), now->restore());
            if (!alive) return;
            // Closes the import before a restore begins. If the user agrees to both questions, the
            // restore emits actionFinished once more for itself.
            Q_EMIT actionFinished();
            // The restore asks once more, naming what it replaces.
            if (restoreNow) restoreBackup(info.fileName);
        },
        [this](const QString& error) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            failure(now->errorImportingBackup(error));
            Q_EMIT actionFinished();
        });
}

// Restores only after a confirmation, whether it was called from a row's menu or after an import.
// Declining ends it without a signal.
void BackupSettingsTab::restoreBackup(const QString& fileName)
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool yes = ConfirmationDialog::ask(this, texts->restoreBackup(), texts->restoreBackupConfirm(fileName),
                                             texts->cancel(), texts->restore());
    if (!yes) return;
    BackgroundTask::run<bool>(
        this, texts->restoringBackup(),
        [&service = service_, fileName] {
            service.restoreBackup(fileName);
            // BackgroundTask hands a value to its done callback, so work without a result returns
            // a bool that the callback ignores. A failed restore arrives as an exception, not as
            // false.
            return true;
        },
        [this](bool) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            success(now->backupRestoredSuccess(), kLongMessageMs);
            Q_EMIT actionFinished();
        },
        [this](const QString& error) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            failure(now->errorRestoringBackup(error));
            Q_EMIT actionFinished();
        });
}

void BackupSettingsTab::exportBackup(const QString& fileName)
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString folder = pickers_.folder(this, texts->selectExportLocation());
    // No folder chosen: nothing is exported and no signal follows.
    if (folder.isEmpty()) return;
    BackgroundTask::run<QString>(
        this, texts->exportingBackup(),
        [&service = service_, fileName, folder] { return service.exportBackup(fileName, folder); },
        [this](const QString& path) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            // The service returns the path of the exported file; the message naming it stays for
            // five seconds so that it can be read.
            success(now->backupExportedTo(path), kLongMessageMs);
            Q_EMIT actionFinished();
        },
        [this](const QString& error) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            failure(now->errorExportingBackup(error));
            Q_EMIT actionFinished();
        });
}

// Deletes after a confirmation. The name is captured by value in the work and in the callback,
// because both run after this method has returned and its reference parameter may be gone.
void BackupSettingsTab::deleteBackup(const QString& fileName)
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool yes = ConfirmationDialog::ask(this, texts->deleteBackup(), texts->deleteBackupConfirm(fileName),
                                             texts->cancel(), texts->productTemplatesDelete());
    if (!yes) return;
    BackgroundTask::run<bool>(
        this, QStringLiteral(""),
        [&service = service_, fileName] {
            service.deleteBackup(fileName);
            return true;
        },
        [this, fileName](bool) {
            // The row disappears through this reload; nothing is removed from backups_ by hand.
            loadBackups();
            const AppLocalizations* now = &AppLocalizations::in(this);
            // Calls the snack bar directly because success() always uses green, and a deletion is
            // reported in orange.
            SnackBar::showColored(this, now->backupDeleted(fileName), W::kOrange);
            Q_EMIT actionFinished();
        },
        [this](const QString& error) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            failure(now->errorDeletingBackup(error));
            Q_EMIT actionFinished();
        });
}
