/*
 * Shows what the till holds for cloud sync: its identity, queue counts, server state, record
 * counts and unresolved operations, without offering a way to change them. reload() reads a
 * PosInventory through AsyncRun and flips a stack between a busy ring, an error text and the body.
 * Each successful read throws the old cards away and has a short-lived InventoryBody build new
 * ones into the same content widget. Object names tie the widgets to the style sheets set in
 * restyle(), and dynamic properties on cards and values let valueOf() and hasSection() look up
 * what is on show.
 */
#include "ui/cloud_sync/pos_inventory_screen.h"

#include "core/cloud_sync/pos_inventory_service.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indices into the page stack; they must match the order in which build() adds the pages.
enum InventoryPage { inventoryLoadingPage = 0, inventoryErrorPage = 1, inventoryBodyPage = 2 };

const OdooTheme::Colors& inventoryColors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

// Plain text is forced because a QLabel otherwise guesses from the content whether it is rich
// text, and these labels also show log values and error messages that could look like markup.
QLabel* inventoryText(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Treats an empty text like a missing one, so a row never shows a blank value.
QString orDash(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : QStringLiteral("—"); }

// The switch has no default, so a compiler can point out a state added later; unknown, or a value
// outside the enum, ends at the last line.
QString connectionText(const AppLocalizations& t, PosConnectionState state)
{
    switch (state) {
        case PosConnectionState::online:
            return t.syncInventoryOnline();
        case PosConnectionState::offline:
            return t.syncInventoryOffline();
        case PosConnectionState::unknown:
            break;
    }
    return t.unknown();
}

// offline leaves the switch and shares the final return with values outside the enum.
QString syncStateText(const AppLocalizations& t, PosSyncUiState state)
{
    switch (state) {
        case PosSyncUiState::synced:
            return t.syncInventorySynced();
        case PosSyncUiState::syncing:
            return t.syncInventorySyncing();
        case PosSyncUiState::error:
            return t.error();
        case PosSyncUiState::offline:
            break;
    }
    return t.syncInventoryOffline();
}

// The operation's id, then its states, counts, time and error, then why it
// is flagged. Right to left, each value from the log is set apart in its own
// direction, so that the line keeps its order around it.
QString operationDetails(const QWidget* where, const AppLocalizations& t, const PosInventory::Operation& op)
{
    const auto value = [where](const QString& text) { return BidiText::ownDirectionIn(where, text); };
    // The status is always first; counts join only above zero and optional texts only when set.
    // With no confirmations, 3 sends and nothing else set, the line is the status, " · " and the
    // text for 3 sends.
    QStringList parts{value(op.status)};
    if (op.serverStatus) parts << t.syncInventoryServerStatus(value(*op.serverStatus));
    if (op.confirmAttempts > 0) parts << t.syncInventoryConfirms(op.confirmAttempts);
    if (op.attempts > 0) parts << t.syncInventorySends(op.attempts);
    if (op.occurredAt) parts << BidiText::leftToRightIn(where, *op.occurredAt);
    if (op.lastError) parts << value(*op.lastError);
    QString text =
        BidiText::leftToRightIn(where, op.clientOpId) + QLatin1Char('\n') + parts.join(QStringLiteral(" · "));
    // The reason gets a line of its own, after the joined parts, so it stays out of the " · "
    // list.
    if (op.reviewReason) text += QLatin1Char('\n') + t.syncInventoryFlagged(value(*op.reviewReason));
    return text;
}

// QString::number ignores the locale: 12345 becomes "12345" with no group separators, and
// valueOf() gives back those same digits.
QString number(long long n) { return QString::number(n); }

// The body of one read: cards of labelled values under a notice, in the
// screen's column, each card named by its title for the screen's readers.
class InventoryBody {
public:
    // The screen decides language and text direction, the content widget becomes the parent of the
    // cards, and the column lays them out. The column is expected to be empty, since show() only
    // appends.
    InventoryBody(QWidget* screen, QWidget* content, QVBoxLayout* column)
        : t_(AppLocalizations::in(screen)),
          screen_(screen),
          content_(content),
          column_(column)
    {}

    // The order of the calls is the order on the page. The warning about foreign operations and
    // the operations card appear only when there is something to report, and the closing stretch
    // keeps a short page's cards at the top.
    void show(const PosInventory& inv)
    {
        banner(QStringLiteral("inventoryNotice"), t_.syncInventoryReadOnly());
        terminal(inv);
        sync(inv.sync);
        server(inv);
        if (inv.foreignOperations > 0)
            banner(QStringLiteral("inventoryWarning"), t_.syncInventoryForeign(inv.foreignOperations))
                ->setObjectName(QStringLiteral("foreignWarning"));
        records(inv);
        if (!inv.operations.empty()) operations(inv);
        column_->addStretch(1);
    }

private:
    // A coloured band of one text across the column.
    QLabel* banner(const QString& name, const QString& text)
    {
        // The name selects the colours in restyle(): inventoryNotice is amber, inventoryWarning
        // red. The label is returned so that the caller can name the text itself.
        auto* band = new QFrame(content_);
        band->setObjectName(name);
        QLabel* shown = inventoryText(text, band);
        LayoutBuilder::Row{shown}.margins(12, 10, 12, 10).attachTo(band);
        column_->addWidget(band);
        return shown;
    }

    // Starts a titled card and returns the layout its rows go into. Helpers find the card again
    // through that layout's parentWidget(), so the layout has to be attached before rows are
    // added.
    QVBoxLayout* section(const QString& title)
    {
        auto* card = new QFrame(content_);
        card->setObjectName(QStringLiteral("inventoryCard"));
        // Keeps the title as given, because the heading shows it in capitals and lookups compare
        // with the original.
        card->setProperty("section", title);
        QLabel* heading = inventoryText(title.toUpper(), card, true);
        heading->setObjectName(QStringLiteral("sectionTitle"));
        QBoxLayout* rows = LayoutBuilder::Column{heading}.spacing(6).margins(16, 12, 16, 12).attachTo(card);
        column_->addWidget(card);
        // The cast is unchecked: it holds only as long as LayoutBuilder::Column attaches a
        // QVBoxLayout.
        return static_cast<QVBoxLayout*>(rows);
    }

    // Adds a label and its value, each taking half of the card's width.
    void row(QVBoxLayout* section, const QString& label, const QString& value)
    {
        QWidget* card = section->parentWidget();
        QLabel* name = inventoryText(label, card);
        QLabel* shown = inventoryText(BidiText::leftToRightIn(screen_, value), card, true);
        shown->setObjectName(QStringLiteral("inventoryValue"));
        shown->setProperty("label", label);
        // The shown text has been through BidiText and may differ from the value, so the raw one
        // is kept here for valueOf().
        shown->setProperty("plain", value);
        // The value sits at the end side, whatever the direction of its own text.
        shown->setAlignment((BidiText::rightToLeft(screen_) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute |
                            Qt::AlignVCenter);
        // Lets ids and versions be selected for copying.
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        using namespace LayoutBuilder;
        section->addLayout(Row{Stretched{name, 1}, Stretched{shown, 1}}.spacing(12).make());
    }

    // A one-pixel frame, visible through the background colour that restyle() gives its name.
    void divider(QVBoxLayout* section)
    {
        auto* rule = new QFrame(section->parentWidget());
        rule->setObjectName(QStringLiteral("inventoryDivider"));
        rule->setFixedHeight(1);
        section->addWidget(rule);
    }

    void terminal(const PosInventory& inv)
    {
        const PosInventory::Identity& id = inv.identity;
        QVBoxLayout* s = section(t_.syncInventoryTerminal());
        row(s, t_.syncInventoryTerminal(), id.terminalId);
        // A missing or empty branch name falls back to the branch id, so the row still identifies
        // the branch.
        row(s, t_.syncInventoryBranch(), id.branchName && !id.branchName->isEmpty() ? *id.branchName : id.branchId);
        row(s, t_.syncInventoryTenant(), orDash(id.tenantCode));
        row(s, t_.syncInventoryEnrolled(), id.enrolled ? t_.yes() : t_.no());
        row(s, t_.syncInventoryConnection(), connectionText(t_, inv.connection));
        row(s, t_.syncInventorySync(), syncStateText(t_, inv.health.state()));
    }

    // Counts are shown even at zero, except the legacy deliveries, whose row is left out then;
    // valueOf() finds nothing for that label in such a read. The total comes from the inventory's
    // own totalUnresolved() and is not added up here.
    void sync(const PosInventory::Sync& counts)
    {
        QVBoxLayout* s = section(t_.syncInventorySynchronization());
        row(s, t_.syncInventoryQueued(), number(counts.queued));
        row(s, t_.syncInventoryAccepted(), number(counts.accepted));
        row(s, t_.syncInventoryPosted(), number(counts.posted));
        row(s, t_.syncInventoryFailed(), number(counts.failed));
        row(s, t_.syncInventoryDead(), number(counts.dead));
        if (counts.legacyDelivered > 0) row(s, t_.syncInventoryLegacyDelivered(), number(counts.legacyDelivered));
        divider(s);
        row(s, t_.syncInventoryTotalUnresolved(), number(counts.totalUnresolved()));
        row(s, t_.syncInventoryNeedsReview(), number(counts.needsReview));
        row(s, t_.syncInventoryOldestUnresolved(), orDash(counts.oldestUnresolvedAt));
        row(s, t_.syncInventoryNewestUnresolved(), orDash(counts.newestUnresolvedAt));
    }

    void server(const PosInventory& inv)
    {
        QVBoxLayout* s = section(t_.syncInventoryServerState());
        row(s, t_.syncInventoryAvailability(),
            inv.hasServerStatus ? t_.syncInventoryRecorded() : t_.syncInventoryUnavailable());
        row(s, t_.syncInventoryLastConfirmation(), orDash(inv.lastConfirmedAt));
    }

    // Makes two cards, one for the protected tables and one for the derived data. Table names
    // appear as the inventory gives them, untranslated, and so are also the labels to look them up
    // by.
    void records(const PosInventory& inv)
    {
        QVBoxLayout* kept = section(t_.syncInventoryLocalRecords());
        for (const auto& [table, count] : inv.protectedCounts) row(kept, QString::fromStdString(table), number(count));
        QVBoxLayout* derived = section(t_.syncInventoryDerived());
        for (const auto& [table, count] : inv.derived.tableCounts)
            row(derived, QString::fromStdString(table), number(count));
        divider(derived);
        row(derived, t_.syncInventoryReceivables(), number(inv.derived.cloudInvoices));
        row(derived, t_.syncInventoryLocalInvoices(), number(inv.derived.localInvoices));
        row(derived, t_.syncInventoryCatalogVersion(), orDash(inv.derived.catalogVersion));
        row(derived, t_.syncInventoryStockVersion(), orDash(inv.derived.stockVersion));
        row(derived, t_.syncInventoryStockReflects(), orDash(inv.derived.stockReflectsSeq));
    }

    void operations(const PosInventory& inv)
    {
        QVBoxLayout* open = section(t_.syncInventoryUnresolvedOperations());
        for (const PosInventory::Operation& op : inv.operations) operation(open, op);
        // Says when the list is cut short: with 50 operations carried out of 120 the note reads as
        // the first 50 of 120, and with 50 of 50 there is none. The size is cast because it is
        // unsigned while the count is signed.
        if (inv.unresolvedListed > static_cast<long long>(inv.operations.size()))
            open->addWidget(inventoryText(
                t_.syncInventoryShowingFirst(static_cast<long long>(inv.operations.size()), inv.unresolvedListed),
                open->parentWidget()));
    }

    // One entry: an icon, the operation's type with a money mark if it is financial, and its
    // details beneath.
    void operation(QVBoxLayout* open, const PosInventory::Operation& op)
    {
        QWidget* card = open->parentWidget();
        // The flag icon follows the time of flagging, whereas the reason in the details follows
        // reviewReason; the two are independent fields.
        const bool flagged = op.reviewFlaggedAt.has_value();
        QLabel* icon = MaterialIcons::label(card, flagged ? QStringLiteral("flag") : QStringLiteral("pending"), 20,
                                            flagged ? QColor(0xE6, 0x51, 0x00) : inventoryColors().secondaryText);
        const QString money = op.isFinancial() ? QStringLiteral("  ") + t_.syncInventoryMoney() : QString();
        QLabel* kind = inventoryText(BidiText::leftToRightIn(screen_, op.opType) + money, card, true);
        kind->setObjectName(QStringLiteral("operationKind"));
        QLabel* details = inventoryText(operationDetails(screen_, t_, op), card);
        details->setObjectName(QStringLiteral("operationDetails"));
        using namespace LayoutBuilder;
        open->addLayout(
            Row{Aligned{icon, Qt::AlignTop}, Stretched{Column{kind, details}.spacing(2).make(), 1}}.spacing(10).make());
    }

    // Borrowed for the length of one show(); the widgets made belong to their Qt parents, not to
    // this object.
    const AppLocalizations& t_;
    QWidget* screen_;
    QWidget* content_;
    QVBoxLayout* column_;
};

}  // namespace

// The order matters: restyle() and reload() use widgets that build() creates. The first read
// starts here, so a new screen opens on the busy ring.
PosInventoryScreen::PosInventoryScreen(PosInventoryService& inventory, QWidget* parent)
    : QWidget(parent),
      inventory_(inventory)
{
    setObjectName(QStringLiteral("posInventoryScreen"));
    build();
    restyle();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, &PosInventoryScreen::restyle);
    reload();
}

PosInventoryScreen::~PosInventoryScreen() = default;

// Creates the parts that last as long as the screen: the title bar, the three pages and the empty
// content widget that later reads fill.
void PosInventoryScreen::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    titleBar_ = new QWidget(this);
    titleBar_->setObjectName(QStringLiteral("inventoryTitleBar"));
    // Makes the bar paint the background its style sheet sets.
    titleBar_->setAttribute(Qt::WA_StyledBackground);
    titleBar_->setFixedHeight(52);
    auto* bar = new QHBoxLayout(titleBar_);
    bar->setContentsMargins(16, 0, 8, 0);
    QLabel* title = inventoryText(AppLocalizations::in(this).syncInventoryTitle(), titleBar_, true);
    title->setObjectName(QStringLiteral("inventoryTitle"));
    // Undoes the wrapping inventoryText() turns on, as the bar has a fixed height.
    title->setWordWrap(false);
    bar->addWidget(title, 1);
    refresh_ = new QToolButton(titleBar_);
    refresh_->setObjectName(QStringLiteral("inventoryRefresh"));
    refresh_->setAutoRaise(true);
    refresh_->setToolTip(AppLocalizations::in(this).syncInventoryReread());
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, Qt::white));
    refresh_->setIconSize(QSize(22, 22));
    connect(refresh_, &QToolButton::clicked, this, &PosInventoryScreen::reload);
    bar->addWidget(refresh_);
    column->addWidget(titleBar_);

    // Pages are added in the order of InventoryPage: loading, error, body. Inserting one elsewhere
    // would make setCurrentIndex() show the wrong page.
    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new BusyRing(inventoryColors().primary, 36, loading), 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    pages_->addWidget(loading);
    error_ = inventoryText(QString(), pages_);
    error_->setObjectName(QStringLiteral("inventoryError"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setContentsMargins(24, 24, 24, 24);
    pages_->addWidget(error_);
    auto* scroll = new QScrollArea(pages_);
    // The content follows the viewport's width, which is what lets long values wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll);
    content_->setObjectName(QStringLiteral("inventoryContent"));
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);
    scroll->setWidget(content_);
    pages_->addWidget(scroll);
    column->addWidget(pages_, 1);
}

// Runs once on construction and again at each theme change, replacing the sheets whole. It needs
// no rerun after a read, because a sheet on content_ also applies to cards added to it later.
void PosInventoryScreen::restyle()
{
    const OdooTheme::Colors& colors = inventoryColors();
    titleBar_->setStyleSheet(QStringLiteral("#inventoryTitleBar { background: %1; } #inventoryTitle { color: white; }")
                                 .arg(colors.primary.name()));
    const QString amber = colors.dark ? QStringLiteral("#4A3A12") : QStringLiteral("#FFF8E1");
    const QString amberText = colors.dark ? QStringLiteral("#FFE0A3") : QStringLiteral("#5D4037");
    const QString red = colors.dark ? QStringLiteral("#4A1C1C") : QStringLiteral("#FFEBEE");
    const QString redText = colors.dark ? QStringLiteral("#FFCDD2") : QStringLiteral("#B71C1C");
    // The more specific "QFrame#inventoryNotice QLabel" and "QFrame#inventoryWarning QLabel" win
    // over the plain QLabel rule, so the bands keep their own text colours. %3 serves both the
    // card borders and the divider.
    content_->setStyleSheet(
        QStringLiteral("#inventoryContent { background: %1; } "
                       "QFrame#inventoryCard { background: %2; border: 1px solid %3; border-radius: 8px; } "
                       "QLabel { color: %4; } QLabel#sectionTitle, QLabel#operationDetails { color: %5; } "
                       "QFrame#inventoryNotice { background: %6; border-radius: 8px; } "
                       "QFrame#inventoryNotice QLabel { color: %7; } "
                       "QFrame#inventoryWarning { background: %8; border-radius: 8px; } "
                       "QFrame#inventoryWarning QLabel { color: %9; } "
                       "QFrame#inventoryDivider { background: %3; }")
            .arg(colors.page.name(), colors.card.name(), colors.divider.name(), colors.text.name(),
                 colors.secondaryText.name(), amber, amberText, red, redText));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.error.name()));
}

// Starts a read unless one is running. Both outcomes reset the flag and the button; a path that
// skipped this would leave the screen unable to read again.
void PosInventoryScreen::reload()
{
    // The disabled button stops clicks only; this also stops direct calls, so two reads never
    // overlap.
    if (loading_) return;
    loading_ = true;
    refresh_->setEnabled(false);
    pages_->setCurrentIndex(inventoryLoadingPage);
    // The work captures the service and not the screen, so it touches no widget; the service has
    // to outlive the read.
    AsyncRun::run(
        this, [&inventory = inventory_] { return inventory.getInventory(); },
        [this](PosInventory inventory) {
            loading_ = false;
            refresh_->setEnabled(true);
            showInventory(inventory);
            // Emitted last, when loading_ is clear and the new body is in place, so a listener may
            // query values or call reload() again.
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loading_ = false;
            refresh_->setEnabled(true);
            showError(message);
            // Also emitted after a failure: loaded means the read is over, not that it succeeded.
            Q_EMIT loaded();
        });
}

// Only switches the page. The cards of the last good read stay in content_, so valueOf() and
// hasSection() go on answering from them.
void PosInventoryScreen::showError(const QString& message)
{
    error_->setText(AppLocalizations::in(this).syncInventoryReadFailed(message));
    pages_->setCurrentIndex(inventoryErrorPage);
}

void PosInventoryScreen::showInventory(const PosInventory& inventory)
{
    // Every read builds the body again.
    while (QLayoutItem* item = column_->takeAt(0)) {
        // takeAt() hands over the item but leaves its widget alive, so both are deleted, the
        // widget first because it is reached through the item. For the trailing stretch widget()
        // is null and deleting it does nothing. Deleting at once, not later, keeps old cards out
        // of the lookups.
        delete item->widget();
        delete item;
    }
    InventoryBody(this, content_, column_).show(inventory);
    // Has to follow the build, as each read brings new labels.
    LeadingAlignment::apply(content_);
    pages_->setCurrentIndex(inventoryBodyPage);
}

// Returns the raw value under a card's title and a row's label, both in the language the body was
// built in. With 3 operations queued, the synchronization title and the queued label give "3". A
// null string means no such row, for instance before the first read has finished.
QString PosInventoryScreen::valueOf(const QString& sectionTitle, const QString& label) const
{
    for (QFrame* card : content_->findChildren<QFrame*>(QStringLiteral("inventoryCard"))) {
        if (card->property("section").toString() != sectionTitle) continue;
        for (QLabel* value : card->findChildren<QLabel*>(QStringLiteral("inventoryValue")))
            if (value->property("label").toString() == label) return value->property("plain").toString();
    }
    return QString();
}

// Tells whether a card is present, which for the unresolved operations depends on the read:
// without any, that card is not built. The title is compared as passed to section(), not in
// capitals.
bool PosInventoryScreen::hasSection(const QString& sectionTitle) const
{
    for (QFrame* card : content_->findChildren<QFrame*>(QStringLiteral("inventoryCard")))
        if (card->property("section").toString() == sectionTitle) return true;
    return false;
}
