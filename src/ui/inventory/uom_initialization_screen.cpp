#include "ui/inventory/uom_initialization_screen.h"

#include "core/common/async_run.h"
#include "core/inventory/uom_initialization.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kSetUpGreen(0xFF388E3C);
const QColor kSetUpRed(0xFFD32F2F);

}  // namespace

UomInitializationScreen::UomInitializationScreen(SimpleDatabaseService& store, QWidget* parent)
    : QWidget(parent),
      store_(store)
{
    build();
    checkStatus();
}

UomInitializationScreen::~UomInitializationScreen() { work_.waitForFinished(); }

void UomInitializationScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("uomInitializationScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setProperty("box", true);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(AppLocalizations::in(this).multiUomInitialization(), bar);
    title->setProperty("role", QStringLiteral("title"));
    barRow->addWidget(title);
    barRow->addStretch(1);
    column->addWidget(bar);

    auto* centre = new QVBoxLayout;
    centre->setContentsMargins(24, 24, 24, 24);
    centre->setSpacing(12);
    centre->addStretch(1);
    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignCenter);
    centre->addWidget(icon_);
    auto* heading = new QLabel(AppLocalizations::in(this).multiUomSystem(), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setProperty("role", QStringLiteral("title"));
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    heading->setFont(big);
    centre->addWidget(heading);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("setUpStatus"));
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    // The status may carry an error's text.
    statusLabel_->setTextFormat(Qt::PlainText);
    centre->addWidget(statusLabel_);

    spinner_ = new BusyRing(CatalogLook::kBlue, 32, this);
    centre->addWidget(spinner_, 0, Qt::AlignCenter);
    ready_ = new QLabel(AppLocalizations::in(this).systemReadyToUse(), this);
    ready_->setAlignment(Qt::AlignCenter);
    ready_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(CatalogLook::css(kSetUpGreen)));
    centre->addWidget(ready_);
    goBack_ = new QPushButton(MaterialIcons::icon(QStringLiteral("arrow_back"), 18, Qt::white),
                              AppLocalizations::in(this).goBack(), this);
    goBack_->setObjectName(QStringLiteral("goBackButton"));
    centre->addWidget(goBack_, 0, Qt::AlignCenter);
    initialize_ = new QPushButton(MaterialIcons::icon(QStringLiteral("play_arrow"), 18, Qt::white),
                                  QStringLiteral("Initialize Now"), this);
    initialize_->setObjectName(QStringLiteral("initializeButton"));
    centre->addWidget(initialize_, 0, Qt::AlignCenter);
    checkAgain_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), 18, Qt::white),
                                  QStringLiteral("Check Again"), this);
    checkAgain_->setObjectName(QStringLiteral("checkAgainButton"));
    centre->addWidget(checkAgain_, 0, Qt::AlignCenter);
    connect(goBack_, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    connect(initialize_, &QPushButton::clicked, this, &UomInitializationScreen::initialize);
    connect(checkAgain_, &QPushButton::clicked, this, &UomInitializationScreen::checkStatus);

    auto* info = new QFrame(this);
    info->setProperty("card", true);
    info->setMaximumWidth(460);
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(16, 12, 16, 12);
    infoColumn->setSpacing(4);
    auto* infoHeading = new QLabel(AppLocalizations::in(this).whatThisDoes(), info);
    infoHeading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    infoColumn->addWidget(infoHeading);
    for (const QString& line :
         {AppLocalizations::in(this).uomInitCreatesCategories(), AppLocalizations::in(this).uomInitAssignsCategories(),
          AppLocalizations::in(this).uomInitEnablesConversion()}) {
        auto* label = new QLabel(line, info);
        label->setProperty("role", QStringLiteral("secondary"));
        infoColumn->addWidget(label);
    }
    centre->addSpacing(12);
    centre->addWidget(info, 0, Qt::AlignCenter);
    centre->addStretch(1);
    column->addLayout(centre, 1);
    // The English texts keep their own order in an Arabic window.
    setLayoutDirection(Qt::LeftToRight);
    showState();
}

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
    work_ = AsyncRun::run(
        this, [&store = store_] { return UomInitialization(store).categoryCount(); },
        [this](int count) {
            checkFailed_ = false;
            initialized_ = count > 0;
            settle(initialized_ ? AppLocalizations::in(this).uomInitializedCategories(count)
                                : AppLocalizations::in(this).uomNotInitialized());
        },
        [this](const QString& error) {
            // Not knowing what the table holds, the screen offers the check again.
            checkFailed_ = !initialized_;
            settle(QStringLiteral("❌ Error: ") + error);
        });
}

void UomInitializationScreen::initialize()
{
    if (loading_ || initialized_ || checkFailed_) return;
    loading_ = true;
    showState();
    work_ = AsyncRun::run(
        this, [&store = store_] { return UomInitialization(store).initialize(); },
        [this](const UomInitialization::Outcome&) {
            initialized_ = true;
            settle(QStringLiteral("✅ Initialized successfully!"));
            SnackBar::showColored(this, QStringLiteral("✅ UOM Categories initialized! You can now use UOM dialog."),
                                  kSetUpGreen, 3000);
        },
        [this](const QString& error) {
            settle(QStringLiteral("❌ Error: ") + error);
            SnackBar::showColored(this, AppLocalizations::in(this).errorMessage(error), kSetUpRed);
        });
}
