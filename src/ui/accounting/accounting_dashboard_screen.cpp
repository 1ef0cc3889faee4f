/*
 * Reads six ledger figures in the background and writes them onto cards that are built once and
 * then only updated. The constructor builds the widgets, sets the texts and starts the first load.
 * A load shows the waiting page, works out a Figures value from two reports and hands it back to
 * the screen, where showFigures writes the amounts, recolours net profit and has arrangeRows place
 * the cards. Cards are found by name in cards_, so a name must be spelled alike in the card table,
 * the row lists and showFigures.
 */
#include "ui/accounting/accounting_dashboard_screen.h"

#include "core/accounting/accounting_report_service.h"
#include "core/common/async_run.h"
#include "core/common/json.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/accounting/ledger_look.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

// Written as alpha, red, green, blue. QColor's constructor from such a number ignores the alpha
// byte, so all of these are opaque.
const QColor kDashboardGreen{0xFF4CAF50};
const QColor kDashboardRed{0xFFF44336};
const QColor kDashboardBlue{0xFF2196F3};
const QColor kDashboardOrange{0xFFFF9800};
const QColor kDashboardTeal{0xFF009688};
const QColor kDashboardDeepOrange{0xFFFF5722};
const QColor kDashboardPurple{0xFF9C27B0};
const QColor kDashboardGrey{0xFF757575};
const QColor kDashboardAmber{0xFFFFC107};

// A key that is missing or holds something other than a number counts as 0, so one absent total
// does not fail the whole load. Whole numbers are converted to double.
double figureOf(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Plain text stops Qt from guessing at markup, so a "<" in a translation or a currency symbol
// appears as it is.
QLabel* dashboardLabel(QWidget* parent, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The theme's small headline: 24 points, regular weight.
QLabel* dashboardHeading(QWidget* parent, const char* objectName)
{
    QLabel* heading = dashboardLabel(parent, objectName);
    QFont font = heading->font();
    font.setPixelSize(24);
    heading->setFont(font);
    return heading;
}

// The first rule names the frame, so the border does not spread to the labels inside it. On the
// dark theme the amber has an alpha of 36 out of 255, about 14 percent, which lets the background
// show through.
QString noticeSheet(ThemeMode mode)
{
    const bool dark = mode == ThemeMode::dark;
    // Light amber with an amber border; the text a deep amber that reads on it
    // (a pale one on the dark theme's tint).
    return QStringLiteral(
               "QFrame#dashboardNotice { background: %1; border: 1px solid %2; border-radius: 8px; }"
               "QFrame#dashboardNotice QLabel { color: %3; background: transparent; border: none; }")
        .arg(dark ? QStringLiteral("rgba(255, 193, 7, 36)") : QStringLiteral("#FFF8E1"), kDashboardAmber.name(),
             dark ? QStringLiteral("#FFD54F") : QStringLiteral("#A15C00"));
}

}  // namespace

AccountingDashboardScreen::AccountingDashboardScreen(AccountingReportService& reports, CurrencyFormat& currency,
                                                     QWidget* parent)
    : QWidget(parent),
      reports_(reports),
      currency_(currency)
{
    setObjectName(QStringLiteral("accountingDashboardScreen"));
    // The order matters: retranslate writes to widgets that build creates, and it fills the cards
    // with the initial zeros before reload brings up the waiting page.
    build();
    retranslate();
    reload();
}

AccountingDashboardScreen::~AccountingDashboardScreen() { running_.waitForFinished(); }

// For -1234.5 and "$" the parts are "-", "$", a blank and "1,234.50", which gives "-$ 1,234.50".
// The sign is added here because unsignedAmount leaves it out.
QString AccountingDashboardScreen::cardAmount(double amount, const QString& symbol)
{
    return (LedgerLook::isNegative(amount) ? QStringLiteral("-") : QString()) + symbol + QLatin1Char(' ') +
           LedgerLook::unsignedAmount(amount);
}

void AccountingDashboardScreen::build()
{
    pages_ = new QStackedWidget(this);
    // The order of adding fixes the page numbers that reload relies on: 0 is the waiting page, 1
    // the content.
    pages_->addWidget(ListPages::loading(kDashboardBlue, pages_));

    auto* content = new QWidget(pages_);
    QFrame* bar = buildBar(content);
    auto* scroll = ListPages::scrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    buildNotice(column);
    // The table must be filled before cardRow runs, which looks up its cards here and stores their
    // widgets in them. Titles are functions rather than texts, so that retranslate can ask for
    // them again in a new language.
    cards_ = {
        {QStringLiteral("income"), QStringLiteral("arrow_upward"), kDashboardGreen,
         [](const QObject* at) { return L::in(at).income(); }},
        {QStringLiteral("expense"), QStringLiteral("arrow_downward"), kDashboardRed,
         [](const QObject* at) { return L::in(at).expense(); }},
        {QStringLiteral("netProfit"), QStringLiteral("functions"), kDashboardBlue,
         [](const QObject* at) { return L::in(at).netProfit(); }},
        {QStringLiteral("assets"), QStringLiteral("account_balance"), kDashboardTeal,
         [](const QObject* at) { return L::in(at).assets(); }},
        {QStringLiteral("liabilities"), QStringLiteral("money_off"), kDashboardDeepOrange,
         [](const QObject* at) { return L::in(at).liabilities(); }},
        {QStringLiteral("equity"), QStringLiteral("pie_chart"), kDashboardPurple,
         [](const QObject* at) { return L::in(at).equity(); }},
    };
    profitHeading_ = dashboardHeading(column, "profitAndLossHeading");
    QWidget* profitCards = cardRow({"income", "expense", "netProfit"}, column);
    sheetHeading_ = dashboardHeading(column, "balanceSheetHeading");
    QWidget* sheetCards = cardRow({"assets", "liabilities", "equity"}, column);
    // The general spacing is 0, so the Space items alone set the gaps: 16 around the headings and
    // 32 between the two groups. The final Stretch takes the spare height and keeps the cards at
    // the top.
    Column{
        notice_,   Space{16},     profitHeading_, Space{16},  profitCards,
        Space{32}, sheetHeading_, Space{16},      sheetCards, Stretch{},
    }
        .spacing(0)
        .margins(16)
        .attachTo(column);
    // The scroll area takes ownership of the column. The column has its layout by now, which Qt
    // needs for it to show up.
    scroll->setWidget(column);
    Column{bar, Stretched{scroll, 1}}.spacing(0).noMargins().attachTo(content);
    pages_->addWidget(content);
    Column{pages_}.noMargins().attachTo(this);
}

QFrame* AccountingDashboardScreen::buildBar(QWidget* content)
{
    auto* bar = new QFrame(content);
    bar->setObjectName(QStringLiteral("dashboardBar"));
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, kDashboardGrey));
    refresh_->setIconSize(QSize(22, 22));
    refresh_->setAutoRaise(true);
    connect(refresh_, &QToolButton::clicked, this, &AccountingDashboardScreen::reload);
    Row{Stretch{}, refresh_}.margins(16, 6, 8, 6).attachTo(bar);
    // The bar on the theme's card colour (white in the light theme).
    const auto paintBar = [bar](ThemeMode mode) {
        const OdooTheme::Colors& theme = OdooTheme::of(mode);
        // The divider is written with its alpha, so a translucent line stays translucent; the
        // plain name() of the card colour carries none.
        bar->setStyleSheet(QStringLiteral("QFrame#dashboardBar { background: %1; border-bottom: 1px solid %2; }")
                               .arg(theme.card.name(), theme.divider.name(QColor::HexArgb)));
    };
    paintBar(ThemeNotifier::instance().mode());
    // The bar is the receiver, so the connection ends with it and the captured pointer is not used
    // afterwards. The direct call above is needed because the signal reports only later changes.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, bar, paintBar);
    return bar;
}

void AccountingDashboardScreen::buildNotice(QWidget* column)
{
    notice_ = new QFrame(column);
    notice_->setObjectName(QStringLiteral("dashboardNotice"));
    notice_->setStyleSheet(noticeSheet(ThemeNotifier::instance().mode()));
    // The notice is both receiver and captured pointer, so this connection cannot outlive it.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, notice_,
            [notice = notice_](ThemeMode mode) { notice->setStyleSheet(noticeSheet(mode)); });
    noticeText_ = dashboardLabel(notice_, "dashboardNoticeText");
    noticeText_->setWordWrap(true);
    QFont small = noticeText_->font();
    small.setPixelSize(12);
    noticeText_->setFont(small);
    Row{
        Aligned{MaterialIcons::label(notice_, QStringLiteral("info_outline"), 18, kDashboardAmber), Qt::AlignTop},
        Stretched{noticeText_, 1},
    }
        .spacing(8)
        .margins(12, 10, 12, 10)
        .attachTo(notice_);
}

// Creates the widgets for the named entries of cards_ and keeps the row's layout in cardRows_, so
// that arrangeRows can turn it later. A QBoxLayout is used because its direction can change after
// it is filled.
QWidget* AccountingDashboardScreen::cardRow(std::initializer_list<const char*> names, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, row);
    cardRows_.push_back(layout);
    // Room for the cards' shadows.
    layout->setContentsMargins(2, 2, 2, 6);
    layout->setSpacing(16);
    for (const char* name : names) {
        auto it =
            std::find_if(cards_.begin(), cards_.end(), [name](const Card& c) { return c.name == QLatin1String(name); });
        // The result of the search is used without a test for the end, so each name passed in must
        // be in the table.
        Card& card = *it;
        card.frame = new QFrame(row);
        card.frame->setObjectName(card.name + QStringLiteral("Card"));
        card.frame->setProperty("surface", QStringLiteral("card"));
        // Each card gets a shadow of its own, because a graphics effect can belong to only one
        // widget, which then owns it.
        auto* shadow = new QGraphicsDropShadowEffect(card.frame);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 60));
        card.frame->setGraphicsEffect(shadow);
        auto* inside = new QVBoxLayout(card.frame);
        inside->setContentsMargins(16, 16, 16, 16);
        inside->setSpacing(16);
        auto* top = new QHBoxLayout;
        card.glyph = new QLabel(card.frame);
        card.glyph->setFixedSize(32, 32);
        card.title = dashboardLabel(card.frame, "cardTitle");
        card.title->setProperty("role", QStringLiteral("secondary"));
        QFont medium = card.title->font();
        medium.setWeight(QFont::Medium);
        card.title->setFont(medium);
        top->addWidget(card.glyph);
        top->addStretch(1);
        top->addWidget(card.title);
        inside->addLayout(top);
        card.amount = dashboardLabel(card.frame, "cardAmount");
        QFont bold = card.amount->font();
        bold.setBold(true);
        bold.setPixelSize(24);
        card.amount->setFont(bold);
        inside->addWidget(card.amount);
        // Paints the first glyph and amount colour from the table. The argument is the card's own
        // colour, so the assignment in paintCard changes nothing here.
        paintCard(card, card.color);
        // An equal stretch gives the three cards equal shares of the spare room.
        layout->addWidget(card.frame, 1);
    }
    return row;
}

// Sets glyph and amount together, so that the two always have the same colour. The pixmap is made
// for the screen's pixel ratio, which keeps the glyph sharp on dense displays.
void AccountingDashboardScreen::paintCard(Card& card, const QColor& color)
{
    card.color = color;
    card.glyph->setPixmap(MaterialIcons::pixmap(card.icon, 32, color, devicePixelRatioF()));
    card.amount->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name()));
}

void AccountingDashboardScreen::retranslate()
{
    noticeText_->setText(L::in(this).accountingLocalFiguresNotice());
    refresh_->setToolTip(L::in(this).refresh());
    profitHeading_->setText(L::in(this).profitAndLoss());
    sheetHeading_->setText(L::in(this).balanceSheet());
    for (Card& card : cards_) card.title->setText(card.titleText(this));
    // Besides the amounts, this renews the alignment and the row arrangement, since the new titles
    // may need more or less width than the old ones.
    showFigures();
}

void AccountingDashboardScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    // Language and direction arrive as separate events, so each has its own test, and both still
    // go to the base class.
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}

void AccountingDashboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeRows();
}

// Compares the width the cards need side by side with the width there is. At 800 pixels with a
// scroll bar of 16, 800 - 32 - 4 - 16 leaves 748. Three cards of at least 240 need 720 plus two
// gaps of 16, which is 752, so they are stacked; at 804 pixels they fit.
void AccountingDashboardScreen::arrangeRows()
{
    // The column's margins, the row's and a scroll bar's room.
    const int available = width() - 2 * 16 - 4 - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (QBoxLayout* row : cardRows_) {
        // The sum is for cards side by side, whatever the present direction, so turning a row does
        // not change the outcome of the next check.
        int needed = row->spacing() * (row->count() - 1);
        for (int i = 0; i < row->count(); ++i) {
            // The labels in a card do not wrap, so its minimum width grows with the amount: long
            // figures can stack a row that short ones leave flat.
            if (QWidget* card = row->itemAt(i)->widget()) needed += card->minimumSizeHint().width();
        }
        row->setDirection(available < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    }
}

void AccountingDashboardScreen::reload()
{
    // One load at a time: a click on refresh during a load is dropped, not queued.
    if (running_.isPending()) return;
    loading_ = true;
    pages_->setCurrentIndex(0);
    // The symbol as configured now (the settings are in memory); a failed
    // read keeps the one there was.
    try {
        // Loaded here, before the background work starts, so the symbol is in place when either
        // outcome calls showFigures.
        currency_.load();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading currency format: ") + PosError::messageOf(e));
    }
    // The work captures only the report service and returns the figures by value. Widgets and
    // members are touched in the two callbacks alone, one for success and one for failure.
    running_ = AsyncRun::run(
        this,
        [&reports = reports_] {
            const Json pnl = reports.getProfitAndLoss();
            const Json sheet = reports.getBalanceSheet();
            // The balance sheet keeps its sums in a nested object. Without "totals" an empty
            // object stands in, and the three figures read from it become 0.
            const Json totals = sheet.value("totals", Json::object());
            Figures figures;
            figures.income = figureOf(pnl, "total_income");
            figures.expense = figureOf(pnl, "total_expense");
            figures.netProfit = figureOf(pnl, "net_profit");
            figures.assets = figureOf(totals, "asset");
            figures.liabilities = figureOf(totals, "liability");
            figures.equity = figureOf(totals, "equity");
            return figures;
        },
        [this](Figures figures) {
            figures_ = figures;
            // State, amounts and page are all settled before loaded is emitted, so a listener sees
            // the finished screen.
            loading_ = false;
            showFigures();
            pages_->setCurrentIndex(1);
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            // figures_ is left as it was, so after a failure the cards show the last figures read,
            // or zeros if no load has succeeded, and the snack bar gives the reason.
            loading_ = false;
            showFigures();
            pages_->setCurrentIndex(1);
            SnackBar::showColored(this, L::in(this).accountingDashboardErrorLoading(message), kDashboardRed);
            Q_EMIT loaded();
        });
}

void AccountingDashboardScreen::showFigures()
{
    const QString symbol = currency_.symbol();
    const std::pair<const char*, double> shown[] = {
        {"income", figures_.income}, {"expense", figures_.expense},         {"netProfit", figures_.netProfit},
        {"assets", figures_.assets}, {"liabilities", figures_.liabilities}, {"equity", figures_.equity},
    };
    for (const auto& [name, amount] : shown) {
        // Used without a test for the end: the names listed above must all be in cards_.
        Card& card = *std::find_if(cards_.begin(), cards_.end(),
                                   [name](const Card& c) { return c.name == QLatin1String(name); });
        card.amount->setText(BidiText::leftToRightIn(this, cardAmount(amount, symbol)));
        // Net profit is the one card whose colour depends on its amount: -100 turns it orange. The
        // colour is chosen again each time, so it goes back to blue once the loss is gone.
        if (card.name == QLatin1String("netProfit"))
            paintCard(card, !LedgerLook::isNegative(figures_.netProfit) ? kDashboardBlue : kDashboardOrange);
    }
    // The amounts are left-to-right runs: they start at the leading edge in
    // Arabic too.
    LeadingAlignment::apply(this);
    // The amounts are in place by now, so the rows are measured with the new texts.
    arrangeRows();
}

// Gives null for an unknown name, which card and amountLabel pass on to their callers. The pointer
// leads into cards_, which is not resized after build.
const AccountingDashboardScreen::Card* AccountingDashboardScreen::find(const QString& name) const
{
    const auto it = std::find_if(cards_.begin(), cards_.end(), [&](const Card& c) { return c.name == name; });
    return it == cards_.end() ? nullptr : &*it;
}

QFrame* AccountingDashboardScreen::card(const QString& name) const
{
    const Card* found = find(name);
    return found ? found->frame : nullptr;
}

QLabel* AccountingDashboardScreen::amountLabel(const QString& name) const
{
    const Card* found = find(name);
    return found ? found->amount : nullptr;
}
