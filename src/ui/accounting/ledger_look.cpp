/*
 * Turns ledger values into text and builds the small widgets that forms and lists are put together
 * from. Amounts pass through one rounding step at the branch currency's scale, so sign and digits
 * are judged on the same rounded value. Widgets are marked with object names and dynamic
 * properties, and followTheme gives their page a style sheet whose selectors match those marks,
 * built anew on each theme change. A mark renamed on one side must be renamed on the other.
 */
#include "ui/accounting/ledger_look.h"

#include "core/common/money.h"
#include "core/l10n/app_localizations.h"

#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

// Alpha is written from 0 to 255, not as a fraction: an opaque colour at opacity 0.10 gives 255 *
// 0.10 = 25.5, rounded to 26.
QString ledgerCss(const QColor& color, double opacity = 1.0)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(color.alpha() * opacity));
}

// Qt does not look at property selectors again by itself when a property changes on a widget
// already polished, so code that flips one, such as empty on a picker, has to repolish that
// widget.
QString ledgerPageSheet(const QString& objectName, const OdooTheme::Colors& t)
{
    // A theme whose outline is fully transparent still gets a border one pixel wide, so fields
    // take up the same room in every theme.
    const QString outline = t.fieldOutline.alpha() == 0 ? QStringLiteral("1px solid transparent")
                                                        : QStringLiteral("1px solid ") + ledgerCss(t.fieldOutline);
    // The first arg call fills %1 to %9 in one pass and leaves %10 to %12 to the second. Colours
    // used in several rules share one number, so renumbering a place affects each rule that names
    // it.
    return QStringLiteral(
               "#%1 { background: %2; }"
               "QFrame#formBar { background: %3; border-bottom: 1px solid %4; }"
               "QScrollArea[plain=\"true\"], QScrollArea[plain=\"true\"] > QWidget,"
               " QScrollArea[plain=\"true\"] > QWidget > QWidget { background: transparent; border: none; }"
               "QLabel { color: %5; background: transparent; }"
               // A check box keeps the style's own box: a background here
               // would leave an unchecked one with no box at all.
               "QCheckBox { color: %5; }"
               "QLabel[role=\"secondary\"] { color: %6; }"
               "QLabel[role=\"error\"] { color: %7; font-size: 11px; }"
               "QDateEdit { background: %8; color: %5; border: %9; border-radius: 8px; padding: 6px 10px; }"
               "QPushButton[outlined=\"true\"] { color: %10; background: transparent; border: 1px solid %10; }"
               "QPushButton[outlined=\"true\"]:hover { background: %11; }"
               "QPushButton[picker=\"true\"] { background: %8; color: %5; border: %9; border-radius: 8px;"
               " padding: 6px 10px; font-weight: normal; text-align: left; }"
               "QPushButton[picker=\"true\"][empty=\"true\"] { color: %12; }"
               "QPushButton[picker=\"true\"]:disabled { color: %6; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }"
               "QScrollBar::handle:vertical { background: %4; border-radius: 5px; min-height: 32px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(objectName, ledgerCss(t.page), ledgerCss(t.card), ledgerCss(t.divider), ledgerCss(t.text),
             ledgerCss(t.secondaryText), ledgerCss(t.error), ledgerCss(t.fieldFill), outline)
        .arg(ledgerCss(t.accent), ledgerCss(t.primary, 0.10), ledgerCss(t.fieldHint));
}

// A shown amount at the branch currency's scale; one that is not a finite
// number, or lies beyond what Money holds, shows as 0.
Money ledgerLookMoney(double value)
{
    const MoneyScale scale = MoneyScale::branch();
    // The test is made in the currency's smallest units: at 100 units per whole, 12.5 is checked
    // as 1250. NaN and infinity both fail a less-than test, so they end up as 0 without a check of
    // their own.
    const bool held = std::fabs(value) * double(scale.unitsPerWhole()) < double(Money::kMaxUnits);
    return Money::fromReal(held ? value : 0.0, scale);
}

}  // namespace

// The QRgb constructor ignores the top byte, so these colours are opaque whatever it holds; the
// other three bytes are red, green and blue.
const QColor LedgerLook::kPurple{0xFF9C27B0};
const QColor LedgerLook::kDeepPurple{0xFF673AB7};
const QColor LedgerLook::kBlue{0xFF2196F3};
const QColor LedgerLook::kGreen{0xFF4CAF50};
const QColor LedgerLook::kRed{0xFFF44336};
const QColor LedgerLook::kOrange{0xFFFF9800};
const QColor LedgerLook::kTeal{0xFF009688};
const QColor LedgerLook::kGrey{0xFF9E9E9E};

// The table holds member functions rather than texts, so each call asks for the text in the
// language of context; stored texts would stay in the language of the first call. Case matters in
// the match: "bank" finds its entry, while "Bank" falls through and shows as BANK.
QString LedgerLook::accountTypeLabel(const QObject* context, const QString& type)
{
    using L = AppLocalizations;
    struct Named {
        const char* type;
        QString (L::*text)() const;
    };
    static const Named names[] = {{"receivable", &L::accountTypeReceivable},
                                  {"payable", &L::accountTypePayable},
                                  {"bank", &L::accountTypeBank},
                                  {"cash", &L::accountTypeCash},
                                  {"asset", &L::accountTypeAsset},
                                  {"liability", &L::accountTypeLiability},
                                  {"equity", &L::accountTypeEquity},
                                  {"income", &L::accountTypeIncome},
                                  {"expense", &L::accountTypeExpense}};
    for (const Named& n : names)
        if (type == QLatin1String(n.type)) return (L::in(context).*n.text)().toUpper();
    return type.toUpper();
}

QString LedgerLook::journalTypeLabel(const QObject* context, const QString& type)
{
    using L = AppLocalizations;
    struct Named {
        const char* type;
        QString (L::*text)() const;
    };
    // Cash and bank reuse the account type texts, so a change to those wordings shows in both
    // kinds of label.
    static const Named names[] = {{"sale", &L::journalTypeSale},
                                  {"purchase", &L::journalTypePurchase},
                                  {"cash", &L::accountTypeCash},
                                  {"bank", &L::accountTypeBank},
                                  {"general", &L::journalTypeGeneral}};
    for (const Named& n : names)
        if (type == QLatin1String(n.type)) return (L::in(context).*n.text)().toUpper();
    return type.toUpper();
}

// An icon wins over the text: when both are given, the text is not shown.
QLabel* LedgerLook::badge(QWidget* parent, const QColor& color, const QString& text, const QString& icon)
{
    auto* badge = new QLabel(parent);
    badge->setObjectName(QStringLiteral("cardBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setTextFormat(Qt::PlainText);
    if (icon.isEmpty()) {
        badge->setText(text);
        QFont bold = badge->font();
        bold.setBold(true);
        bold.setPixelSize(16);
        badge->setFont(bold);
    } else {
        // Drawn at the parent's pixel ratio so that the icon stays sharp on dense screens; without
        // a parent the ratio is 1.
        badge->setPixmap(MaterialIcons::pixmap(icon, 22, Qt::white, parent ? parent->devicePixelRatioF() : 1.0));
    }
    // The radius is half the fixed side of 40, which turns the square into a circle; change the
    // two together. color.name() has no alpha, so a see-through colour is painted solid.
    badge->setStyleSheet(
        QStringLiteral("QLabel#cardBadge { background: %1; color: white; border-radius: 20px; }").arg(color.name()));
    return badge;
}

QString LedgerLook::codeAndName(const QString& code, const QString& name)
{
    return BidiText::leftToRight(code) + QStringLiteral(" - ") + BidiText::ownDirection(name);
}

QString LedgerLook::unsignedAmount(double value)
{
    // The amount at the branch currency's scale first, so that -0.004 writes
    // 0.00 and 0.005 rounds once, as every amount does.
    const QString text = ledgerLookMoney(value).abs().toText();
    // Below 0 when the text has no decimal part; the whole text is then grouped and nothing is put
    // back after it.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    // Working from right to left, an insert never shifts the places still to come: 1234567 has 7
    // digits, so at = 4 gives 1234,567 and at = 1 gives 1,234,567. Stopping at 0 keeps 123 from
    // becoming ,123. The sign has to be gone by now, or -123 would turn into -,123.
    for (int at = int(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char(','));
    return point < 0 ? whole : whole + text.mid(point);
}

QString LedgerLook::amount(double value)
{
    return (isNegative(value) ? QStringLiteral("-") : QString()) + unsignedAmount(value);
}

bool LedgerLook::isNegative(double value) { return ledgerLookMoney(value) < Money::zero(MoneyScale::branch()); }

// refresh stays null unless withRefresh is true, so callers that pass false must not use it. The
// parent, when given, owns the bar, and the bar owns its buttons.
LedgerLook::FormBar LedgerLook::formBar(QWidget* parent, bool withRefresh)
{
    FormBar parts;
    parts.bar = new QFrame(parent);
    parts.bar->setObjectName(QStringLiteral("formBar"));
    auto* row = new QHBoxLayout(parts.bar);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    parts.save = new QPushButton(parts.bar);
    parts.save->setObjectName(QStringLiteral("saveButton"));
    parts.save->setIcon(MaterialIcons::icon(QStringLiteral("save"), 18, Qt::white));
    parts.outlined = new QPushButton(parts.bar);
    parts.outlined->setObjectName(QStringLiteral("cancelButton"));
    // Picks the outlined rules of the sheet that followTheme sets; without that sheet on a page
    // above, the property changes nothing.
    parts.outlined->setProperty("outlined", true);
    row->addWidget(parts.save);
    row->addWidget(parts.outlined);
    row->addStretch(1);
    if (withRefresh) {
        parts.refresh = new QToolButton(parts.bar);
        parts.refresh->setObjectName(QStringLiteral("refreshButton"));
        parts.refresh->setAutoRaise(true);
        parts.refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
        parts.refresh->setIconSize(QSize(20, 20));
        row->addWidget(parts.refresh);
    }
    return parts;
}

QLabel* LedgerLook::caption(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

QLabel* LedgerLook::errorLine(QWidget* parent, const QString& objectName)
{
    auto* line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setTextFormat(Qt::PlainText);
    line->setProperty("role", QStringLiteral("error"));
    // Hidden explicitly, so that showing the form does not bring the empty line up with it;
    // setError decides from here on.
    line->hide();
    return line;
}

void LedgerLook::setError(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

// Meant to be called once per page: each call adds another connection, and every one of them would
// set the sheet again.
void LedgerLook::followTheme(QWidget* page, const QString& objectName)
{
    page->setObjectName(objectName);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(ledgerPageSheet(objectName, OdooTheme::of(ThemeNotifier::instance().mode())));
    // The page is the context object, so the connection ends with it and the lambda never reaches
    // a deleted page.
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, page, [page, objectName](ThemeMode mode) {
        page->setStyleSheet(ledgerPageSheet(objectName, OdooTheme::of(mode)));
    });
}

void LedgerLook::closePage(QWidget* form)
{
    Navigator* navigator = Navigator::of(form);
    if (!navigator) return;
    // The navigator may hold a frame around the form instead of the form itself, so the walk goes
    // up until it meets a widget the navigator lists as a page.
    for (QWidget* page = form; page; page = page->parentWidget()) {
        if (navigator->pages().contains(page)) {
            // A page covered by another one stays, as pop() would take off the wrong one, and the
            // last page left is kept so the navigator is never emptied from here.
            if (navigator->top() == page && navigator->depth() > 1) navigator->pop();
            return;
        }
    }
}
