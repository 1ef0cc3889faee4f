/*
 * Guides the cashier through programming one ring per person on the pad. RingSetup does the work
 * and keeps each person's outcome; the dialog adds one row per person, and a row's button starts
 * that person's ring. Changes come in two ways, from RingSetup::changed and from the pad's
 * statusChanged, and both end in refresh, which redraws everything from setup_ and status_.
 * Persons are numbered from 1, while the rows and issuances are indexed from 0.
 */
#include "ui/clock_ring/clock_time_setup_wizard.h"

#include "core/clock_ring/card_device_service.h"
#include "core/clock_ring/clock_pad_lamp.h"
#include "core/l10n/app_localizations.h"
#include "ui/clock_ring/clock_lamp_view.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QColor kRingAccent(0xFF1976D2);
const QColor kRingDoneGreen(0xFF43A047);
const QColor kRingError(0xFFE53935);

// Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
bool darkWindow(const QWidget* widget) { return widget->palette().color(QPalette::Window).lightness() < 128; }

}  // namespace

// setup_ is a child of the dialog and is destroyed with it, while pad is only referenced and must
// outlive it. The session line below already asks setup_ for its time, so setup_ has to exist
// before any widget is built.
ClockTimeSetupWizard::ClockTimeSetupWizard(CardDeviceService& pad, int totalMinutes, const QString& productName,
                                           int persons, int warningMinutes, RingSetup::Wait wait, QWidget* parent)
    : QDialog(parent),
      pad_(pad),
      setup_(new RingSetup(pad, totalMinutes, persons, warningMinutes, std::move(wait), this)),
      status_(pad.status())
{
    setObjectName(QStringLiteral("clockTimeSetupWizard"));
    setModal(true);
    setWindowTitle(AppLocalizations::in(this).clockSetUpRings());

    QLabel* icon = MaterialIcons::label(this, QStringLiteral("watch"), 26, kRingAccent);
    QLabel* title = SettingsWidgets::heading(this, AppLocalizations::in(this).clockSetUpRings(), 20);
    lamp_ = new ClockLampView(12, false, this);
    session_ = PlainLabel::make(RingSetup::sessionLine(totalMinutes, setup_->time(), productName), this, {}, true);
    session_->setObjectName(QStringLiteral("ringSessionLine"));
    session_->setProperty("role", QStringLiteral("secondary"));
    buildBanner();
    QWidget* list = buildPersons(persons);
    count_ = PlainLabel::make(QString(), this);
    count_->setObjectName(QStringLiteral("ringDoneCount"));
    count_->setProperty("role", QStringLiteral("secondary"));
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("ringCloseButton"));
    // The outcomes are copied before accept, which leads into done and closes setup_. Escape and
    // the window's own close button go through reject and skip this copy.
    connect(close_, &QPushButton::clicked, this, [this] {
        result_ = setup_->issuances();
        accept();
    });

    using namespace LayoutBuilder;
    Column{
        Row{icon, Stretched{title, 1}, lamp_}.spacing(10),
        session_,
        banner_,
        Stretched{list, 1},
        Row{Stretched{count_, 1}, close_},
    }
        .margins(24, 20, 24, 16)
        .spacing(12)
        .attachTo(this);
    setMinimumWidth(500);

    // The signals are connected before monitoring starts, so no status it reports is missed. The
    // refresh that follows fills the rows at once from the status read at construction, without
    // waiting for a signal.
    connect(setup_, &RingSetup::changed, this, &ClockTimeSetupWizard::refresh);
    connect(&pad_, &CardDeviceService::statusChanged, this, &ClockTimeSetupWizard::statusArrived);
    pad_.startMonitoring();
    refresh();
    LeadingAlignment::apply(this);
}

void ClockTimeSetupWizard::buildBanner()
{
    banner_ = new QFrame(this);
    banner_->setObjectName(QStringLiteral("ringPadBanner"));
    // The frame rule names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border and background around the icon and the text too.
    banner_->setStyleSheet(
        QStringLiteral("QFrame#ringPadBanner { background: rgba(251, 140, 0, 0.16);"
                       " border: 1px solid #FB8C00; border-radius: 8px; }"
                       "QFrame#ringPadBanner QLabel { color: palette(text); }"));
    QLabel* icon = MaterialIcons::label(banner_, QStringLiteral("usb_off"), 20, QColor(0xFFFB8C00));
    bannerText_ = PlainLabel::make(QString(), banner_, {}, true);
    bannerText_->setObjectName(QStringLiteral("ringPadBannerText"));
    LayoutBuilder::Row{icon, LayoutBuilder::Stretched{bannerText_, 1}}.margins(12, 8, 12, 8).attachTo(banner_);
}

// Sizes rows_ once before the loop, so the reference given to personRow stays valid while that row
// is filled. The count must equal setup_->persons(), since refresh walks the rows by that number.
QWidget* ClockTimeSetupWizard::buildPersons(int persons)
{
    auto* list = new QWidget;
    auto* listColumn = LayoutBuilder::Column{}.noMargins().spacing(0).attachTo(list);
    rows_.resize(static_cast<std::size_t>(persons));
    for (int person = 1; person <= persons; ++person) {
        if (person > 1) {
            auto* divider = new QFrame(list);
            divider->setProperty("surface", QStringLiteral("divider"));
            listColumn->addWidget(divider);
        }
        listColumn->addWidget(personRow(person, rows_[static_cast<std::size_t>(person - 1)]));
    }
    // Takes up the spare height, so that a few rows stay together at the top instead of spreading
    // out.
    listColumn->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ringPersons"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list was created without a parent; from here the scroll area owns it.
    scroll->setWidget(list);
    // The rows lie on the dialog itself.
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which switches the list's background filling on.
    list->setAutoFillBackground(false);
    // Room for up to four rows of 60: two persons give 120, four or more give 240, and the rest is
    // reached by scrolling.
    scroll->setMinimumHeight(std::min(persons, 4) * 60);
    return scroll;
}

// Creates the widgets of one row and leaves their pointers in row for refresh, which fills in the
// texts and colours.
QWidget* ClockTimeSetupWizard::personRow(int person, PersonRow& row)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ringPerson%1").arg(person));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(4, 8, 4, 8);
    line->setSpacing(12);
    row.badge = new QLabel(box);
    row.badge->setObjectName(QStringLiteral("ringBadge"));
    row.badge->setFixedSize(32, 32);
    row.badge->setAlignment(Qt::AlignCenter);
    line->addWidget(row.badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    row.text = PlainLabel::make(QString(), box);
    row.text->setObjectName(QStringLiteral("ringPersonText"));
    row.error = PlainLabel::make(QString(), box, {}, true);
    row.error->setObjectName(QStringLiteral("ringPersonError"));
    row.error->setStyleSheet(QStringLiteral("color: %1;").arg(kRingError.name()));
    row.error->hide();
    texts->addWidget(row.text);
    texts->addWidget(row.error);
    line->addLayout(texts, 1);

    // The order of the pages matters: the button is page 0 and the spinner page 1, and both
    // refresh and personSpinning rely on these numbers. The fixed width keeps the column steady
    // when the pages or captions change.
    row.control = new QStackedWidget(box);
    row.button = new QPushButton(box);
    row.button->setObjectName(QStringLiteral("ringSetupButton"));
    row.control->addWidget(row.button);
    auto* spinnerBox = new QWidget(box);
    auto* spinnerLine = new QHBoxLayout(spinnerBox);
    spinnerLine->setContentsMargins(0, 0, 0, 0);
    spinnerLine->addStretch(1);
    spinnerLine->addWidget(new BusyRing(kRingAccent, 24, spinnerBox));
    spinnerLine->addStretch(1);
    row.control->addWidget(spinnerBox);
    row.control->setFixedWidth(120);
    line->addWidget(row.control, 0, Qt::AlignVCenter);
    // The button keeps the person's number, counted from 1 as setUp expects, and not a reference
    // to the row.
    connect(row.button, &QPushButton::clicked, this, [this, person] { setup_->setUp(person); });
    return box;
}

QPushButton* ClockTimeSetupWizard::personButton(int person) const { return rows_.at(person - 1).button; }
QLabel* ClockTimeSetupWizard::personText(int person) const { return rows_.at(person - 1).text; }
QLabel* ClockTimeSetupWizard::personError(int person) const { return rows_.at(person - 1).error; }
bool ClockTimeSetupWizard::personSpinning(int person) const
{
    return rows_.at(person - 1).control->currentIndex() == 1;
}

// Returns when the dialog has closed. The exit code of exec is not used; what counts is the result
// the close button stored.
std::optional<std::vector<RingIssuance>> ClockTimeSetupWizard::show(QWidget* parent, CardDeviceService& pad,
                                                                    int totalMinutes, const QString& productName,
                                                                    int persons, int warningMinutes,
                                                                    RingSetup::Wait wait)
{
    ClockTimeSetupWizard wizard(pad, totalMinutes, productName, persons, warningMinutes, std::move(wait), parent);
    wizard.exec();
    return wizard.result();
}

// Accept and reject both pass through here, so the clean-up runs whichever way the dialog is
// closed. The pad lives on, and its later status signals must not refresh a closed dialog.
void ClockTimeSetupWizard::done(int result)
{
    // What is still running on the pad ends there and changes nothing here.
    setup_->close();
    disconnect(&pad_, &CardDeviceService::statusChanged, this, &ClockTimeSetupWizard::statusArrived);
    QDialog::done(result);
}

// The status is kept because RingSetup::changed also triggers refresh and brings no status with
// it.
void ClockTimeSetupWizard::statusArrived(const ClockDeviceStatus& status)
{
    status_ = status;
    refresh();
}

// Rewrites every row in both directions, since a person can move between the states; nothing
// depends on what was shown before.
void ClockTimeSetupWizard::refresh()
{
    lamp_->setColour(ClockPadLamp::ofSetup(status_));
    const auto bannerText = ClockPadLamp::setupBanner(status_);
    banner_->setVisible(bannerText.has_value());
    bannerText_->setText(bannerText.value_or(QString()));

    const bool dark = darkWindow(this);
    const QColor doneText = dark ? QColor(0xFF81C784) : QColor(0xFF2E7D32);
    // The pad takes one exchange at a time: no button while one runs.
    const bool canStart = status_.connected && !setup_->anyInFlight();
    for (int person = 1; person <= setup_->persons(); ++person) {
        PersonRow& row = rows_[static_cast<std::size_t>(person - 1)];
        // Person 3 is read from issuance 2, the same shift as for the rows.
        const bool done = setup_->issuances()[static_cast<std::size_t>(person - 1)].status == RingIssuanceStatus::done;
        if (done) {
            // The radius of 16 is half of the badge's fixed 32, which makes it a circle.
            row.badge->setText(QStringLiteral("✓"));
            row.badge->setStyleSheet(
                QStringLiteral("background: %1; color: white; border-radius: 16px; font-weight: bold;")
                    .arg(kRingDoneGreen.name()));
            row.text->setText(AppLocalizations::in(this).clockPersonDone(person));
            row.text->setStyleSheet(QStringLiteral("color: %1;").arg(doneText.name()));
        } else {
            row.badge->setText(QString::number(person));
            row.badge->setStyleSheet(
                QStringLiteral("background: %1; color: palette(text); border-radius: 16px; font-weight: bold;")
                    .arg(dark ? QStringLiteral("rgba(255,255,255,0.12)") : QStringLiteral("rgba(0,0,0,0.08)")));
            row.text->setText(AppLocalizations::in(this).clockPerson(person));
            // Clears the green left over from an earlier done state, so the text returns to the
            // normal colour.
            row.text->setStyleSheet(QString());
        }
        // The error is shown independently of the done mark, so a row can carry both.
        const auto error = setup_->errorOf(person);
        row.error->setText(error.value_or(QString()));
        row.error->setVisible(error.has_value());
        // The spinner replaces the button only for the person in work; the other rows keep their
        // buttons, disabled through canStart.
        row.control->setCurrentIndex(setup_->inFlight(person) ? 1 : 0);
        row.button->setText(done ? AppLocalizations::in(this).clockRedo() : AppLocalizations::in(this).clockSetup());
        // The icon is drawn in a given colour, so the grey for a disabled button has to be chosen
        // here.
        row.button->setIcon(MaterialIcons::icon(done ? QStringLiteral("refresh") : QStringLiteral("upload"), 18,
                                                canStart ? QColor(Qt::white) : QColor(0xFF9E9E9E)));
        row.button->setEnabled(canStart);
    }
    count_->setText(AppLocalizations::in(this).clockDoneCount(setup_->doneCount(), setup_->persons()));
    // Only the caption depends on progress. The button stays enabled, so the cashier can close
    // with rings still open, and the result then holds those persons with the status they have
    // reached.
    close_->setText(setup_->allDone() ? AppLocalizations::in(this).deviceTokenDone()
                                      : AppLocalizations::in(this).buttonClose());
}
