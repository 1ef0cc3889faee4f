/*
 * Builds the style-sheet text and small widgets shared by the catalogue screens. followTheme()
 * puts one sheet on a page and builds it again on each theme change; the sheet picks out child
 * widgets by dynamic properties such as role, card or chip, so a screen only sets a property and
 * needs no colours of its own. The badge and text-button helpers work differently: they write a
 * fixed colour into the widget's own sheet, which a theme change leaves as it is. css() turns
 * every colour used here into style-sheet text.
 */
#include "ui/catalog/catalog_look.h"

#include "ui/shell/theme_notifier.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

// The QRgb constructor ignores the leading FF byte and makes the colour opaque, so alpha is 255
// and css() scales from there.
const QColor CatalogLook::kRed(0xFFD32F2F);
const QColor CatalogLook::kBlue(0xFF1976D2);
const QColor CatalogLook::kGreen(0xFF388E3C);
const QColor CatalogLook::kOrange(0xFFF57C00);
const QColor CatalogLook::kGrey(0xFF9E9E9E);

namespace {

// The page's own background is bound to its object name, while the other rules reach every
// matching widget below the page. `dialog` changes only marker %2, which also fills the text
// fields and combo boxes on cards, so those inputs blend with the page or dialog behind them.
QString pageSheet(const QString& objectName, bool dialog, const OdooTheme::Colors& t)
{
    using L = CatalogLook;
    // The nine-argument arg() fills %1 to %9 in one pass and leaves %10 standing; the single arg()
    // after it then fills the lowest marker left, which is %10. A new colour needs a marker above
    // %10 and one more arg() at the end, in rising order.
    return QStringLiteral(
               "#%1 { background: %2; }"
               "QFrame[card=\"true\"] { background: %3; border: 1px solid %4; border-radius: 12px; }"
               "QFrame[card=\"true\"] QLabel, QFrame[box=\"true\"] QLabel { background: transparent; }"
               "QFrame[card=\"true\"] QPlainTextEdit, QFrame[card=\"true\"] QLineEdit,"
               " QFrame[card=\"true\"] QComboBox { background: %2; }"
               "QFrame[box=\"true\"] { background: %3; border: 1px solid %4; border-radius: 8px; }"
               "QFrame[tinted=\"true\"] { background: %7; border: 1px solid %8; border-radius: 8px; }"
               "QScrollArea[plain=\"true\"], QScrollArea[plain=\"true\"] > QWidget,"
               " QScrollArea[plain=\"true\"] > QWidget > QWidget"
               " { background: transparent; border: none; }"
               "QLabel { color: %5; }"
               "QLabel[role=\"title\"] { font-size: 15px; font-weight: bold; }"
               "QLabel[role=\"heading\"] { font-size: 20px; font-weight: bold; }"
               "QLabel[role=\"fieldLabel\"] { font-weight: 600; }"
               "QLabel[role=\"note\"] { color: %9; font-style: italic; font-size: 11px; }"
               "QLabel[role=\"secondary\"] { color: %9; }"
               "QLabel[role=\"error\"] { color: %10; font-size: 11px; }"
               "QLineEdit[role=\"productName\"] { border: none; background: transparent; font-size: 24px;"
               " font-weight: bold; padding: 4px 0px; }"
               "QLineEdit[role=\"productName\"]:focus { border: none; padding: 4px 0px; }"
               "QLineEdit:disabled { background: %4; font-weight: 600; }"
               "QPushButton[chip=\"true\"] { background: %3; color: %5; border: 1px solid %4; border-radius: 14px;"
               " padding: 4px 12px; font-weight: normal; }"
               "QPushButton[chip=\"true\"]:hover { background: %7; }"
               "QPushButton[chip=\"true\"]:checked { background: %7; color: %6; border: 1px solid %6;"
               " font-weight: 600; }"
               "QPushButton[outlined=\"true\"] { color: %6; background: transparent; border: 1px solid %6; }"
               "QPushButton[outlined=\"true\"]:hover { background: %7; }"
               "QToolButton[plain=\"true\"] { background: transparent; border: none; padding: 4px;"
               " border-radius: 16px; }"
               "QToolButton[plain=\"true\"]:hover { background: %4; }"
               "QCheckBox { color: %5; }"
               "QTabWidget::pane { border: none; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }"
               "QScrollBar::handle:vertical { background: %4; border-radius: 5px; min-height: 32px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"
               "QTabBar::tab { background: transparent; color: %9; padding: 10px 16px; border: none;"
               " border-bottom: 2px solid transparent; }"
               "QTabBar::tab:selected { color: %6; border-bottom: 2px solid %6; font-weight: 600; }")
        .arg(objectName, L::css(dialog ? t.dialog : t.page), L::css(t.card), L::css(t.divider), L::css(t.text),
             L::css(t.accent), L::css(t.primary, 0.10), L::css(t.primary, 0.35), L::css(t.secondaryText))
        .arg(L::css(t.error));
}

}  // namespace

const OdooTheme::Colors& CatalogLook::colors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

// The opacity scales the colour's own alpha and is rounded to the whole-number 0 to 255 scale that
// Qt style sheets accept. For example kRed with 0.14 gives 255 * 0.14 = 35.7, so the text is
// "rgba(211, 47, 47, 36)".
QString CatalogLook::css(const QColor& color, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(color.alpha() * opacity));
}

// Replaces the whole style sheet of `page` on each theme change, so a rule set directly on the
// page is lost then; sheets set on its children stay. Call it once per page, since each call adds
// another connection.
void CatalogLook::followTheme(QWidget* page, const QString& objectName, bool dialog)
{
    // The name must equal the one written into the sheet's "#" selector, or the page gets no
    // background.
    page->setObjectName(objectName);
    // A plain QWidget subclass does not paint a style-sheet background without this attribute.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(pageSheet(objectName, dialog, colors()));
    // `page` is the context object, so the connection ends with it and the lambda never runs on a
    // deleted page.
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, page,
                     [page, objectName, dialog](ThemeMode mode) {
                         page->setStyleSheet(pageSheet(objectName, dialog, OdooTheme::of(mode)));
                     });
}

// The heading copies the window title as it is at this moment, so the title must be set before the
// call. The layout is installed on the dialog, which must not have one yet.
QVBoxLayout* CatalogLook::dialogColumn(QDialog* dialog, int spacing)
{
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(spacing);
    auto* heading = new QLabel(dialog->windowTitle(), dialog);
    // Plain text keeps a title with angle brackets from being read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("role", QStringLiteral("title"));
    column->addWidget(heading);
    return column;
}

QLabel* CatalogLook::fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("fieldLabel"));
    return label;
}

QLabel* CatalogLook::badge(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    paintBadge(label, color);
    return label;
}

// Replaces the label's whole sheet, so it can be called again to change the colour. One colour
// gives both text and background, the latter at 14 percent of its alpha.
void CatalogLook::paintBadge(QLabel* label, const QColor& color)
{
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 8px;"
                                        " font-size: 11px; font-weight: 600; }")
                             .arg(css(color), css(color, 0.14)));
}

// The background shows only under the pointer, as a 12 percent tint of the text colour. Any sheet
// the button had is replaced.
void CatalogLook::tintTextButton(QPushButton* button, const QColor& color)
{
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; padding: 4px 10px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(css(color), css(color, 0.12)));
}
