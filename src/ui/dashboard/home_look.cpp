/*
 * Builds the shared widgets of the home dashboard. panel() stacks ring, table and empty text on
 * one card and hands back pointers for the caller to fill; panelTable() makes the table without a
 * vertical scroll bar, so fitRows() has to run again after its rows change. The plain page and the
 * tables rebuild their style sheets when ThemeNotifier reports a new mode, while a chip keeps the
 * colours it was made with.
 */
#include "ui/dashboard/home_look.h"

#include "core/l10n/app_localizations.h"
#include "ui/dashboard/chart_look.h"
#include "ui/inventory/inventory_report_look.h"
#include "ui/shell/navigator_pages.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The plain page: it follows the theme and the direction as they change.
class HomePlainPage : public QWidget {
public:
    // The button and heading are created before paint() and retranslate() run, as these write to
    // them. The title is kept as a function and asked again on each retranslate, so the heading
    // follows the language.
    HomePlainPage(std::function<QString(const QObject*)> title, QWidget* body) : title_(std::move(title))
    {
        setObjectName(QStringLiteral("homePlainPage"));
        setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("plainPageBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setFixedHeight(46);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 0, 16, 0);
        back_ = new QToolButton(bar);
        back_->setObjectName(QStringLiteral("backButton"));
        back_->setAutoRaise(true);
        back_->setCursor(Qt::PointingHandCursor);
        back_->setIconSize(QSize(22, 22));
        connect(back_, &QToolButton::clicked, this, [this] { NavigatorPages::popPageOf(this); });
        heading_ = InventoryReportLook::label(bar, QStringLiteral("plainPageTitle"), 16, true);
        row->addWidget(back_);
        row->addSpacing(8);
        row->addWidget(heading_, 1);
        column->addWidget(bar);
        body->setParent(this);
        column->addWidget(body, 1);
        paint(ThemeNotifier::instance().mode());
        connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this](ThemeMode mode) { paint(mode); });
        retranslate();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // The style sheet set by paint() raises a StyleChange event, which this test lets pass, so
        // repainting doesn't set itself off again.
        if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
        QWidget::changeEvent(event);
    }

private:
    void paint(ThemeMode mode)
    {
        const OdooTheme::Colors& theme = OdooTheme::of(mode);
        // Selecting by object name keeps these rules off the body's own widgets.
        setStyleSheet(QStringLiteral("#homePlainPage { background: %1; } #plainPageBar { background: %2;"
                                     " border-bottom: 1px solid %3; } #plainPageTitle { color: %4; }")
                          .arg(theme.page.name(), theme.card.name(), theme.divider.name(), theme.text.name()));
        back_->setIcon(MaterialIcons::icon(
            layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22,
            theme.text));
    }
    void retranslate()
    {
        heading_->setText(title_(this));
        back_->setToolTip(AppLocalizations::in(this).back());
        // Needed for the icon: paint() picks the arrow from the current layout direction, and in a
        // right-to-left layout the way back points right.
        paint(ThemeNotifier::instance().mode());
    }

    std::function<QString(const QObject*)> title_;
    QToolButton* back_ = nullptr;
    QLabel* heading_ = nullptr;
};

}  // namespace

namespace HomeLook {

QWidget* plainPage(std::function<QString(const QObject*)> title, QWidget* body)
{
    return new HomePlainPage(std::move(title), body);
}

QTableWidget* panelTable(QWidget* parent, const QString& objectName, int columns, bool stretchLast)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(objectName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setWordWrap(false);
    QHeaderView* head = table->horizontalHeader();
    // Sets every section first, then the branch below overrides one; the other way round this call
    // would wipe the first column's stretch. Without stretchLast there must be at least one
    // column, since section 0 is addressed.
    head->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (stretchLast)
        head->setStretchLastSection(true);
    else
        head->setSectionResizeMode(0, QHeaderView::Stretch);
    head->setMinimumSectionSize(48);
    QFont font = head->font();
    font.setBold(true);
    head->setFont(font);
    const auto paint = [table](ThemeMode mode) {
        const OdooTheme::Colors& theme = OdooTheme::of(mode);
        // In a dark theme the heading is the card's colour made 30 percent brighter, so it still
        // stands out from the card.
        const QColor heading = theme.dark ? theme.card.lighter(130) : QColor(0xFFF5F5F5);
        table->setStyleSheet(QStringLiteral("QTableWidget { background: transparent; color: %1; }"
                                            " QHeaderView::section { background: %2; color: %1; border: none;"
                                            " padding: 6px 6px; }")
                                 .arg(theme.text.name(), heading.name()));
    };
    paint(ThemeNotifier::instance().mode());
    // With the table as context object the connection ends with the table, so paint never runs on
    // a deleted pointer.
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, table, paint);
    return table;
}

// Row heights are settled first, then summed. With a heading of 30, three rows of 24 and a scroll
// bar of 14 the height is 30 + 4 + 72 + 14 = 120; with no rows it is 48. The bar is counted even
// while hidden, so it doesn't cover the last row when it appears.
void fitRows(QTableWidget* table)
{
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 4;
    for (int row = 0; row < table->rowCount(); ++row) height += table->rowHeight(row);
    table->setFixedHeight(height + table->horizontalScrollBar()->sizeHint().height());
}

// The owner must not have a layout yet, as the outer one is installed on it. The name prefixes the
// object names: "stock" gives stockCard, stockTitle, stockTable and stockEmpty, while the refresh
// button is called refreshButton in every panel. Title and empty text get no words here.
Panel panel(QWidget* owner, const QString& name, int columns, bool stretchLast)
{
    Panel p;
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    p.card = InventoryReportLook::card(owner, name + QStringLiteral("Card"));
    outer->addWidget(p.card);
    auto* column = new QVBoxLayout(p.card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* head = new QHBoxLayout;
    p.title = InventoryReportLook::label(p.card, name + QStringLiteral("Title"), 15, true);
    p.title->setWordWrap(true);
    p.refresh = new QToolButton(p.card);
    p.refresh->setObjectName(QStringLiteral("refreshButton"));
    p.refresh->setAutoRaise(true);
    p.refresh->setCursor(Qt::PointingHandCursor);
    p.refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, InventoryReportLook::kGrey));
    head->addWidget(p.title, 1);
    head->addWidget(p.refresh);
    column->addLayout(head);
    p.pages = new QStackedWidget(p.card);
    auto* loading = new QWidget(p.pages);
    auto* ring = new QVBoxLayout(loading);
    ring->addWidget(new BusyRing(ChartLook::kBlue, 28, loading), 0, Qt::AlignCenter);
    // The order of these addWidget calls fixes the page numbers HomeListPanel::showPage() uses. A
    // QStackedWidget starts on the first page added, so a new panel shows the ring.
    p.pages->addWidget(loading);
    p.table = panelTable(p.pages, name + QStringLiteral("Table"), columns, stretchLast);
    p.pages->addWidget(p.table);
    p.empty = InventoryReportLook::label(p.pages, name + QStringLiteral("Empty"));
    p.empty->setProperty("role", QStringLiteral("secondary"));
    p.empty->setAlignment(Qt::AlignCenter);
    p.empty->setWordWrap(true);
    p.empty->setMinimumHeight(80);
    p.pages->addWidget(p.empty);
    column->addWidget(p.pages);
    column->addStretch(1);
    return p;
}

// The object name goes into the style sheet selector, so it has to be a valid identifier there,
// without spaces.
QLabel* chip(QWidget* parent, const QString& objectName, const QString& text, const QColor& color)
{
    QLabel* label = InventoryReportLook::label(parent, objectName, 12, true);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    QColor tint = color;
    tint.setAlphaF(0.16);
    // HexArgb is needed because plain name() drops the alpha, which would turn the 16 percent tint
    // into the full colour.
    label->setStyleSheet(QStringLiteral("QLabel#%1 { color: %2; background: %3; border-radius: 8px;"
                                        " padding: 2px 8px; margin: 4px; }")
                             .arg(objectName, InventoryReportLook::readable(color).name(), tint.name(QColor::HexArgb)));
    return label;
}

}  // namespace HomeLook
