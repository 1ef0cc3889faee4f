/*
 * Lays out the launcher as a top bar, a centred block of tiles two to a row, and a footer, over a
 * painted background. The constructor reads the user and the dark flag first, because the parts
 * are made from them, and calls applyLook last, because it touches widgets built before it.
 * Painting, styling and the tiles share dark_, and toggleTheme flips it and refreshes all three. A
 * tile's click leads to openEntry, a timer drives tick, and later shows rebuild the tiles.
 */
#include "ui/shell/app_launcher_screen.h"

#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/settings_service.h"
#include "core/users/user_service.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/navigator.h"
#include "ui/shell/notification_bell_icon.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/sync_warning_indicator.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/clock_texts.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 20;
// This gap and the next are meant between the drawn cards, not between the widgets. A tile carries
// 14 of empty margin on either side, so the layouts get 60 - 28 = 32 between columns and 30 - 28 =
// 2 between rows.
constexpr int kTileGap = 60;
constexpr int kRowGap = 30;
constexpr int kBlockMaxWidth = 1000;
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kIndigo(0x3F, 0x51, 0xB5);
const QColor kGreyCloud(0x9E, 0x9E, 0x9E);
const QColor kGreenCloud(0x43, 0xA0, 0x47);

// "Vaxel POS" in heavy type, its "V" painted with an orange-to-rose gradient.
QPixmap brandPixmap(const QColor& text, const QFont& base, qreal ratio)
{
    QFont font = base;
    font.setPixelSize(24);
    font.setWeight(QFont::Black);
    const QFontMetricsF metrics(font);
    const QString head = QStringLiteral("V");
    const QString tail = QStringLiteral("axel POS");
    const qreal headWidth = metrics.horizontalAdvance(head);
    // The two units to spare keep rounding and antialiased edges from clipping the text.
    const QSizeF size(headWidth + metrics.horizontalAdvance(tail) + 2, metrics.height() + 2);
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The letter is turned into a path so that it can be filled with a gradient; the rest is
    // ordinary text on the same baseline, starting where the letter's advance ends.
    QPainterPath v;
    v.addText(QPointF(0, metrics.ascent()), font, head);
    // Spans the glyph's own bounds, so the full run from orange to rose falls within the letter.
    QLinearGradient gradient(v.boundingRect().topLeft(), v.boundingRect().bottomRight());
    gradient.setColorAt(0, QColor(0xFF, 0x98, 0x00));
    gradient.setColorAt(1, QColor(0xE9, 0x1E, 0x63));
    painter.fillPath(v, gradient);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QPointF(headWidth, metrics.ascent()), tail);
    return pixmap;
}

// Writes a style sheet colour with alpha from 0 to 255, replacing the colour's own alpha: white
// with 128 gives "rgba(255, 255, 255, 128)".
QString rgba(const QColor& color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

}  // namespace

// frame is kept as a copy but settings as a reference, so the settings service must outlive the
// screen.
AppLauncherScreen::AppLauncherScreen(FrameServices frame, SettingsService& settings, QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      settings_(settings)
{
    setObjectName(QStringLiteral("appLauncherScreen"));

    // Who is signed in and the stored look, read once.
    if (const std::optional<User> user = frame_.users.currentUser()) user_ = *user;
    // Must be known before buildTopBar, which asks textColor for the colour of the sync and bell
    // icons.
    dark_ = settings_.getDarkMode();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 18, 28, 14);
    column->setSpacing(0);
    buildTopBar(column);

    tileBlock_ = new QWidget(this);
    tileBlock_->setObjectName(QStringLiteral("tileBlock"));
    tileBlock_->setMaximumWidth(kBlockMaxWidth);
    tileRows_ = new QVBoxLayout(tileBlock_);
    tileRows_->setContentsMargins(0, 0, 0, 0);
    // The tiles keep a margin of their own for growth and shadow.
    tileRows_->setSpacing(std::max(0, kRowGap - 2 * AppIcon::kMargin));
    column->addStretch(1);
    column->addWidget(tileBlock_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    footer_ = new QLabel(AppLocalizations::in(this).poweredByVaxel(), this);
    footer_->setObjectName(QStringLiteral("launcherFooter"));
    footer_->setAlignment(Qt::AlignCenter);
    column->addWidget(footer_);

    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &AppLauncherScreen::tick);
    clock_->start();
    // Fills the clock now; otherwise it would stay blank until the first timeout a second later.
    tick();

    // Needs tileRows_ and dark_, both set above.
    rebuildTiles();
    applyLook();
}

// One pointer for all launchers, handed out by reference so that followCloudStatus can replace it.
// The feed is not owned here and must stay alive for as long as it is set.
CloudStatusFeed*& AppLauncherScreen::cloudStatusFeed()
{
    static CloudStatusFeed* feed = nullptr;
    return feed;
}

// Only stores the pointer. A launcher connects to the feed while building its top bar, so the feed
// has to be set before that launcher is made.
void AppLauncherScreen::followCloudStatus(CloudStatusFeed* feed) { cloudStatusFeed() = feed; }

// No feed, a feed without a status yet, and a status that says offline all look the same: the grey
// crossed-out cloud. The green one needs a status that is present and online.
void AppLauncherScreen::showCloudStatus()
{
    const CloudStatusFeed* feed = cloudStatusFeed();
    const std::optional<PosCloudStatus> status = feed ? feed->current() : std::nullopt;
    const bool online = status && status->online;
    cloud_->setPixmap(MaterialIcons::pixmap(online ? QStringLiteral("cloud_done") : QStringLiteral("cloud_off"), 18,
                                            online ? kGreenCloud : kGreyCloud, devicePixelRatioF()));
}

void AppLauncherScreen::registerAsLauncher(FrameServices frame, SettingsService& settings)
{
    // The builder holds its own copy of frame but a reference to settings, which must therefore
    // live as long as the builder may be called.
    Navigator::setLauncherBuilder([frame, &settings] { return new AppLauncherScreen(frame, settings); });
}

QString AppLauncherScreen::clockTime(const QTime& time, bool arabic) { return ClockTexts::twelveHour(time, arabic); }

QString AppLauncherScreen::clockDate(const QDate& date, bool arabic) { return ClockTexts::shortDate(date, arabic); }

QString AppLauncherScreen::clockText() const { return time_->text() + QLatin1Char('\n') + date_->text(); }

// The three parts stretch 2 : 1 : 2, and the equal outer shares hold the clock in the middle. It
// fills in the members that applyLook, tick and showCloudStatus use, so it must run before them.
void AppLauncherScreen::buildTopBar(QVBoxLayout* column)
{
    auto* bar = new QHBoxLayout;
    bar->setSpacing(0);

    // Start: the brand (two parts of the width).
    brand_ = new QLabel(this);
    brand_->setObjectName(QStringLiteral("launcherBrand"));
    bar->addWidget(brand_, 2, Qt::AlignLeading | Qt::AlignVCenter);

    // Centre: the clock (one part), in the interface's language.
    auto* clock = new QWidget(this);
    auto* clockColumn = new QVBoxLayout(clock);
    clockColumn->setContentsMargins(0, 0, 0, 0);
    clockColumn->setSpacing(0);
    time_ = new QLabel(clock);
    time_->setObjectName(QStringLiteral("clockTime"));
    date_ = new QLabel(clock);
    date_->setObjectName(QStringLiteral("clockDate"));
    for (QLabel* line : {time_, date_}) {
        line->setAlignment(Qt::AlignCenter);
        line->setLayoutDirection(Qt::LeftToRight);
        clockColumn->addWidget(line);
    }
    bar->addWidget(clock, 1);

    // End (two parts): cloud, sync warning, bell, theme switch, user chip.
    auto* end = new QWidget(this);
    auto* endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->setSpacing(10);
    endRow->addStretch(1);
    cloud_ = new QLabel(end);
    cloud_->setObjectName(QStringLiteral("cloudStatus"));
    // Without an enrolment there is no cloud to show; an enrolled till shows
    // the cloud offline until the sync round publishes its status.
    if (MachineCredentials::isEnrolled()) {
        // Shows what the feed already holds, since the signal reports only later changes.
        showCloudStatus();
        // The queued connection runs showCloudStatus from this widget's event loop even if the
        // signal comes from another thread, where touching a label is not allowed.
        if (CloudStatusFeed* feed = cloudStatusFeed())
            connect(feed, &CloudStatusFeed::changed, this, &AppLauncherScreen::showCloudStatus, Qt::QueuedConnection);
    } else {
        // A hidden widget takes no room in the row, so no gap is left.
        cloud_->setVisible(false);
    }
    endRow->addWidget(cloud_);
    // The colours given to this indicator and the bell are starting values; applyLook sets them
    // again at each change of theme.
    sync_ = new SyncWarningIndicator(textColor(), kIconSize, end);
    endRow->addWidget(sync_);
    bell_ = new NotificationBellIcon(frame_.notifications, frame_.versions, textColor(), end);
    endRow->addWidget(bell_);
    themeButton_ = new QToolButton(end);
    themeButton_->setObjectName(QStringLiteral("themeSwitch"));
    themeButton_->setAutoRaise(true);
    themeButton_->setCursor(Qt::PointingHandCursor);
    themeButton_->setIconSize(QSize(kIconSize, kIconSize));
    connect(themeButton_, &QToolButton::clicked, this, &AppLauncherScreen::toggleTheme);
    endRow->addWidget(themeButton_);
    // With nobody signed in there is no chip, and buildUserChip must not be called because it
    // reads user_ unchecked.
    if (user_) {
        userChip_ = buildUserChip();
        userChip_->setParent(end);
        endRow->addWidget(userChip_);
    }
    bar->addWidget(end, 2);
    column->addLayout(bar);
}

QWidget* AppLauncherScreen::buildUserChip()
{
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("userChip"));
    chip->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(4, 4, 12, 4);
    row->setSpacing(8);
    // The name "sara" gives "S"; an empty name leaves the disc blank.
    auto* initial = new QLabel(user_->name.isEmpty() ? QString() : user_->name.left(1).toUpper(), chip);
    initial->setObjectName(QStringLiteral("userInitial"));
    // Plain text here and for the name, so that markup characters in a user's name are shown
    // literally.
    initial->setTextFormat(Qt::PlainText);
    initial->setAlignment(Qt::AlignCenter);
    // Half of this side is the 12px radius in applyLook's style sheet, which makes the square a
    // circle; change the two together.
    initial->setFixedSize(24, 24);
    auto* name = new QLabel(user_->name, chip);
    name->setObjectName(QStringLiteral("userName"));
    name->setTextFormat(Qt::PlainText);
    row->addWidget(initial);
    row->addWidget(name);
    return chip;
}

QList<AppIcon*> AppLauncherScreen::tiles() const
{
    QList<AppIcon*> all;
    for (const auto& row : rows()) all += row;
    return all;
}

// Reads the tiles back from the layouts, so there is no second list to keep in step with
// rebuildTiles. The stretches at both ends of a row have no widget and drop out in the cast.
QList<QList<AppIcon*>> AppLauncherScreen::rows() const
{
    QList<QList<AppIcon*>> out;
    for (int r = 0; r < tileRows_->count(); ++r) {
        auto* row = qobject_cast<QHBoxLayout*>(tileRows_->itemAt(r)->layout());
        if (!row) continue;
        QList<AppIcon*> tiles;
        for (int i = 0; i < row->count(); ++i) {
            if (auto* tile = qobject_cast<AppIcon*>(row->itemAt(i)->widget())) tiles << tile;
        }
        out << tiles;
    }
    return out;
}

// Empties the block and fills it again from the menu. Tiles take their dark flag and entry at
// construction, so a new theme or changed rights need new tiles.
void AppLauncherScreen::rebuildTiles()
{
    while (QLayoutItem* item = tileRows_->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                if (QWidget* w = cell->widget()) {
                    // Removing an item from a layout does not remove its widget. The old tile is
                    // hidden at once so that it does not show beside the new ones, and deleted
                    // later so that one still handling its own click is not destroyed under it.
                    w->hide();
                    w->deleteLater();
                }
                delete cell;
            }
        }
        // For a row this item is the row layout itself, emptied just above.
        delete item;
    }

    std::vector<MenuItem> kept;
    // Entries are moved out of the list below, so mainMenu has to hand over a fresh one at each
    // call.
    for (MenuItem& entry : MenuConfig::mainMenu()) {
        if (MenuConfig::isOffered(entry, frame_.users)) kept.push_back(std::move(entry));
    }
    // Takes the kept entries in pairs: five of them make rows of 2, 2 and 1. The stretches on both
    // sides centre a row, the lone last tile included.
    for (std::size_t i = 0; i < kept.size(); i += 2) {
        auto* row = new QHBoxLayout;
        row->setSpacing(std::max(0, kTileGap - 2 * AppIcon::kMargin));
        row->addStretch(1);
        for (std::size_t j = i; j < std::min(i + 2, kept.size()); ++j) {
            auto* tile = new AppIcon(kept[j], dark_, tileBlock_);
            connect(tile, &AppIcon::clicked, this, [this, tile] { openEntry(tile->entry()); });
            row->addWidget(tile);
        }
        row->addStretch(1);
        tileRows_->addLayout(row);
    }
}

// Logging out is a menu entry like the others but opens no application, so it is caught by its id
// before the rest go to OdooScaffold.
void AppLauncherScreen::openEntry(const MenuItem& entry)
{
    if (entry.id == QLatin1String("logout")) {
        frame_.users.logout();
        // Comes after the logout, so what is shown next is not chosen with the old session still
        // open. Without a navigator around this widget the logout alone takes place.
        if (Navigator* navigator = Navigator::of(this)) navigator->goHome();
        return;
    }
    OdooScaffold::openApplication(this, entry, frame_);
}

// The flag is flipped first because applyLook and the new tiles read it. The choice is then stored
// for the next start and announced through ThemeNotifier.
void AppLauncherScreen::toggleTheme()
{
    dark_ = !dark_;
    applyLook();
    rebuildTiles();
    settings_.setDarkMode(dark_);
    ThemeNotifier::instance().setMode(dark_ ? ThemeMode::dark : ThemeMode::light);
}

QColor AppLauncherScreen::textColor() const { return dark_ ? QColor(Qt::white) : QColor(0x37, 0x41, 0x4B); }

// Puts dark_ into everything that holds a colour of its own. It can run again at any time after
// construction, but not before the top bar exists.
void AppLauncherScreen::applyLook()
{
    const QColor text = textColor();
    // Date, footer and initial have a colour of their own and name two ids in their selectors, so
    // that they outrank the general label rule at the top. Alpha 128 is about half strength and 77
    // about three tenths.
    setStyleSheet(
        QStringLiteral(
            "#appLauncherScreen QLabel { color: %1; background: transparent; }"
            "QLabel#clockTime { font-size: 14px; font-weight: bold; }"
            "#appLauncherScreen QLabel#clockDate { font-size: 10px; color: %2; }"
            "#appLauncherScreen QLabel#launcherFooter { font-size: 10px; color: %3; }"
            "#userChip { background: %4; border: 1px solid %5; border-radius: 16px; }"
            "#userChip QLabel#userInitial { background: %6; color: white; border-radius: 12px; font-size: 11px;"
            " font-weight: bold; }"
            "#userChip QLabel#userName { font-size: 11px; font-weight: bold; }"
            "#themeSwitch { background: transparent; border: none; padding: 4px; border-radius: 14px; }"
            "#themeSwitch:hover { background: %4; }")
            .arg(text.name(), rgba(text, 128), rgba(text, 77),
                 dark_ ? rgba(QColor(Qt::white), 24) : rgba(QColor(Qt::white), 180),
                 dark_ ? rgba(QColor(Qt::white), 40) : rgba(QColor(Qt::black), 18), kIndigo.name()));
    // The brand is a picture, which the style sheet cannot recolour, so it is drawn again.
    brand_->setPixmap(brandPixmap(text, font(), devicePixelRatioF()));
    sync_->setColor(text);
    bell_->setColor(text);
    // The icon shows the mode a click leads to: a sun while dark, a moon while light.
    themeButton_->setIcon(dark_ ? MaterialIcons::icon(QStringLiteral("light_mode"), kIconSize, kAmber)
                                : MaterialIcons::icon(QStringLiteral("dark_mode"), kIconSize, kIndigo));
    update();
}

void AppLauncherScreen::tick()
{
    // Time and date come from a single reading, so they cannot disagree around midnight.
    const QDateTime now = Clock::now();
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool arabic = texts->locale().language() == QLocale::Arabic;
    time_->setText(clockTime(now.time(), arabic));
    date_->setText(clockDate(now.date(), arabic));
}

void AppLauncherScreen::showEvent(QShowEvent* event)
{
    // The rights behind the tiles are read anew whenever the launcher shows again.
    if (shown_) rebuildTiles();
    // The first show skips the rebuild, since the constructor has just made the tiles.
    shown_ = true;
    QWidget::showEvent(event);
}

void AppLauncherScreen::changeEvent(QEvent* event)
{
    // Only the footer and the clock are reworded here; the tiles get the same event from Qt and
    // handle it in their own changeEvent.
    if (event->type() == QEvent::LanguageChange) {
        footer_->setText(AppLocalizations::in(this).poweredByVaxel());
        if (time_) tick();
    }
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) update();
    QWidget::changeEvent(event);
}

void AppLauncherScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (dark_) {
        // An opaque base for the glows, which are translucent and laid over it.
        painter.fillRect(area, QColor(0x0B, 0x0E, 0x14));
        // Two soft glows.
        const auto glow = [&](QPointF centre, qreal radius, QColor color) {
            QRadialGradient gradient(centre, radius);
            gradient.setColorAt(0, color);
            // Fades to the same hue at alpha 0, so the rim does not darken on the way out. Beyond
            // the radius the gradient repeats its last stop, so filling the whole area adds
            // nothing there.
            color.setAlpha(0);
            gradient.setColorAt(1, color);
            painter.fillRect(area, gradient);
        };
        // Centres and radii follow the window's size: at 1000 by 600 this glow sits at (180, 132)
        // with radius 450 and the next at (850, 510) with radius 400.
        glow(QPointF(area.width() * 0.18, area.height() * 0.22), area.width() * 0.45, QColor(0x7C, 0x4D, 0xFF, 70));
        glow(QPointF(area.width() * 0.85, area.height() * 0.85), area.width() * 0.40, QColor(0xFF, 0x6D, 0x00, 55));
    } else {
        // Runs from corner to corner, with the middle tint halfway along the diagonal at any
        // window size.
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, QColor(0xE8, 0xF1, 0xFD));
        gradient.setColorAt(0.5, QColor(0xF3, 0xEC, 0xFB));
        gradient.setColorAt(1, QColor(0xFD, 0xF0, 0xE6));
        painter.fillRect(area, gradient);
    }
}
