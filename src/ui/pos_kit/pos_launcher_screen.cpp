/*
 * Builds a till page once and then refreshes it in place. The constructor works inside out: the
 * content goes into a scroll area, that into the shell and the shell into the scope, after which
 * the header and the tile grid are filled from inputs_. Later inputs enter through setInputs,
 * which compares them with the stored ones before replacing them, so the grid is rebuilt only when
 * a tile's id or text differs. The two buttons look up their callbacks in inputs_ when clicked,
 * while a cell holds its own copy of its tile and has to be handed a new action.
 */
#include "ui/pos_kit/pos_launcher_screen.h"

#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_launcher_cell.h"
#include "ui/pos_kit/pos_row_rule.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_section_rule.h"
#include "ui/pos_kit/pos_shell.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"
#include "ui/widgets/layout_builder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kLauncherMarginX = 40;
constexpr int kLauncherMarginY = 24;

// The thin line between the two cells of a row.
QWidget* launcherCellDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    // The width is pinned to one pixel while the height grows with the row, so the line reaches
    // from the rule above to the one below.
    line->setFixedWidth(1);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // The rule colour over paper, opaque.
    const QColor rule = PosColors::color(PosColors::kRule);
    const QColor paper = PosColors::color(PosColors::kPaper);
    // Each channel is mixed by the rule's alpha: with alpha 0.5, a rule channel of 0.2 over a
    // paper channel of 1.0 gives 0.2 * 0.5 + 1.0 * 0.5 = 0.6.
    const qreal a = rule.alphaF();
    palette.setColor(QPalette::Window, QColor::fromRgbF(rule.redF() * a + paper.redF() * (1 - a),
                                                        rule.greenF() * a + paper.greenF() * (1 - a),
                                                        rule.blueF() * a + paper.blueF() * (1 - a)));
    line->setPalette(palette);
    return line;
}

// Compares what a cell shows, in order, so two swapped tiles count as a change. Actions are left
// out because two std::function objects cannot be compared; setInputs passes them on separately.
bool sameTiles(const QList<PosLauncherTile>& a, const QList<PosLauncherTile>& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].title != b[i].title || a[i].subtitle != b[i].subtitle) return false;
    }
    return true;
}

// The content in a scroll area of the kit's look over the shell's paper.
QScrollArea* launcherScroll(QWidget* content)
{
    auto* scroll = new QScrollArea;
    // The style sheet below selects by this name and by the "launcherContent" name set in
    // buildContent; renaming either one loses its transparent background.
    scroll->setObjectName(QStringLiteral("launcherScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is what lets the page do without a
    // horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The shell paints the paper behind it; the bar is the kit's, whatever the theme.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea#launcherScroll, QWidget#launcherContent { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(46, 55, 69, 97); border-radius: 2px; min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // From here the scroll area owns the content, which buildContent creates without a parent.
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

QString PosLauncherScreen::metaLine(const QString& shiftOpenSince, const std::optional<PosOpenShiftSummary>& shift)
{
    // An opening time that is not valid counts as no shift, and the empty result makes showHeader
    // hide the label.
    if (!shift || !shift->openedAt.isValid()) return {};
    return shiftOpenSince + QLatin1Char(' ') + shift->openedAt.toString(QStringLiteral("HH:mm"));
}

PosLauncherScreen::PosLauncherScreen(PosLauncherInputs inputs, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("posLauncherScreen"));
    // This has to come first: it creates the labels and the grid layout that showHeader and
    // rebuildTiles fill at the end.
    QWidget* content = buildContent();
    // The navigation bar only stores its navigate action, so an empty one is enough here. The
    // shell starts without a parent and gets one when the scope lays it out.
    shell_ = new PosShell(
        PosCopy::of(this).launcherTitle, PosDestination::launcher, [](PosDestination) {}, launcherScroll(content),
        inputs_.now);
    // The scope gets its own shared copy of the identity, so moving new values into inputs_ later
    // does not alter what its dependants read.
    scope_ = new PosScope(inputs_.edition, std::make_shared<const PosTerminalIdentity>(inputs_.identity),
                          inputs_.backend, shell_, this);
    LayoutBuilder::Column{scope_}.noMargins().attachTo(this);

    showHeader();
    rebuildTiles();
}

QWidget* PosLauncherScreen::buildContent()
{
    const PosCopy& copy = PosCopy::of(this);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("launcherContent"));
    // The three header texts start empty; showHeader fills them, also on later updates.
    greeting_ = new PosText(
        QString(), [](const PosType& type) { return type.heading(40); }, content);
    greeting_->setObjectName(QStringLiteral("launcherGreeting"));
    meta_ = new PosText(
        QString(), [](const PosType& type) { return type.body13(); }, content);
    meta_->setObjectName(QStringLiteral("launcherMeta"));
    meta_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    meta_->setOpacity(0.72);
    auto* header = new QHBoxLayout;
    header->setSpacing(24);
    header->addWidget(greeting_, 1, Qt::AlignBottom);
    header->addWidget(meta_, 0, Qt::AlignBottom);
    offline_ = new PosText(
        QString(), [](const PosType& type) { return type.body13().withColor(PosColors::color(PosColors::kRed)); },
        content);
    offline_->setObjectName(QStringLiteral("launcherOffline"));
    auto* ruleAbove = new PosSectionRule({}, content);
    grid_ = new QWidget(content);
    grid_->setObjectName(QStringLiteral("launcherGrid"));
    // The cast is unchecked and relies on the Column builder creating a QVBoxLayout. The layout is
    // kept because rebuildTiles empties and refills it.
    gridRows_ = static_cast<QVBoxLayout*>(LayoutBuilder::Column{}.spacing(0).noMargins().attachTo(grid_));
    auto* ruleBelow = new PosSectionRule({}, content);
    lock_ = new PosButton(
        copy.lockTerminal,
        [this] {
            // The callback is looked up at click time, so one replaced through setInputs takes
            // effect without touching the button. An empty one makes the click do nothing.
            if (inputs_.onLock) inputs_.onLock();
        },
        PosButtonVariant::secondary, false, 44, 14, std::nullopt, content);
    lock_->setObjectName(QStringLiteral("lockTerminalButton"));
    signOut_ = new PosButton(
        copy.signOut,
        [this] {
            if (inputs_.onSignOut) inputs_.onSignOut();
        },
        PosButtonVariant::ghost, false, 44, 14, std::nullopt, content);
    signOut_->setObjectName(QStringLiteral("signOutButton"));

    using namespace LayoutBuilder;
    // The stretch inside the row keeps both buttons at its start, and the last stretch takes the
    // spare height of a tall window so the rows above stay at the top.
    Column{header,    Space{6},  offline_,
           Space{10}, ruleAbove, grid_,
           ruleBelow, Space{24}, Row{lock_, signOut_, Stretch{1}}.spacing(12),
           Stretch{1}}
        .spacing(0)
        .margins(kLauncherMarginX, kLauncherMarginY, kLauncherMarginX, kLauncherMarginY)
        .attachTo(content);
    return content;
}

void PosLauncherScreen::setInputs(PosLauncherInputs inputs)
{
    // Both comparisons need the old values and must run before inputs_ is overwritten.
    const bool tilesChanged = !sameTiles(inputs.tiles, inputs_.tiles);
    const bool identityChanged = inputs.identity.terminalName != inputs_.identity.terminalName ||
                                 inputs.identity.storeName != inputs_.identity.storeName ||
                                 inputs.identity.buildText != inputs_.identity.buildText ||
                                 inputs.identity.signedInEmail != inputs_.identity.signedInEmail;
    inputs_ = std::move(inputs);
    // The scope compares identities by pointer, not by content. Handing back its present pointer
    // when the four fields are equal avoids a needless rebuild of the system strip each time only
    // the clock moves on.
    scope_->update(identityChanged ? std::make_shared<const PosTerminalIdentity>(inputs_.identity) : scope_->identity(),
                   inputs_.backend);
    shell_->setNow(inputs_.now);
    showHeader();
    // In the else branch cells_ and the tiles have equal length, since sameTiles compared the
    // sizes and rebuildTiles makes one cell per tile; that makes the shared index valid.
    if (tilesChanged) {
        rebuildTiles();
    } else {
        // The cells keep their focus and hover; only their actions are new.
        for (qsizetype i = 0; i < cells_.size(); ++i) cells_[i]->setAction(inputs_.tiles[i].action);
    }
}

void PosLauncherScreen::showHeader()
{
    const PosCopy& copy = PosCopy::of(this);
    // The hour comes from the inputs' time, not the system clock, so the greeting and the strip's
    // clock agree.
    greeting_->setText(copy.greeting(inputs_.firstName, inputs_.now.time().hour()));
    const QString meta = metaLine(copy.shiftOpenSince, inputs_.openShift);
    meta_->setText(meta);
    meta_->setVisible(!meta.isEmpty());
    offline_->setText(inputs_.signedInOffline ? copy.signedInOffline : QString());
    offline_->setVisible(inputs_.signedInOffline);
}

QList<QList<PosLauncherCell*>> PosLauncherScreen::rows() const
{
    QList<QList<PosLauncherCell*>> out;
    // Five cells give the pairs (0, 1), (2, 3) and (4, null); no cells give an empty list.
    for (qsizetype i = 0; i < cells_.size(); i += 2) {
        out.append(QList<PosLauncherCell*>{cells_[i], i + 1 < cells_.size() ? cells_[i + 1] : nullptr});
    }
    return out;
}

void PosLauncherScreen::rebuildTiles()
{
    // The focused index is read before the old rows are hidden, because hiding a focused widget
    // takes its focus away.
    const int focused = [this] {
        for (qsizetype i = 0; i < cells_.size(); ++i) {
            if (cells_[i]->hasFocus()) return static_cast<int>(i);
        }
        return -1;
    }();
    // takeAt hands over the layout item but not its widget, so each is disposed of separately.
    // Deleting a row also deletes the cells and dividers that are its children.
    while (QLayoutItem* item = gridRows_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deletion waits for the event loop, so a rebuild started from a cell's own action
            // does not destroy that cell while its code still runs.
            w->deleteLater();
        }
        delete item;
    }
    // The old pointers are dropped now, since their widgets are about to go.
    cells_.clear();

    for (qsizetype i = 0; i < inputs_.tiles.size(); i += 2) {
        // Rules stand only between rows: three tiles give a row with cells 1 and 2, a rule, then a
        // row with cell 3 and an empty filler.
        if (i > 0) gridRows_->addWidget(new PosRowRule(grid_));
        auto* row = new QWidget(grid_);
        row->setObjectName(QStringLiteral("launcherRow"));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        for (qsizetype j = i; j < i + 2; ++j) {
            if (j > i) cells->addWidget(launcherCellDivider(row));
            if (j < inputs_.tiles.size()) {
                // Cells count from 1 while j counts from 0. Appending in tile order keeps
                // cells_[n] matched to tiles[n], which setInputs and rows rely on.
                auto* cell = new PosLauncherCell(static_cast<int>(j) + 1, inputs_.tiles[j], row);
                cells_.append(cell);
                cells->addWidget(cell, 1);
            } else {
                // An odd count leaves the second cell of the last row empty.
                auto* empty = new QWidget(row);
                empty->setObjectName(QStringLiteral("launcherEmptyCell"));
                empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
                cells->addWidget(empty, 1);
            }
        }
        gridRows_->addWidget(row);
    }
    // Focus returns to the same position, or to the last cell if the list became shorter: index 4
    // with three tiles left becomes 2. Without a focused cell before, none is focused now.
    if (focused >= 0 && !cells_.isEmpty()) cells_[std::min<qsizetype>(focused, cells_.size() - 1)]->setFocus();
}
