#include "ui/cloud_sync/pos_inventory_screen.h"

#include "core/common/async_run.h"
#include "core/cloud_sync/pos_inventory_service.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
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

enum InventoryPage { inventoryLoadingPage = 0, inventoryErrorPage = 1, inventoryBodyPage = 2 };

const OdooTheme::Colors& inventoryColors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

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

QString orDash(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : QStringLiteral("—"); }

QString connectionText(PosConnectionState state)
{
    switch (state) {
        case PosConnectionState::online:
            return QStringLiteral("Online");
        case PosConnectionState::offline:
            return QStringLiteral("Offline");
        case PosConnectionState::unknown:
            break;
    }
    return QStringLiteral("Unknown");
}

QString syncStateText(PosSyncUiState state)
{
    switch (state) {
        case PosSyncUiState::synced:
            return QStringLiteral("Synced");
        case PosSyncUiState::syncing:
            return QStringLiteral("Syncing");
        case PosSyncUiState::error:
            return QStringLiteral("Error");
        case PosSyncUiState::offline:
            break;
    }
    return QStringLiteral("Offline");
}

QString operationDetails(const PosInventory::Operation& op)
{
    QStringList parts{op.status};
    if (op.serverStatus) parts << QStringLiteral("server: ") + *op.serverStatus;
    if (op.confirmAttempts > 0) parts << QStringLiteral("confirms: ") + QString::number(op.confirmAttempts);
    if (op.attempts > 0) parts << QStringLiteral("sends: ") + QString::number(op.attempts);
    if (op.occurredAt) parts << *op.occurredAt;
    if (op.lastError) parts << *op.lastError;
    QString text = op.clientOpId + QLatin1Char('\n') + parts.join(QStringLiteral(" · "));
    if (op.reviewReason) text += QStringLiteral("\nflagged: ") + *op.reviewReason;
    return text;
}

}  // namespace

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

void PosInventoryScreen::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    titleBar_ = new QWidget(this);
    titleBar_->setObjectName(QStringLiteral("inventoryTitleBar"));
    titleBar_->setAttribute(Qt::WA_StyledBackground);
    titleBar_->setFixedHeight(52);
    auto* bar = new QHBoxLayout(titleBar_);
    bar->setContentsMargins(16, 0, 8, 0);
    QLabel* title = inventoryText(QStringLiteral("POS Inventory"), titleBar_, true);
    title->setObjectName(QStringLiteral("inventoryTitle"));
    title->setWordWrap(false);
    bar->addWidget(title, 1);
    refresh_ = new QToolButton(titleBar_);
    refresh_->setObjectName(QStringLiteral("inventoryRefresh"));
    refresh_->setAutoRaise(true);
    refresh_->setToolTip(QStringLiteral("Re-read"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, Qt::white));
    refresh_->setIconSize(QSize(22, 22));
    connect(refresh_, &QToolButton::clicked, this, &PosInventoryScreen::reload);
    bar->addWidget(refresh_);
    column->addWidget(titleBar_);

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

void PosInventoryScreen::restyle()
{
    const OdooTheme::Colors& colors = inventoryColors();
    titleBar_->setStyleSheet(QStringLiteral("#inventoryTitleBar { background: %1; } #inventoryTitle { color: white; }")
                                 .arg(colors.primary.name()));
    const QString amber = colors.dark ? QStringLiteral("#4A3A12") : QStringLiteral("#FFF8E1");
    const QString amberText = colors.dark ? QStringLiteral("#FFE0A3") : QStringLiteral("#5D4037");
    const QString red = colors.dark ? QStringLiteral("#4A1C1C") : QStringLiteral("#FFEBEE");
    const QString redText = colors.dark ? QStringLiteral("#FFCDD2") : QStringLiteral("#B71C1C");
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

void PosInventoryScreen::reload()
{
    if (loading_) return;
    loading_ = true;
    refresh_->setEnabled(false);
    pages_->setCurrentIndex(inventoryLoadingPage);
    AsyncRun::run(
        this, [&inventory = inventory_] { return inventory.getInventory(); },
        [this](PosInventory inventory) {
            loading_ = false;
            refresh_->setEnabled(true);
            showInventory(inventory);
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loading_ = false;
            refresh_->setEnabled(true);
            showError(message);
            Q_EMIT loaded();
        });
}

void PosInventoryScreen::showError(const QString& message)
{
    error_->setText(QStringLiteral("Could not read local data: ") + message);
    pages_->setCurrentIndex(inventoryErrorPage);
}

QVBoxLayout* PosInventoryScreen::section(const QString& title)
{
    auto* card = new QFrame(content_);
    card->setObjectName(QStringLiteral("inventoryCard"));
    card->setProperty("section", title);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(6);
    QLabel* heading = inventoryText(title.toUpper(), card, true);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    rows->addWidget(heading);
    column_->addWidget(card);
    return rows;
}

void PosInventoryScreen::row(QVBoxLayout* section, const QString& label, const QString& value)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    QLabel* name = inventoryText(label, section->parentWidget());
    QLabel* shown = inventoryText(BidiText::leftToRightIn(this, value), section->parentWidget(), true);
    shown->setObjectName(QStringLiteral("inventoryValue"));
    shown->setProperty("label", label);
    shown->setProperty("plain", value);
    // The value sits at the end side, whatever the direction of its own text.
    shown->setAlignment((BidiText::rightToLeft(this) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute |
                        Qt::AlignVCenter);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(name, 1);
    line->addWidget(shown, 1);
    section->addLayout(line);
}

void PosInventoryScreen::divider(QVBoxLayout* section)
{
    auto* rule = new QFrame(section->parentWidget());
    rule->setObjectName(QStringLiteral("inventoryDivider"));
    rule->setFixedHeight(1);
    section->addWidget(rule);
}

void PosInventoryScreen::showInventory(const PosInventory& inv)
{
    // Every read builds the body again.
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto number = [](long long n) { return QString::number(n); };

    auto* notice = new QFrame(content_);
    notice->setObjectName(QStringLiteral("inventoryNotice"));
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(12, 10, 12, 10);
    noticeRow->addWidget(inventoryText(QStringLiteral("This is a read-only view. Nothing here changes data, retries an "
                                                      "operation, or contacts the server."),
                                       notice));
    column_->addWidget(notice);

    QVBoxLayout* terminal = section(QStringLiteral("Terminal"));
    row(terminal, QStringLiteral("Terminal"), inv.identity.terminalId);
    row(terminal, QStringLiteral("Branch"),
        inv.identity.branchName && !inv.identity.branchName->isEmpty() ? *inv.identity.branchName
                                                                       : inv.identity.branchId);
    row(terminal, QStringLiteral("Tenant"), orDash(inv.identity.tenantCode));
    row(terminal, QStringLiteral("Enrolled"), inv.identity.enrolled ? QStringLiteral("Yes") : QStringLiteral("No"));
    row(terminal, QStringLiteral("Connection"), connectionText(inv.connection));
    row(terminal, QStringLiteral("Sync"), syncStateText(inv.health.state()));

    const PosInventory::Sync& s = inv.sync;
    QVBoxLayout* sync = section(QStringLiteral("Synchronization"));
    row(sync, QStringLiteral("Queued (not sent)"), number(s.queued));
    row(sync, QStringLiteral("Accepted (not yet posted)"), number(s.accepted));
    row(sync, QStringLiteral("Posted (confirmed)"), number(s.posted));
    row(sync, QStringLiteral("Failed (retryable)"), number(s.failed));
    row(sync, QStringLiteral("Dead (terminal)"), number(s.dead));
    if (s.legacyDelivered > 0)
        row(sync, QStringLiteral("Legacy \"delivered\" (unconfirmed)"), number(s.legacyDelivered));
    divider(sync);
    row(sync, QStringLiteral("Total unresolved"), number(s.totalUnresolved()));
    row(sync, QStringLiteral("Needs review"), number(s.needsReview));
    row(sync, QStringLiteral("Oldest unresolved"), orDash(s.oldestUnresolvedAt));
    row(sync, QStringLiteral("Newest unresolved"), orDash(s.newestUnresolvedAt));

    QVBoxLayout* server = section(QStringLiteral("Server-reported state"));
    row(server, QStringLiteral("Availability"),
        inv.hasServerStatus ? QStringLiteral("Recorded from previous confirmations")
                            : QStringLiteral("Unavailable — no operation has been confirmed yet"));
    row(server, QStringLiteral("Last confirmation"), orDash(inv.lastConfirmedAt));

    if (inv.foreignOperations > 0) {
        auto* warning = new QFrame(content_);
        warning->setObjectName(QStringLiteral("inventoryWarning"));
        auto* warningRow = new QHBoxLayout(warning);
        warningRow->setContentsMargins(12, 10, 12, 10);
        QLabel* text = inventoryText(
            QString::number(inv.foreignOperations) +
                QStringLiteral(" operation(s) carry another terminal's reference and were excluded from these counts. "
                               "This is unexpected — report it before taking any action."),
            warning);
        text->setObjectName(QStringLiteral("foreignWarning"));
        warningRow->addWidget(text);
        column_->addWidget(warning);
    }

    QVBoxLayout* kept = section(QStringLiteral("Local records (protected)"));
    for (const auto& [table, count] : inv.protectedCounts) row(kept, QString::fromStdString(table), number(count));

    QVBoxLayout* derived = section(QStringLiteral("Derived data (rebuildable)"));
    for (const auto& [table, count] : inv.derived.tableCounts)
        row(derived, QString::fromStdString(table), number(count));
    divider(derived);
    row(derived, QStringLiteral("Receivables mirrored from Odoo"), number(inv.derived.cloudInvoices));
    row(derived, QStringLiteral("Invoices raised on this till (protected)"), number(inv.derived.localInvoices));
    row(derived, QStringLiteral("Catalog version"), orDash(inv.derived.catalogVersion));
    row(derived, QStringLiteral("Stock version"), orDash(inv.derived.stockVersion));
    row(derived, QStringLiteral("Stock reflects seq"), orDash(inv.derived.stockReflectsSeq));

    if (!inv.operations.empty()) {
        QVBoxLayout* open = section(QStringLiteral("Unresolved operations"));
        for (const PosInventory::Operation& op : inv.operations) {
            auto* line = new QHBoxLayout;
            line->setSpacing(10);
            line->addWidget(
                MaterialIcons::label(open->parentWidget(),
                                     op.reviewFlaggedAt ? QStringLiteral("flag") : QStringLiteral("pending"), 20,
                                     op.reviewFlaggedAt ? QColor(0xE6, 0x51, 0x00) : inventoryColors().secondaryText),
                0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel* kind = inventoryText(
                BidiText::leftToRightIn(this, op.opType + (op.isFinancial() ? QStringLiteral("  (money)") : QString())),
                open->parentWidget(), true);
            kind->setObjectName(QStringLiteral("operationKind"));
            QLabel* details = inventoryText(BidiText::leftToRightIn(this, operationDetails(op)), open->parentWidget());
            details->setObjectName(QStringLiteral("operationDetails"));
            texts->addWidget(kind);
            texts->addWidget(details);
            line->addLayout(texts, 1);
            open->addLayout(line);
        }
        if (inv.unresolvedListed > static_cast<long long>(inv.operations.size()))
            open->addWidget(inventoryText(QStringLiteral("Showing the first ") + number(inv.operations.size()) +
                                              QStringLiteral(" of ") + number(inv.unresolvedListed) +
                                              QStringLiteral("."),
                                          open->parentWidget()));
    }
    column_->addStretch(1);
    LeadingAlignment::apply(content_);
    pages_->setCurrentIndex(inventoryBodyPage);
}

QString PosInventoryScreen::valueOf(const QString& sectionTitle, const QString& label) const
{
    for (QFrame* card : content_->findChildren<QFrame*>(QStringLiteral("inventoryCard"))) {
        if (card->property("section").toString() != sectionTitle) continue;
        for (QLabel* value : card->findChildren<QLabel*>(QStringLiteral("inventoryValue")))
            if (value->property("label").toString() == label) return value->property("plain").toString();
    }
    return QString();
}

bool PosInventoryScreen::hasSection(const QString& sectionTitle) const
{
    for (QFrame* card : content_->findChildren<QFrame*>(QStringLiteral("inventoryCard")))
        if (card->property("section").toString() == sectionTitle) return true;
    return false;
}
