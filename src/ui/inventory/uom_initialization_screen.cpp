/*
 * Shows one status panel driven by three flags, initialized_, loading_ and checkFailed_, which
 * showState turns into an icon, a text and at most one button. The constructor builds the widgets
 * and starts the first check. A check or set-up raises loading_, runs its query through AsyncRun
 * and ends in settle, which stores the text, clears loading_, redraws and emits settled. Both
 * return at once while loading_ is set, so only one runs at a time and work_ holds the one the
 * destructor has to wait for.
 */
#include "ui/inventory/uom_initialization_screen.h"

#include "core/common/async_run.h"
#include "core/inventory/uom_initialization.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace LayoutBuilder;

const QColor kSetUpGreen(0xFF388E3C);
const QColor kSetUpRed(0xFFD32F2F);

}  // namespace

UomInitializationScreen::UomInitializationScreen(SimpleDatabaseService& store, QWidget* parent)
    : QWidget(parent),
      store_(store)
{
    // The widgets must exist first, because checkStatus redraws them through showState before its
    // query starts.
    build();
    checkStatus();
}

UomInitializationScreen::~UomInitializationScreen() { work_.waitForFinished(); }

void UomInitializationScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("uomInitializationScreen"));
    auto* bar = new QFrame(this);
    bar->setProperty("box", true);
    auto* title = new QLabel(AppLocalizations::in(this).multiUomInitialization(), bar);
    title->setProperty("role", QStringLiteral("title"));
    Row{title, Stretch{}}.margins(16, 12, 16, 12).attachTo(bar);

    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignCenter);
    auto* heading = new QLabel(AppLocalizations::in(this).multiUomSystem(), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setProperty("role", QStringLiteral("title"));
    QFont big = heading->font();
    // The size is scaled from the label's own font, so 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    heading->setFont(big);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("setUpStatus"));
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    // The status may carry an error's text.
    statusLabel_->setTextFormat(Qt::PlainText);
    spinner_ = new BusyRing(CatalogLook::kBlue, 32, this);
    ready_ = new QLabel(AppLocalizations::in(this).systemReadyToUse(), this);
    ready_->setAlignment(Qt::AlignCenter);
    ready_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(CatalogLook::css(kSetUpGreen)));
    // Must come before the layout below, which places the three buttons it creates.
    buildButtons();
    Column{
        bar,
        Stretched{Column{
                      Stretch{},
                      icon_,
                      heading,
                      statusLabel_,
                      Aligned{spinner_, Qt::AlignCenter},
                      ready_,
                      Aligned{goBack_, Qt::AlignCenter},
                      Aligned{initialize_, Qt::AlignCenter},
                      Aligned{checkAgain_, Qt::AlignCenter},
                      Space{12},
                      Aligned{buildInfo(), Qt::AlignCenter},
                      Stretch{},
                  }
                      .margins(24, 24, 24, 24)
                      .spacing(12),
                  1},
    }
        .noMargins()
        .spacing(0)
        .attachTo(this);
    // Gives every state widget its first visibility from the default flags; without it the ready
    // label and all three buttons would start out shown together.
    showState();
}

// The layout direction is read once, here, so the arrow keeps the side it had when the screen was
// built.
void UomInitializationScreen::buildButtons()
{
    // The back arrow points to the reading start: to the right in Arabic.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    goBack_ = new QPushButton(
        MaterialIcons::icon(rightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 18,
                            Qt::white),
        AppLocalizations::in(this).goBack(), this);
    goBack_->setObjectName(QStringLiteral("goBackButton"));
    initialize_ = new QPushButton(MaterialIcons::icon(QStringLiteral("play_arrow"), 18, Qt::white),
                                  AppLocalizations::in(this).initializeNow(), this);
    initialize_->setObjectName(QStringLiteral("initializeButton"));
    checkAgain_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), 18, Qt::white),
                                  AppLocalizations::in(this).checkAgain(), this);
    checkAgain_->setObjectName(QStringLiteral("checkAgainButton"));
    connect(goBack_, &QPushButton::clicked, this, [this] {
        // Without a navigator around this screen the click does nothing.
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    connect(initialize_, &QPushButton::clicked, this, &UomInitializationScreen::initialize);
    connect(checkAgain_, &QPushButton::clicked, this, &UomInitializationScreen::checkStatus);
}

QWidget* UomInitializationScreen::buildInfo()
{
    auto* info = new QFrame(this);
    info->setProperty("card", true);
    info->setMaximumWidth(460);
    QBoxLayout* lines = Column{}.margins(16, 12, 16, 12).spacing(4).attachTo(info);
    auto* infoHeading = new QLabel(AppLocalizations::in(this).whatThisDoes(), info);
    infoHeading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    lines->addWidget(infoHeading);
    for (const QString& line :
         {AppLocalizations::in(this).uomInitCreatesCategories(), AppLocalizations::in(this).uomInitAssignsCategories(),
          AppLocalizations::in(this).uomInitEnablesConversion()}) {
        auto* label = new QLabel(line, info);
        label->setProperty("role", QStringLiteral("secondary"));
        lines->addWidget(label);
    }
    return info;
}

// While loading, only the ring shows and no button can be pressed. Afterwards exactly one button
// shows: go back when initialized, check again when the check failed, otherwise initialize. The
// icon and the text colour follow initialized_ alone, even when the text is an error.
void UomInitializationScreen::showState()
{
    icon_->setPixmap(initialized_ ? MaterialIcons::pixmap(QStringLiteral("check_circle"), 80, kSetUpGreen)
                                  : MaterialIcons::pixmap(QStringLiteral("warning"), 80, CatalogLook::kOrange));
    statusLabel_->setText(status_);
    statusLabel_->setStyleSheet(
        QStringLiteral("color: %1;").arg(CatalogLook::css(initialized_ ? kSetUpGreen : CatalogLook::kGrey)));
    spinner_->setVisible(loading_);
    ready_->setVisible(!loading_ && initialized_);
    goBack_->setVisible(!loading_ && initialized_);
    initialize_->setVisible(!loading_ && !initialized_ && !checkFailed_);
    checkAgain_->setVisible(!loading_ && !initialized_ && checkFailed_);
}

// The callers set initialized_ and checkFailed_ before this call, because showState reads them.
// The signal comes last, so a listener already sees loading() as false and the new status.
void UomInitializationScreen::settle(const QString& status)
{
    status_ = status;
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void UomInitializationScreen::checkStatus()
{
    if (loading_) return;
    loading_ = true;
    showState();
    // The query captures the store and not the screen, so it touches no widget. The two callbacks
    // change widgets and so belong on the UI thread.
    work_ = AsyncRun::run(
        this, [&store = store_] { return UomInitialization(store).categoryCount(); },
        [this](int count) {
            // A check that succeeds clears an earlier failure. A count of 0 leads to the set-up
            // button, while a count of 5 gives the ready state with 5 in its text.
            checkFailed_ = false;
            initialized_ = count > 0;
            settle(initialized_ ? AppLocalizations::in(this).uomInitializedCategories(count)
                                : AppLocalizations::in(this).uomNotInitialized());
        },
        [this](const QString& error) {
            // Not knowing what the table holds, the screen offers the check again.
            checkFailed_ = !initialized_;
            // If an earlier check or set-up had succeeded, initialized_ is still true and
            // checkFailed_ is false: the ready state stays, with the error as its text.
            settle(QStringLiteral("❌ ") + AppLocalizations::in(this).errorMessage(error));
        });
}

// Besides a running job, this refuses when categories are known to exist and when the last check
// failed, so a direct call obeys the same rule as the button's visibility.
void UomInitializationScreen::initialize()
{
    if (loading_ || initialized_ || checkFailed_) return;
    loading_ = true;
    showState();
    work_ = AsyncRun::run(
        this, [&store = store_] { return UomInitialization(store).initialize(); },
        [this](const UomInitialization::Outcome&) {
            initialized_ = true;
            settle(AppLocalizations::in(this).uomInitializedSuccessfully());
            SnackBar::showColored(this, AppLocalizations::in(this).uomCategoriesInitialized(), kSetUpGreen, 3000);
        },
        [this](const QString& error) {
            // No flag changes here: initialized_ and checkFailed_ were both false on entry, so the
            // set-up button comes back for another try.
            settle(QStringLiteral("❌ ") + AppLocalizations::in(this).errorMessage(error));
            SnackBar::showColored(this, AppLocalizations::in(this).errorMessage(error), kSetUpRed);
        });
}
