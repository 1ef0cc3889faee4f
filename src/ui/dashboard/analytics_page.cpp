/*
 * Gives the analytics pages their common frame: a bar with back, title, actions and refresh above
 * a stack of three bodies for loading, message and content. A subclass fills the content by
 * calling resetContent(), adding to the returned column and ending with showContent(), or calls
 * showMessage() instead. The refresh button and the refresh key only emit refreshRequested; the
 * reading is up to the subclass. Theme, language and direction changes arrive here, and the page
 * updates its own parts and calls restyle() or retranslate() for the rest.
 */
#include "ui/dashboard/analytics_page.h"

#include "ui/dashboard/analytics_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexes into the stack, so the order must match the addWidget() calls in the constructor.
enum AnalyticsBody { kAnalyticsLoadingBody, kAnalyticsMessageBody, kAnalyticsContentBody };

}  // namespace

AnalyticsPage::AnalyticsPage(const QString& objectName, bool withBack, QWidget* parent) : QWidget(parent)
{
    // Set before applyTheme(), which uses the name as the selector for the page's background.
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    buildBar(withBack);
    // Must exist before the three build methods, which make their widgets as its children.
    bodies_ = new QStackedWidget(this);
    bodies_->addWidget(buildLoadingBody());
    bodies_->addWidget(buildMessageBody());
    bodies_->addWidget(buildContentBody());
    LayoutBuilder::Column{bar_, LayoutBuilder::Stretched{bodies_, 1}}.noMargins().spacing(0).attachTo(this);

    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // The key works only while the focus is in this page, so another page in the same window does
    // not refresh with it.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, &AnalyticsPage::refreshRequested);

    // Needs the bar and the message body in place, since it sets their icons. restyle() is not
    // called here: during construction a virtual call would not reach the subclass.
    applyTheme();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this] {
        // The page's own colours come first, then the subclass rebuilds what it made from the old
        // theme.
        applyTheme();
        restyle();
    });
}

void AnalyticsPage::buildBar(bool withBack)
{
    bar_ = new QFrame(this);
    bar_->setObjectName(QStringLiteral("analyticsBar"));
    bar_->setAttribute(Qt::WA_StyledBackground);
    back_ = new QToolButton(bar_);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setCursor(Qt::PointingHandCursor);
    // Without back the button is hidden but still exists, so placeBackIcon() needs no null check.
    back_->setVisible(withBack);
    back_->setAutoRaise(true);
    connect(back_, &QToolButton::clicked, this, [this] {
        // Pops only while this page is on top, so a late click cannot close a different page.
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->top() == this) navigator->pop();
    });
    title_ = new QLabel(bar_);
    title_->setObjectName(QStringLiteral("analyticsTitle"));
    title_->setTextFormat(Qt::PlainText);
    // A holder with its own row, so that widgets from addBarWidget() keep their order and stay
    // before the refresh button.
    actions_ = new QWidget(bar_);
    LayoutBuilder::Row{}.noMargins().spacing(4).attachTo(actions_);
    refresh_ = new QToolButton(bar_);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setCursor(Qt::PointingHandCursor);
    refresh_->setAutoRaise(true);
    connect(refresh_, &QToolButton::clicked, this, &AnalyticsPage::refreshRequested);
    LayoutBuilder::Row{back_, title_, LayoutBuilder::Stretch{}, actions_, refresh_}
        .margins(8, 6, 8, 6)
        .spacing(6)
        .attachTo(bar_);
}

QWidget* AnalyticsPage::buildLoadingBody()
{
    using namespace LayoutBuilder;
    auto* loading = new QWidget(bodies_);
    Column{
        Stretch{},
        Aligned{new BusyRing(OdooTheme::lightTheme().primary, 36, loading), Qt::AlignCenter},
        Stretch{},
    }
        .attachTo(loading);
    return loading;
}

QWidget* AnalyticsPage::buildMessageBody()
{
    using namespace LayoutBuilder;
    auto* page = new QWidget(bodies_);
    messageIcon_ = new QLabel(page);
    messageIcon_->setAlignment(Qt::AlignCenter);
    message_ = new QLabel(page);
    message_->setObjectName(QStringLiteral("analyticsMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    Column{Stretch{}, messageIcon_, message_, Stretch{}}.attachTo(page);
    return page;
}

QWidget* AnalyticsPage::buildContentBody()
{
    scroll_ = new QScrollArea(bodies_);
    scroll_->setObjectName(QStringLiteral("analyticsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the view, which is why the horizontal scroll bar can be
    // off.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() takes ownership. The layout is set before that
    // call, as QScrollArea needs it to show the content.
    contentHost_ = new QWidget;
    contentHost_->setObjectName(QStringLiteral("analyticsContent"));
    column_ = new QVBoxLayout(contentHost_);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);
    scroll_->setWidget(contentHost_);
    return scroll_;
}

// Read from the theme at each call; a caller that paints with it has to ask again in restyle().
QColor AnalyticsPage::barColor() { return OdooTheme::of(ThemeNotifier::instance().mode()).primary; }
QColor AnalyticsPage::onBarColor() { return OdooTheme::of(ThemeNotifier::instance().mode()).onPrimary; }

void AnalyticsPage::applyTheme()
{
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    setStyleSheet(QStringLiteral("#%1 { background: %2; }"
                                 "QFrame#analyticsBar { background: %3; }"
                                 "QFrame#analyticsBar QToolButton { background: transparent; border: none;"
                                 " padding: 4px; border-radius: 4px; }"
                                 "QFrame#analyticsBar QToolButton:hover { background: rgba(255, 255, 255, 40); }"
                                 "QFrame#analyticsBar QToolButton::menu-indicator { image: none; }"
                                 "QLabel#analyticsTitle { color: %4; font-size: 18px; font-weight: bold;"
                                 " background: transparent; }"
                                 "QLabel#analyticsMessage { color: %5; font-size: 15px; }"
                                 "QScrollArea#analyticsScroll, QWidget#analyticsContent { background: transparent; }")
                      .arg(objectName(), colors.page.name(), colors.primary.name(), colors.onPrimary.name(),
                           colors.secondaryText.name()));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, colors.onPrimary));
    placeBackIcon();
    // A style sheet does not recolour a pixmap, so the icons are drawn anew. The message icon
    // keeps the colour given to showMessage(); the name is empty until one was shown.
    if (!iconName_.isEmpty())
        messageIcon_->setPixmap(MaterialIcons::pixmap(iconName_, 64, iconColor_, devicePixelRatioF()));
}

void AnalyticsPage::placeBackIcon()
{
    // Back points to the side the reader came from, which is the right in a right-to-left layout.
    const QString name =
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back");
    back_->setIcon(MaterialIcons::icon(name, 22, onBarColor()));
}

void AnalyticsPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeBackIcon();
        // Labels already in the content were aligned for the old direction.
        LeadingAlignment::apply(contentHost_);
    }
    QWidget::changeEvent(event);
}

void AnalyticsPage::setTitle(const QString& title) { title_->setText(title); }
QString AnalyticsPage::title() const { return title_->text(); }

void AnalyticsPage::addAfterTitle(QWidget* widget)
{
    // Relies on buildBar() having given the bar a horizontal row; the cast is not checked at run
    // time.
    auto* row = static_cast<QHBoxLayout*>(bar_->layout());
    widget->setParent(bar_);
    // With back at 0 and the title at 1, the widget goes in at 2. A second call also uses 2, so
    // the latest widget stands nearest the title.
    row->insertWidget(row->indexOf(title_) + 1, widget);
}

void AnalyticsPage::addBarWidget(QWidget* action)
{
    action->setParent(actions_);
    actions_->layout()->addWidget(action);
}

void AnalyticsPage::showLoading() { bodies_->setCurrentIndex(kAnalyticsLoadingBody); }

void AnalyticsPage::showMessage(const QString& text, const QString& icon, const QColor& iconColor)
{
    // Kept so that applyTheme() can draw the icon again. With an empty name the label is hidden
    // and applyTheme() leaves it alone.
    iconName_ = icon;
    iconColor_ = iconColor;
    messageIcon_->setVisible(!icon.isEmpty());
    if (!icon.isEmpty()) messageIcon_->setPixmap(MaterialIcons::pixmap(icon, 64, iconColor, devicePixelRatioF()));
    message_->setText(text);
    bodies_->setCurrentIndex(kAnalyticsMessageBody);
}

QVBoxLayout* AnalyticsPage::resetContent()
{
    // Pointers to widgets from the previous filling must not be used after this, as their deletion
    // is already scheduled.
    AnalyticsLook::clear(column_);
    bodies_->setCurrentIndex(kAnalyticsContentBody);
    return column_;
}

void AnalyticsPage::showContent()
{
    // Works on the widgets present now, so it has to come after the column is filled; anything
    // added later is not aligned until the direction changes.
    LeadingAlignment::apply(contentHost_);
    bodies_->setCurrentIndex(kAnalyticsContentBody);
}

AnalyticsPage::Body AnalyticsPage::body() const
{
    switch (bodies_->currentIndex()) {
        case kAnalyticsLoadingBody:
            return Body::loading;
        case kAnalyticsMessageBody:
            return Body::message;
        default:
            return Body::content;
    }
}

// The label keeps its last text behind the other bodies, so the body is checked first and an old
// message is not reported.
QString AnalyticsPage::message() const { return body() == Body::message ? message_->text() : QString(); }

QWidget* AnalyticsPage::content() const { return contentHost_; }
