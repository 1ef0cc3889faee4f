/*
 * Reads the business details and the logo in the background each time the panel is shown, and lays
 * them out on one card. reload() fills a Shown value in the worker, and the callback stores it in
 * shown_ and calls showCompany(), the one place that writes it to the labels. A language change
 * calls showCompany() alone, with no new read. The running reads are kept in reads_ so that the
 * destructor can wait for them.
 */
#include "ui/dashboard/company_info_panel.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "ui/dashboard/chart_look.h"
#include "ui/inventory/inventory_report_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kCompanyLogoHeight = 80;

const QString& companyDefaultName()
{
    static const QString name = QStringLiteral("Vaxel POS");
    return name;
}

}  // namespace

CompanyInfoPanel::CompanyInfoPanel(PosDashboardServices services, QWidget* parent)
    : QWidget(parent),
      services_(services)
{
    setObjectName(QStringLiteral("companyInfoPanel"));
    // Gives the first showCompany() a name to show before any read has ended.
    shown_.name = companyDefaultName();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* card = InventoryReportLook::card(this, QStringLiteral("companyInfoCard"));
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    logo_ = new QLabel(card);
    logo_->setObjectName(QStringLiteral("companyLogo"));
    logo_->setAlignment(Qt::AlignCenter);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    name_ = InventoryReportLook::label(card, QStringLiteral("companyName"), 17, true);
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    // Room for two lines of the name; a longer one is cut off rather than pushing the card's
    // height up.
    name_->setMaximumHeight(2 * name_->fontMetrics().lineSpacing() + 4);
    column->addWidget(name_);
    currency_ = InventoryReportLook::label(card, QStringLiteral("companyCurrency"), 13, true);
    // The chip's background is the same blue at 14 percent, which HexArgb writes into the sheet
    // with its alpha; the plain name() would lose it.
    QColor tint = ChartLook::kBlue;
    tint.setAlphaF(0.14);
    currency_->setStyleSheet(
        QStringLiteral("QLabel#companyCurrency { color: %1; background: %2; border-radius: 12px;"
                       " padding: 4px 14px; }")
            .arg(InventoryReportLook::readable(ChartLook::kBlue).name(), tint.name(QColor::HexArgb)));
    column->addWidget(currency_, 0, Qt::AlignHCenter);
    divider_ = new QFrame(card);
    divider_->setProperty("surface", QStringLiteral("divider"));
    column->addWidget(divider_);
    addressRow_ = new QWidget(card);
    auto* row = new QHBoxLayout(addressRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(MaterialIcons::label(addressRow_, QStringLiteral("location_on"), 18, InventoryReportLook::kGrey), 0,
                   Qt::AlignTop);
    address_ = InventoryReportLook::label(addressRow_, QStringLiteral("companyAddress"), 12);
    address_->setProperty("role", QStringLiteral("secondary"));
    address_->setWordWrap(true);
    address_->setMaximumHeight(3 * address_->fontMetrics().lineSpacing() + 4);
    row->addWidget(address_, 1);
    column->addWidget(addressRow_);
    column->addStretch(1);
    showCompany();
}

CompanyInfoPanel::~CompanyInfoPanel()
{
    // No read may outlive the panel, so closing it can block for as long as a running read takes.
    for (QFuture<void>& read : reads_) read.waitForFinished();
}

void CompanyInfoPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

void CompanyInfoPanel::reload()
{
    // Drops the reads that have ended, so the list does not grow with each show; those still
    // running stay for the destructor.
    std::erase_if(reads_, [](const QFuture<void>& r) { return r.isFinished(); });
    reads_.push_back(AsyncRun::run(
        this,
        [&settings = services_.settings] {
            const SettingsService::AllSettings all = settings.getAllSettings();
            Shown shown;
            // A name of blanks only counts as none, but a real name is shown as it was typed,
            // untrimmed.
            shown.name = all.businessName.trimmed().isEmpty() ? companyDefaultName() : all.businessName;
            shown.currency = all.country.currencySymbol;
            shown.address = all.businessAddress.trimmed();
            // A path that is unset, empty or points to a file no longer there leaves the logo
            // null, which showCompany() turns into the business icon.
            if (all.companyLogo && !all.companyLogo->isEmpty() && QFileInfo::exists(*all.companyLogo)) {
                QImageReader reader(*all.companyLogo);
                // Applies the orientation stored in a photo before scaling, so that 80 is the
                // height of the upright picture: 400 by 200 becomes 160 by 80.
                reader.setAutoTransform(true);
                // A QImage, because pixmaps belong to the UI thread; showCompany() converts it
                // there. An unreadable file gives a null image and so the icon as well.
                shown.logo = reader.read();
                if (!shown.logo.isNull())
                    shown.logo = shown.logo.scaledToHeight(kCompanyLogoHeight, Qt::SmoothTransformation);
            }
            return shown;
        },
        [this](Shown shown) {
            shown_ = std::move(shown);
            showCompany();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            // shown_ stays as it was, so details from an earlier read remain on screen. loaded()
            // is emitted here too, so whoever waits for it is not left waiting after a failure.
            Log::warn(QStringLiteral("Error loading company details: ") + message);
            Q_EMIT loaded();
        }));
}

void CompanyInfoPanel::showCompany()
{
    if (shown_.logo.isNull()) {
        logo_->setPixmap(MaterialIcons::pixmap(QStringLiteral("business"), 60, ChartLook::kBlue, devicePixelRatioF()));
    } else {
        logo_->setPixmap(QPixmap::fromImage(shown_.logo));
    }
    name_->setText(shown_.name);
    const QString symbol = shown_.currency.isEmpty() ? AppLocalizations::in(this).currencyEGP() : shown_.currency;
    currency_->setText(BidiText::ownDirectionIn(this, symbol));
    // The divider and the address row appear and vanish together, so no line is left above an
    // empty space.
    divider_->setVisible(!shown_.address.isEmpty());
    addressRow_->setVisible(!shown_.address.isEmpty());
    address_->setText(shown_.address);
}

void CompanyInfoPanel::changeEvent(QEvent* event)
{
    // The fallback for a missing currency symbol is a translated text, so it has to be written
    // again.
    if (event->type() == QEvent::LanguageChange) showCompany();
    QWidget::changeEvent(event);
}
