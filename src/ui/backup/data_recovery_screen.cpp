/*
 * Builds the recovery page and runs its work: the constructor makes and styles the widgets and,
 * for a permitted user, starts the first listing. A listing fills listing_, from which
 * rebuildSections() makes the section widgets anew. Restore and undo ask first, set the page busy,
 * run through AsyncRun, report in a snack bar and start a fresh listing. The sync reset inspects
 * before it asks and gives its result in a message dialog. The tasks work on copies or on the
 * services and leave the widgets to their callbacks. busy_ keeps a second action from starting,
 * and loadRound_ lets only the newest listing through.
 */
#include "ui/backup/data_recovery_screen.h"

#include "core/backup/backup_service.h"
#include "core/cloud_seams/pos_sync_reset_service.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/backup/data_recovery_texts.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexes into pages_. They must match the order in which build() adds the pages, since the stack
// numbers them as they are added.
enum RecoveryPage { recoveryLoadingPage = 0, recoveryListPage = 1, recoveryRefusedPage = 2 };

// These three stay the same in light and dark mode, unlike the colours from recoveryColors().
const QColor kRecoveryOrange(0xFFF57C00);
const QColor kRecoveryGreen(0xFF2E7D32);
const QColor kRecoveryRed(0xFFC62828);

// Asks for the mode at each call, so code that runs after a mode change gets the new colours; keep
// no copy across one.
const OdooTheme::Colors& recoveryColors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

QLabel* recoveryText(const QString& text, QWidget* parent, bool bold = false, bool wrap = true)
{
    auto* label = new QLabel(text, parent);
    // Left on automatic detection, a label would render text that looks like markup. Table names
    // and file stamps pass through here and must show as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// A flat button laid out as a list entry: a title, a subtitle under it and
// an icon at its end. The labels let the clicks through to the button.
QPushButton* recoveryEntry(const QString& title, const QString& subtitle, const QString& trailingIcon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(56);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 6, 12, 6);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* heading = recoveryText(title, button, false, false);
    heading->setObjectName(QStringLiteral("entryTitle"));
    auto* sub = recoveryText(subtitle, button);
    sub->setObjectName(QStringLiteral("entrySubtitle"));
    QFont small = sub->font();
    // Scaled from the inherited font, so it follows the application's size: 10 pt gives 9 pt.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    sub->setFont(small);
    column->addWidget(heading);
    column->addWidget(sub);
    row->addLayout(column, 1);
    // An empty icon name gives an entry without an icon. The name "entryIcon" lets a section
    // header find its arrow later and swap it.
    if (!trailingIcon.isEmpty()) {
        auto* icon = MaterialIcons::label(button, trailingIcon, 22, recoveryColors().secondaryText);
        icon->setObjectName(QStringLiteral("entryIcon"));
        row->addWidget(icon);
    }
    // Runs after the icon is added so that it is covered too. A label that took the mouse would
    // leave dead spots on the button.
    for (QLabel* label : button->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The entry is as tall as its wrapped subtitle.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return button;
}

}  // namespace

// The order matters: restyle() uses the title bar and the warning without a null check, so build()
// has to come first, and loadVersions() needs the pages to switch between them.
DataRecoveryScreen::DataRecoveryScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      recovery_(services.store, services.productMoves)
{
    setObjectName(QStringLiteral("dataRecoveryScreen"));
    build();
    restyle();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, &DataRecoveryScreen::restyle);
    if (allowed()) {
        loadVersions();
    } else {
        // The page is set directly because setLoading() leaves the stack alone for a user without
        // the right. loading_ starts as true and would otherwise stay so, as no listing runs.
        loading_ = false;
        pages_->setCurrentIndex(recoveryRefusedPage);
    }
}

DataRecoveryScreen::~DataRecoveryScreen() = default;

// Asked afresh at each call instead of being remembered, so a right that is lost while the page is
// open stops the next listing or action.
bool DataRecoveryScreen::allowed() const { return services_.users.hasAccess(QString::fromLatin1(kRight)); }

void DataRecoveryScreen::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    titleBar_ = new QWidget(this);
    titleBar_->setObjectName(QStringLiteral("recoveryTitleBar"));
    titleBar_->setAttribute(Qt::WA_StyledBackground);
    titleBar_->setFixedHeight(52);
    auto* bar = new QHBoxLayout(titleBar_);
    bar->setContentsMargins(16, 0, 8, 0);
    title_ = recoveryText(AppLocalizations::in(this).dataRecoveryTitle(), titleBar_, true, false);
    title_->setObjectName(QStringLiteral("recoveryTitle"));
    QFont big = title_->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    title_->setFont(big);
    bar->addWidget(title_, 1);
    refresh_ = new QToolButton(titleBar_);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setToolTip(AppLocalizations::in(this).refresh());
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, Qt::white));
    refresh_->setIconSize(QSize(22, 22));
    refresh_->setCursor(Qt::PointingHandCursor);
    // The button stays enabled while a listing runs, so two listings can overlap; loadVersions()
    // sorts that out by round number.
    connect(refresh_, &QToolButton::clicked, this, &DataRecoveryScreen::loadVersions);
    bar->addWidget(refresh_);
    column->addWidget(titleBar_);

    pages_ = new QStackedWidget(this);
    // The three pages go in as loading, list and refusal, the order RecoveryPage counts on. pages_
    // must already exist here, because buildContent() uses it as the parent.
    pages_->addWidget(ListPages::loading(recoveryColors().primary, pages_));
    pages_->addWidget(buildContent());
    auto* refused = new QWidget(pages_);
    auto* refusedColumn = new QVBoxLayout(refused);
    auto* refusal = recoveryText(AppLocalizations::in(this).dataRecoveryRefused(), refused);
    refusal->setObjectName(QStringLiteral("recoveryRefusal"));
    refusal->setAlignment(Qt::AlignCenter);
    refusedColumn->addWidget(refusal);
    pages_->addWidget(refused);
    column->addWidget(pages_, 1);
}

// The cards share one object name so that a single rule in restyle() draws the border of each.
QFrame* DataRecoveryScreen::card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("recoveryCard"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// Returns the host widget and not the scroll area, so that the busy layer can lie over the visible
// part of the list and stay put while the content scrolls.
QWidget* DataRecoveryScreen::buildContent()
{
    listHost_ = new QWidget(pages_);
    auto* hostColumn = new QVBoxLayout(listHost_);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = ListPages::scrollArea(listHost_);
    hostColumn->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("recoveryContent"));
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(12);

    list->addWidget(buildWarning(content));

    // Decided once, when the page is built: a screen registered later gets no entry on a page that
    // is already open, and inventory_ stays null.
    if (MenuScreens::builderFor(QString::fromLatin1(kInventoryScreen))) {
        QPushButton* entry = recoveryEntry(AppLocalizations::in(this).dataRecoveryInventory(),
                                           AppLocalizations::in(this).dataRecoveryInventoryLine(),
                                           QStringLiteral("chevron_right"), content);
        entry->setObjectName(QStringLiteral("inventoryEntry"));
        connect(entry, &QPushButton::clicked, this, &DataRecoveryScreen::openInventory);
        inventory_ = entry;
        list->addWidget(entry);
    }

    // Without the reset service reset_ stays null, which is why setBusy() checks it before use.
    if (services_.syncReset) list->addWidget(buildResetCard(content));

    list->addWidget(buildUndoCard(content));

    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("recoveryDivider"));
    list->addWidget(divider);
    list->addWidget(recoveryText(AppLocalizations::in(this).dataRecoverySnapshots(), content, true));

    // Empty for now: rebuildSections() fills this layout when a listing comes back. The stretch
    // after it takes the spare height, so short lists stay at the top.
    sections_ = new QVBoxLayout;
    sections_->setSpacing(6);
    list->addLayout(sections_);
    list->addStretch(1);
    scroll->setWidget(content);

    buildBusyLayer();
    return listHost_;
}

QWidget* DataRecoveryScreen::buildWarning(QWidget* content)
{
    // Kept as a member because restyle() gives the frame and its labels new colours with each mode
    // change.
    warning_ = new QFrame(content);
    warning_->setObjectName(QStringLiteral("recoveryWarning"));
    auto* warningRow = new QHBoxLayout(warning_);
    warningRow->setContentsMargins(12, 12, 12, 12);
    warningIcon_ = MaterialIcons::label(warning_, QStringLiteral("warning"), 24, kRecoveryOrange);
    warningRow->addWidget(warningIcon_, 0, Qt::AlignTop);
    warningText_ = recoveryText(AppLocalizations::in(this).dataRecoveryWarning(), warning_);
    warningRow->addWidget(warningText_, 1);
    return warning_;
}

// The reset of the till's cloud sync, with what it does.
QWidget* DataRecoveryScreen::buildResetCard(QWidget* content)
{
    QFrame* resetCard = card(content);
    auto* row = new QHBoxLayout(resetCard);
    row->setContentsMargins(12, 12, 12, 12);
    auto* textColumn = new QVBoxLayout;
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(MaterialIcons::label(resetCard, QStringLiteral("cloud_sync"), 22, recoveryColors().primary));
    headingRow->addWidget(recoveryText(AppLocalizations::in(this).dataRecoveryResetSync(), resetCard, true, false), 1);
    textColumn->addLayout(headingRow);
    textColumn->addWidget(recoveryText(AppLocalizations::in(this).dataRecoveryResetLine(), resetCard));
    row->addLayout(textColumn, 1);
    // Runs only the inspection at first; the question to the user comes from askReset() once the
    // state is known.
    reset_ = new QPushButton(MaterialIcons::icon(QStringLiteral("sync"), 18, recoveryColors().onPrimary),
                             AppLocalizations::in(this).dataRecoveryResetSync(), resetCard);
    reset_->setObjectName(QStringLiteral("resetButton"));
    reset_->setCursor(Qt::PointingHandCursor);
    connect(reset_, &QPushButton::clicked, this, &DataRecoveryScreen::resetPosSync);
    row->addWidget(reset_, 0, Qt::AlignVCenter);
    return resetCard;
}

QWidget* DataRecoveryScreen::buildUndoCard(QWidget* content)
{
    QFrame* undoCard = card(content);
    auto* undoRow = new QHBoxLayout(undoCard);
    undoRow->setContentsMargins(12, 8, 12, 8);
    auto* undoColumn = new QVBoxLayout;
    undoColumn->setSpacing(2);
    undoColumn->addWidget(recoveryText(AppLocalizations::in(this).dataRecoveryUndoCard(), undoCard, false, false));
    undoColumn->addWidget(recoveryText(AppLocalizations::in(this).dataRecoveryUndoLine(), undoCard));
    undoRow->addLayout(undoColumn, 1);
    undo_ = new QPushButton(AppLocalizations::in(this).dataRecoveryUndo(), undoCard);
    undo_->setObjectName(QStringLiteral("undoButton"));
    undo_->setCursor(Qt::PointingHandCursor);
    connect(undo_, &QPushButton::clicked, this, &DataRecoveryScreen::undoLastRestore);
    undoRow->addWidget(undo_, 0, Qt::AlignVCenter);
    return undoCard;
}

// The layer is a child of listHost_ but sits in no layout, so nothing sizes it by itself:
// resizeEvent() and setBusy() set its geometry by hand. It starts hidden and is shown by setBusy()
// alone.
void DataRecoveryScreen::buildBusyLayer()
{
    busyLayer_ = new QWidget(listHost_);
    busyLayer_->setObjectName(QStringLiteral("busyLayer"));
    busyLayer_->setAttribute(Qt::WA_StyledBackground);
    // Clicks pass through the layer: the actions below are off, and the
    // inventory entry stays usable.
    busyLayer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An alpha of 64 out of 255 is about a quarter black, so the list stays readable underneath.
    busyLayer_->setStyleSheet(QStringLiteral("#busyLayer { background: rgba(0, 0, 0, 64); }"));
    auto* layerColumn = new QVBoxLayout(busyLayer_);
    layerColumn->addWidget(new BusyRing(Qt::white, 40, busyLayer_), 0, Qt::AlignCenter);
    busyLayer_->hide();
}

// Called once from the constructor and again on each mode change. It sets whole style sheets, so
// running it repeatedly replaces the old rules and does not pile them up.
void DataRecoveryScreen::restyle()
{
    const OdooTheme::Colors& colors = recoveryColors();
    titleBar_->setStyleSheet(QStringLiteral("#recoveryTitleBar { background: %1; } #recoveryTitle { color: white; }")
                                 .arg(colors.primary.name()));
    // The warning needs its own pair of colours per mode: light text on dark amber, or brown text
    // on pale amber. Changing one of a pair without the other can make the text hard to read.
    const QString amber = colors.dark ? QStringLiteral("#4A3A12") : QStringLiteral("#FFF8E1");
    const QString amberText = colors.dark ? QStringLiteral("#FFE0A3") : QStringLiteral("#5D4037");
    warning_->setStyleSheet(QStringLiteral("#recoveryWarning { background: %1; border: 1px solid %2; "
                                           "border-radius: 8px; } #recoveryWarning QLabel { color: %3; }")
                                .arg(amber, kRecoveryOrange.name(), amberText));
    // Set on the content widget and not on the single entries, since style sheets reach children
    // added later. Sections made by a later rebuildSections() thus get these colours without
    // another restyle.
    if (QWidget* content = findChild<QWidget*>(QStringLiteral("recoveryContent"))) {
        content->setStyleSheet(QStringLiteral("QFrame#recoveryCard { border: 1px solid %1; border-radius: 8px; } "
                                              "QLabel#entrySubtitle { color: %2; }")
                                   .arg(colors.divider.name(), colors.secondaryText.name()));
    }
}

void DataRecoveryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layer is in no layout and would keep its old size. The checks cover a resize that comes
    // before both widgets exist.
    if (busyLayer_ && listHost_) busyLayer_->setGeometry(listHost_->rect());
}

// Records the state for isLoading() and shows the matching page. For a user without the right the
// refusal page stays in front, whatever the flag says.
void DataRecoveryScreen::setLoading(bool loading)
{
    loading_ = loading;
    if (allowed()) pages_->setCurrentIndex(loading ? recoveryLoadingPage : recoveryListPage);
}

// Turns the actions off or on together with the flag that they test on entry. The flag is set
// first, and rebuildSections() reads it too, so restore buttons made during an action start
// disabled.
void DataRecoveryScreen::setBusy(bool busy)
{
    busy_ = busy;
    refresh_->setEnabled(!busy);
    if (undo_) undo_->setEnabled(!busy);
    if (reset_) reset_->setEnabled(!busy);
    // Goes through the sections that exist at this moment; before the first listing there are none
    // and the loop changes nothing.
    for (const std::string& table : SnapshotRecovery::tables()) {
        for (QPushButton* button : restoreButtons(table)) button->setEnabled(!busy);
    }
    // Measured again on each call, because the host may have got its size since the last resize of
    // the page.
    busyLayer_->setGeometry(listHost_->rect());
    busyLayer_->setVisible(busy);
    if (busy) busyLayer_->raise();
}

// Starts a listing and shows the loading page until it ends. Success and failure both end in
// versionsLoaded(); a listing overtaken by a newer one ends without a signal.
void DataRecoveryScreen::loadVersions()
{
    if (!allowed()) return;
    setLoading(true);
    // Numbers this listing. If the first one (round 1) is still running when Refresh starts round
    // 2, loadRound_ is 2, so the answer of round 1 fails the comparison and is dropped, even if it
    // arrives last.
    const int round = ++loadRound_;
    // The task takes its own copy, so it does not reach into the page from another thread or after
    // the page has been closed.
    SnapshotRecovery recovery = recovery_;
    AsyncRun::run(
        this, [recovery]() mutable { return recovery.list(); },
        [this, round](SnapshotRecovery::Listing listing) {
            if (round != loadRound_) return;
            listing_ = std::move(listing);
            rebuildSections();
            setLoading(false);
            Q_EMIT versionsLoaded();
        },
        [this, round](const QString& message) {
            if (round != loadRound_) return;
            Log::warn(QStringLiteral("Could not list the snapshots: ") + message);
            // Old entries are not kept after a failure: each table then shows a count of 0 and the
            // line for no snapshots, and the cause goes to the log only.
            listing_.clear();
            rebuildSections();
            setLoading(false);
            Q_EMIT versionsLoaded();
        });
}

// Throws the old sections away and builds one per table, in the order of
// SnapshotRecovery::tables(). Which sections are open survives in expanded_, so a reload after a
// restore does not fold the list up.
void DataRecoveryScreen::rebuildSections()
{
    // The lists come back from the pool, never from a click inside them.
    qDeleteAll(sectionWidgets_);
    sectionWidgets_.clear();
    QWidget* content = findChild<QWidget*>(QStringLiteral("recoveryContent"));
    for (const std::string& table : SnapshotRecovery::tables()) {
        const QString name = QString::fromStdString(table);
        const auto it = listing_.find(table);
        // A table missing from the listing is treated like one with an empty list, so it still
        // gets its section.
        const std::vector<SnapshotRecovery::Snapshot> files =
            it == listing_.end() ? std::vector<SnapshotRecovery::Snapshot>{} : it->second;
        auto* section = new QWidget(content);
        section->setObjectName(QStringLiteral("section_") + name);
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        const bool open = expanded_.contains(name);
        QPushButton* header =
            recoveryEntry(name, AppLocalizations::in(this).dataRecoverySnapshotCount(static_cast<qint64>(files.size())),
                          open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), section);
        header->setObjectName(QStringLiteral("sectionHeader_") + name);
        header->setCheckable(true);
        // Set before toggled is connected further down, so restoring the open state does not run
        // the handler; the body's visibility is set directly instead.
        header->setChecked(open);
        column->addWidget(header);
        auto* body = new QWidget(section);
        body->setObjectName(QStringLiteral("sectionBody_") + name);
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(24, 0, 12, 6);
        rows->setSpacing(2);
        if (files.empty()) {
            rows->addWidget(recoveryText(AppLocalizations::in(this).dataRecoveryNoSnapshots(), body));
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            const SnapshotRecovery::Snapshot& file = files[i];
            auto* row = new QHBoxLayout;
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto* stamp = recoveryText(DataRecoveryTexts::stampOf(name, file.fileName), body, false, false);
            stamp->setObjectName(QStringLiteral("snapshotStamp"));
            texts->addWidget(stamp);
            auto* size = recoveryText(DataRecoveryTexts::sizeOf(file.size), body, false, false);
            size->setObjectName(QStringLiteral("snapshotSize"));
            texts->addWidget(size);
            row->addLayout(texts, 1);
            auto* restore = new QPushButton(AppLocalizations::in(this).restore(), body);
            restore->setObjectName(QStringLiteral("restoreButton"));
            restore->setFlat(true);
            restore->setCursor(Qt::PointingHandCursor);
            // A listing can come back while an action runs. Its buttons then start disabled, and
            // setBusy(false) finds and enables them.
            restore->setEnabled(!busy_);
            // Captures the table name and the snapshot by value: the loop's locals are gone by the
            // time of the click, and listing_ may have been replaced.
            connect(restore, &QPushButton::clicked, this, [this, table, file] { restoreVersion(table, file); });
            row->addWidget(restore);
            rows->addLayout(row);
        }
        body->setVisible(open);
        column->addWidget(body);
        connect(header, &QPushButton::toggled, this, [this, name, body, header](bool on) {
            body->setVisible(on);
            if (on) {
                expanded_.insert(name);
            } else {
                expanded_.remove(name);
            }
            // Swaps the arrow in place. Rebuilding the sections here would delete the header while
            // its own signal is still being delivered.
            if (auto* icon = header->findChild<QLabel*>(QStringLiteral("entryIcon"))) {
                icon->setPixmap(
                    MaterialIcons::pixmap(on ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                                          recoveryColors().secondaryText, devicePixelRatioF()));
            }
        });
        sections_->addWidget(section);
        // The list is what the next rebuild deletes and what restoreButtons() searches, so a
        // section left out of it would stay on the page for good.
        sectionWidgets_ << section;
    }
}

// Finds the header by the name rebuildSections() gave it. The result is null before the first
// listing and for an unknown table, and the pointer is good only until the next rebuild.
QAbstractButton* DataRecoveryScreen::sectionHeader(const std::string& table) const
{
    return findChild<QPushButton*>(QStringLiteral("sectionHeader_") + QString::fromStdString(table));
}

// Matches the section's whole object name, so a table whose name begins with another's is not
// mixed up with it. Empty when the table has no section or no snapshots.
QList<QPushButton*> DataRecoveryScreen::restoreButtons(const std::string& table) const
{
    QList<QPushButton*> found;
    for (QWidget* section : sectionWidgets_) {
        if (section->objectName() != QStringLiteral("section_") + QString::fromStdString(table)) continue;
        found = section->findChildren<QPushButton*>(QStringLiteral("restoreButton"));
    }
    return found;
}

// Waits for the answer: exec() runs its own event loop, so timers and finished tasks are still
// handled while the question is open. Restore and undo pass orange to make the yes button stand
// out; the sync reset does not.
bool DataRecoveryScreen::confirm(const QString& title, const QString& text, const QString& yes, bool orange)
{
    ConfirmationDialog dialog(this, title, text, AppLocalizations::in(this).cancel(), yes, false);
    if (orange) {
        dialog.confirmButton()->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(kRecoveryOrange.name()));
    }
    QPointer<DataRecoveryScreen> alive(this);
    const bool yesAnswer = dialog.exec() == QDialog::Accepted;
    return yesAnswer && alive;
}

void DataRecoveryScreen::showMessage(const QString& title, const QString& text)
{
    // A message with one button: the question's dialog without its cancel.
    auto* dialog = new ConfirmationDialog(this, title, text, QString(), AppLocalizations::in(this).ok(), false);
    dialog->setObjectName(QStringLiteral("recoveryMessage"));
    dialog->cancelButton()->hide();
    dialog->setModal(false);
    // Nobody keeps the pointer, so the dialog has to free itself when it closes. open() returns at
    // once, which lets the calling callback go on to emit its signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Green tells of success and red of failure. The caller picks the time: the undo's success message
// stays for 4000 ms, the others use the snack bar's default.
void DataRecoveryScreen::notify(const QString& text, bool success, int durationMs)
{
    SnackBar::showColored(this, text, success ? kRecoveryGreen : kRecoveryRed, durationMs);
}

// Asks, then restores one table in the background. A call refused by the first check emits
// nothing, while a cancelled question still emits actionFinished(), so a listener must not expect
// the signal after every call.
void DataRecoveryScreen::restoreVersion(const std::string& table, const SnapshotRecovery::Snapshot& snapshot)
{
    if (busy_ || !allowed()) return;
    const QString name = QString::fromStdString(table);
    if (!confirm(AppLocalizations::in(this).dataRecoveryRestoreQuestionTitle(),
                 DataRecoveryTexts::restoreQuestion(name, DataRecoveryTexts::stampOf(name, snapshot.fileName)),
                 AppLocalizations::in(this).restore(), true)) {
        Q_EMIT actionFinished();
        return;
    }
    setBusy(true);
    SnapshotRecovery recovery = recovery_;
    const QString path = snapshot.path;
    // Shared by success and failure. Busy ends before the reload starts, and actionFinished() goes
    // out while that reload is still running; whoever needs the new lists has to wait for
    // versionsLoaded().
    auto finish = [this] {
        setBusy(false);
        loadVersions();
        Q_EMIT actionFinished();
    };
    AsyncRun::run(
        this, [recovery, table, path]() mutable { return recovery.restore(table, path); },
        [this, name, finish](std::size_t rows) {
            // The row count comes from the restore itself and is shown with the table's name.
            notify(AppLocalizations::in(this).dataRecoveryRestored(name, static_cast<qint64>(rows)), true,
                   SnackBar::kDurationMs);
            finish();
        },
        [this, finish](const QString& message) {
            notify(AppLocalizations::in(this).dataRecoveryRestoreFailed() + message, false, SnackBar::kDurationMs);
            finish();
        });
}

// Follows the same course as restoreVersion(), but calls the backup service and works without a
// table or a path. It reloads the snapshot lists afterwards as well, whether the undo worked or
// threw.
void DataRecoveryScreen::undoLastRestore()
{
    if (busy_ || !allowed()) return;
    if (!confirm(AppLocalizations::in(this).dataRecoveryUndoQuestionTitle(),
                 AppLocalizations::in(this).dataRecoveryUndoQuestion(),
                 AppLocalizations::in(this).dataRecoveryUndoRestore(), true)) {
        Q_EMIT actionFinished();
        return;
    }
    setBusy(true);
    // The task holds a reference to the service and not the page. The service must therefore
    // outlive a running undo, even if the page is closed meanwhile.
    BackupService& backups = services_.backups;
    auto finish = [this] {
        setBusy(false);
        loadVersions();
        Q_EMIT actionFinished();
    };
    AsyncRun::run(
        this, [&backups] { backups.undoLastRestore(); },
        [this, finish] {
            notify(AppLocalizations::in(this).dataRecoveryUndone(), true, 4000);
            finish();
        },
        [this, finish](const QString& message) {
            notify(AppLocalizations::in(this).dataRecoveryUndoFailed() + message, false, SnackBar::kDurationMs);
            finish();
        });
}

// First half of the reset: it only looks at the state, then either tells the user that the till is
// not enrolled or passes the findings to askReset(). Without a reset service it does nothing.
void DataRecoveryScreen::resetPosSync()
{
    if (busy_ || !allowed() || !services_.syncReset) return;
    // Carries both answers out of the task in one value; the report keeps its defaults when the
    // till is not enrolled.
    struct Inspection {
        bool enrolled = false;
        PosResetReport report;
    };
    PosSyncResetService& reset = *services_.syncReset;
    std::function<bool()> isEnrolled = services_.isEnrolled;
    setBusy(true);
    AsyncRun::run(
        this,
        [&reset, isEnrolled] {
            Inspection inspection;
            // Checked inside the task because the call may block. An empty function counts as not
            // enrolled, and inspect() is then not called.
            inspection.enrolled = isEnrolled && isEnrolled();
            if (inspection.enrolled) inspection.report = reset.inspect();
            return inspection;
        },
        [this](const Inspection& inspection) {
            // Lifted before any dialog opens, so the page is not dimmed behind the question;
            // askReset() sets it again after a yes.
            setBusy(false);
            if (!inspection.enrolled) {
                showMessage(AppLocalizations::in(this).dataRecoveryNotEnrolledTitle(),
                            AppLocalizations::in(this).dataRecoveryNotEnrolled());
                Q_EMIT actionFinished();
                return;
            }
            // No signal here: askReset() emits actionFinished() on each of its own ways out, and a
            // second one would report the same action twice.
            askReset(inspection.report);
        },
        [this](const QString& message) {
            // A failed inspection ends the action before the question is asked.
            setBusy(false);
            Log::fail(QStringLiteral("POS sync reset failed: ") + message);
            Q_EMIT actionFinished();
        });
}

// Second half of the reset, called from resetPosSync() with the inspection's report. It uses
// services_.syncReset without a check, so any new caller has to make sure that the service is
// there.
void DataRecoveryScreen::askReset(const PosResetReport& inspection)
{
    if (!confirm(AppLocalizations::in(this).dataRecoveryResetQuestionTitle(),
                 DataRecoveryTexts::resetQuestion(inspection), AppLocalizations::in(this).dataRecoveryReconcile(),
                 false)) {
        Q_EMIT actionFinished();
        return;
    }
    setBusy(true);
    PosSyncResetService& reset = *services_.syncReset;
    // The report from reconcile() is a new one; the inspection served only to word the question.
    // Unlike a restore or an undo, this does not reload the snapshot lists.
    AsyncRun::run(
        this, [&reset] { return reset.reconcile(); },
        [this](const PosResetReport& report) {
            setBusy(false);
            // A normal return does not mean that the reset was carried out: with ran false it
            // stopped early, and abort supplies the text that says why.
            if (report.ran) {
                showMessage(AppLocalizations::in(this).dataRecoveryReconciled(),
                            DataRecoveryTexts::reconciledText(report));
            } else {
                showMessage(AppLocalizations::in(this).dataRecoveryNotCompleted(),
                            DataRecoveryTexts::notCompletedText(report.abort));
            }
            Q_EMIT actionFinished();
        },
        [this](const QString& message) {
            // Left to the log, as an error nobody handles: nothing is shown.
            setBusy(false);
            Log::fail(QStringLiteral("POS sync reset failed: ") + message);
            Q_EMIT actionFinished();
        });
}

// Looks the builder up again at the click instead of keeping the one found while building the
// page. With no builder, no navigator or no screen built, the click does nothing. busy_ is not
// checked, since the entry stays usable during an action.
void DataRecoveryScreen::openInventory()
{
    const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(kInventoryScreen));
    Navigator* navigator = Navigator::of(this);
    if (!build || !navigator) return;
    if (QWidget* screen = build()) navigator->push(screen);
}
