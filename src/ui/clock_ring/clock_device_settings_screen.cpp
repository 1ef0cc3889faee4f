/*
 * Shows and edits the settings of the clock pad: whether it is used, its connection, the minutes
 * of the three phases, and timed selling with its warning minutes. The constructor builds the
 * cards, then reads the stored values on the saves_ queue while a busy page is shown, and loaded()
 * fills the fields. From then on, each change updates a member, redraws through refresh() and is
 * stored through save() on that same queue. Work that depends on a stored value, such as
 * monitoring or writing to the pad, runs in the callback after the save succeeds. Pad status
 * signals also end in refresh(), which decides what is visible and enabled.
 */
#include "ui/clock_ring/clock_device_settings_screen.h"

#include "core/clock_ring/card_device_service.h"
#include "core/clock_ring/clock_pad_lamp.h"
#include "core/clock_ring/ring_time_write.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/settings_service.h"
#include "ui/clock_ring/clock_lamp_view.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using W = SettingsWidgets;

// These colour the phase captions and the minute fields; the red one also serves the warning
// field.
const QColor kPadGreen(0xFF43A047);
const QColor kPadBlue(0xFF1E88E5);
const QColor kPadRed(0xFFE53935);
// The 700 shades of the message bars.
const QColor kPadMessageGreen(0xFF388E3C);
const QColor kPadMessageRed(0xFFD32F2F);

}  // namespace

// Both services are held by reference and must outlive the screen. The status is taken from the
// pad at once, so the lamp is right even if no statusChanged signal follows.
ClockDeviceSettingsScreen::ClockDeviceSettingsScreen(CardDeviceService& pad, SettingsService& settings, QWidget* parent)
    : QWidget(parent),
      pad_(pad),
      settings_(settings),
      status_(pad.status())
{
    setObjectName(QStringLiteral("clockDeviceSettingsScreen"));
    pages_ = new QStackedWidget(this);
    // The order matters: refresh() picks the pages by index, 0 for the busy page and 1 for the
    // settings.
    pages_->addWidget(BusyRing::loadingPage(W::kBlue, 36, pages_));
    pages_->addWidget(buildPage());
    LayoutBuilder::Column{pages_}.noMargins().attachTo(this);

    connect(&pad_, &CardDeviceService::statusChanged, this, [this](const ClockDeviceStatus& status) {
        status_ = status;
        refresh();
    });
    refresh();
    LeadingAlignment::apply(this);

    // The read shares its queue with the writes of save(). The job captures only the settings
    // service and returns plain values, so it touches no widget; filling the page is left to the
    // callbacks.
    AsyncRun::onQueue(
        saves_, this,
        [&settings = settings_] {
            Loaded values;
            values.device = settings.getEnableClockDevice();
            const SettingsService::ClockMinutes minutes = settings.getClockMinutes();
            values.green = minutes.green;
            values.blue = minutes.blue;
            values.red = minutes.red;
            values.timedProduct = settings.getEnableClockTimeProduct();
            values.warning = settings.getClockWarningMinutes();
            return values;
        },
        [this](const Loaded& values) { loaded(values); },
        [this](const QString& message) {
            // Unreadable settings: the page opens on the defaults and says why.
            loaded(Loaded{});
            // Comes after loaded(), so the page is already open when the message appears.
            failed(message);
        });
}

// Returns a frame without a parent; the caller's layout has to take it over. Its layout is a
// QVBoxLayout, and three of the card builders cast layout() to that type, so changing it here
// would break them.
QFrame* ClockDeviceSettingsScreen::card()
{
    auto* frame = new QFrame;
    frame->setProperty("surface", QStringLiteral("panel"));
    frame->setObjectName(QStringLiteral("clockDeviceCard"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    return frame;
}

// The check box is created by the caller without a parent and becomes a child of the row here. It
// has no text of its own, so the title is set as its accessible name for screen readers.
QWidget* ClockDeviceSettingsScreen::switchRow(const QString& icon, const QString& title, const QString& line,
                                              QCheckBox* box)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(W::icon(row, icon, 26, W::kBlue), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(W::heading(row, title, 15));
    texts->addWidget(W::label(row, BidiText::ownDirection(line), "secondary"));
    layout->addLayout(texts, 1);
    box->setParent(row);
    box->setAccessibleName(title);
    layout->addWidget(box, 0, Qt::AlignVCenter);
    return row;
}

QLineEdit* ClockDeviceSettingsScreen::minutesField(const QString& name, const QColor& colour)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    // Accepts digits or nothing: 12 can be typed, -5 and 1.5 cannot. Empty is allowed so that a
    // field can be cleared before a new number is typed, which means whoever reads the text must
    // cope with an empty string.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setAlignment(Qt::AlignCenter);
    QFont font = field->font();
    font.setBold(true);
    field->setFont(font);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; }").arg(colour.name()));
    return field;
}

// The card builders fill the member pointers that refresh() and loaded() use, so this has to
// finish before either runs.
QWidget* ClockDeviceSettingsScreen::buildPage()
{
    auto* body = new QWidget;
    QWidget* device = buildDeviceCard();
    QWidget* connection = buildConnectionCard();
    QWidget* phases = buildPhaseCard();
    QWidget* timed = buildTimedCard();
    using namespace LayoutBuilder;
    Column{device, connection, phases, timed, Stretch{}}.margins(24, 20, 24, 24).spacing(16).attachTo(body);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("clockDeviceScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    return scroll;
}

QWidget* ClockDeviceSettingsScreen::buildDeviceCard()
{
    QFrame* deviceCard = card();
    device_ = new QCheckBox;
    device_->setObjectName(QStringLiteral("enableClockDevice"));
    deviceCard->layout()->addWidget(switchRow(QStringLiteral("schedule"),
                                              AppLocalizations::in(this).clockEnableDevice(),
                                              AppLocalizations::in(this).clockEnableDeviceHint(), device_));
    connect(device_, &QCheckBox::toggled, this, &ClockDeviceSettingsScreen::deviceToggled);
    return deviceCard;
}

// The lamp title and detail start empty; refresh() writes them from the pad's status.
QWidget* ClockDeviceSettingsScreen::buildConnectionCard()
{
    QFrame* connection = card();
    lamp_ = new ClockLampView(18, true, connection);
    lampTitle_ = W::heading(connection, QString(), 15);
    lampTitle_->setObjectName(QStringLiteral("clockLampTitle"));
    lampDetail_ = W::label(connection, QString(), "secondary");
    lampDetail_->setObjectName(QStringLiteral("clockLampDetail"));
    using namespace LayoutBuilder;
    // The cast is needed because addLayout() belongs to QBoxLayout, not to the QLayout that
    // layout() returns.
    static_cast<QVBoxLayout*>(connection->layout())
        ->addLayout(Row{Aligned{lamp_, Qt::AlignVCenter}, Stretched{Column{lampTitle_, lampDetail_}.spacing(2), 1}}
                        .spacing(16)
                        .make());
    return connection;
}

QWidget* ClockDeviceSettingsScreen::buildPhaseCard()
{
    // The phases and the hand write.
    phaseCard_ = card();
    phaseCard_->setObjectName(QStringLiteral("clockPhaseCard"));
    const AppLocalizations& texts = AppLocalizations::in(this);
    auto* phases = static_cast<QVBoxLayout*>(phaseCard_->layout());
    phases->addWidget(W::heading(phaseCard_, texts.clockPhaseDurations(), 15));
    phases->addWidget(W::label(phaseCard_, BidiText::ownDirection(texts.clockPhasesHint()), "secondary"));
    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    // The last entry is the address of the member pointer, so the loop can create each field and
    // store it in place. The second pass, for example, makes the blueMinutes field and leaves it
    // in blue_.
    const struct {
        QString label;
        const char* name;
        QColor colour;
        QLineEdit** field;
    } phaseFields[] = {{texts.clockPhaseGreen(), "greenMinutes", kPadGreen, &green_},
                       {texts.clockPhaseBlue(), "blueMinutes", kPadBlue, &blue_},
                       {texts.clockPhaseRed(), "redMinutes", kPadRed, &red_}};
    for (const auto& p : phaseFields) {
        QLabel* caption = W::label(phaseCard_, p.label);
        caption->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(p.colour.name()));
        *p.field = minutesField(QString::fromLatin1(p.name), p.colour);
        using namespace LayoutBuilder;
        fields->addLayout(
            Column{
                caption,
                Row{Stretched{*p.field, 1}, W::label(phaseCard_, texts.clockMinutesUnit(), "secondary")}.spacing(6),
            }
                .spacing(4)
                .make(),
            1);
    }
    phases->addLayout(fields);
    write_ = new QPushButton(texts.clockWriteToRing(), phaseCard_);
    write_->setObjectName(QStringLiteral("writeToRing"));
    write_->setMinimumHeight(40);
    connect(write_, &QPushButton::clicked, this, &ClockDeviceSettingsScreen::writeTime);
    writingSpinner_ = new BusyRing(W::kBlue, 20, phaseCard_);
    phases->addLayout(LayoutBuilder::Row{writingSpinner_, LayoutBuilder::Stretched{write_, 1}}.make());
    connectHint_ = W::label(phaseCard_, BidiText::ownDirection(texts.clockConnectPadHint()));
    connectHint_->setObjectName(QStringLiteral("connectPadHint"));
    connectHint_->setProperty("role", QStringLiteral("error"));
    phases->addWidget(connectHint_);
    return phaseCard_;
}

// Everything about the warning sits in warningBox_, so refresh() can show or hide it as one piece
// when timed selling is switched.
QWidget* ClockDeviceSettingsScreen::buildTimedCard()
{
    // Timed selling.
    QFrame* timedCard = card();
    const AppLocalizations& texts = AppLocalizations::in(this);
    auto* timed = static_cast<QVBoxLayout*>(timedCard->layout());
    timedProduct_ = new QCheckBox;
    timedProduct_->setObjectName(QStringLiteral("enableClockTimeProduct"));
    timed->addWidget(
        switchRow(QStringLiteral("groups"), texts.clockTimedProduct(), texts.clockTimedProductHint(), timedProduct_));
    connect(timedProduct_, &QCheckBox::toggled, this, &ClockDeviceSettingsScreen::timedProductToggled);
    warningBox_ = new QWidget(timedCard);
    QWidget* divider = W::divider(warningBox_);
    QLabel* heading = W::heading(warningBox_, texts.clockWarningWindow(), 15);
    QLabel* hint = W::label(warningBox_, BidiText::ownDirection(texts.clockWarningHint()), "secondary");
    QLabel* caption = W::label(warningBox_, texts.clockWarningRed());
    warning_ = minutesField(QStringLiteral("warningMinutes"), kPadRed);
    warning_->setFixedWidth(90);
    using namespace LayoutBuilder;
    Column{
        divider,
        heading,
        hint,
        Row{caption, warning_, W::label(warningBox_, texts.clockMinutesUnit(), "secondary"), Stretch{}}.spacing(8),
    }
        .noMargins()
        .spacing(8)
        .attachTo(warningBox_);
    timed->addWidget(warningBox_);
    // textEdited and not textChanged: the setText() in loaded() must not store the value that was
    // just read.
    connect(warning_, &QLineEdit::textEdited, this, &ClockDeviceSettingsScreen::warningEdited);
    return timedCard;
}

// Any phase other than green or blue gives the red field.
QLineEdit* ClockDeviceSettingsScreen::phaseField(Phase phase) const
{
    return phase == Phase::green ? green_ : (phase == Phase::blue ? blue_ : red_);
}

void ClockDeviceSettingsScreen::loaded(const Loaded& values)
{
    green_->setText(QString::number(values.green));
    blue_->setText(QString::number(values.blue));
    red_->setText(QString::number(values.red));
    warning_->setText(QString::number(values.warning));
    deviceEnabled_ = values.device;
    timedOn_ = values.timedProduct;
    {
        // toggled fires for setChecked() in code too. Without the blockers, filling the page would
        // run both toggle handlers and save the values just loaded. The inner scope ends the
        // blocking before the page is used.
        const QSignalBlocker quietDevice(device_);
        const QSignalBlocker quietTimed(timedProduct_);
        device_->setChecked(deviceEnabled_);
        timedProduct_->setChecked(timedOn_);
    }
    loading_ = false;
    refresh();
    // The blocked check box can't start the monitoring through deviceToggled(), so a device stored
    // as enabled is started here.
    if (deviceEnabled_) pad_.startMonitoring();
}

// The page changes at once, but monitoring starts or stops only after the setting has been stored.
// If the save fails, the pad is left as it was.
void ClockDeviceSettingsScreen::deviceToggled(bool on)
{
    deviceEnabled_ = on;
    refresh();
    save([on](SettingsService& s) { s.setEnableClockDevice(on); },
         [this, on] {
             if (on)
                 pad_.startMonitoring();
             else
                 pad_.stopMonitoring();
         });
}

void ClockDeviceSettingsScreen::timedProductToggled(bool on)
{
    timedOn_ = on;
    refresh();
    save([on](SettingsService& s) { s.setEnableClockTimeProduct(on); });
}

// Runs for each edit: typing 15 into an empty field queues a save for 1 and then another for 15.
void ClockDeviceSettingsScreen::warningEdited(const QString& text)
{
    const int minutes = RingTimeWrite::warningMinutes(text);
    save([minutes](SettingsService& s) { s.setClockWarningMinutes(minutes); });
}

// Stores the minutes first and sends them to the pad only when that has worked. writing_ stays set
// through both steps and is cleared by the pad's answer or by a failed save.
void ClockDeviceSettingsScreen::writeTime()
{
    // The same two conditions switch the button off in refresh(); this also covers a call that
    // doesn't come from the button.
    if (writing_ || !status_.connected) return;
    // Read once into a value, so the minutes saved, sent and compared with the answer are the same
    // even if a field is edited meanwhile.
    const RgbTime time = RingTimeWrite::fromFields(green_->text(), blue_->text(), red_->text());
    // The button is off from the press: a second press cannot queue a second write.
    writing_ = true;
    refresh();
    save([time](SettingsService& s) { s.setClockMinutes(time.green, time.blue, time.red); },
         [this, time] {
             // A successful save doesn't clear writing_; only this answer does, so the button
             // stays off while the pad is still being written.
             pad_.setRgbTime(time, this, [this, time](const ClockResponse& answer) {
                 writing_ = false;
                 refresh();
                 const RingTimeWrite::Outcome outcome = RingTimeWrite::outcome(answer, time);
                 SnackBar::showColored(this, outcome.message, outcome.ok ? kPadMessageGreen : kPadMessageRed);
             });
         },
         [this] { writing_ = false; });
}

// Queues one write. The write function gets only the settings service and must not touch widgets,
// since it runs as the queued job; then follows a success and orElse a failure, and either may be
// left empty. pendingSaves_ goes up before queueing and down in whichever callback comes, so it
// counts the saves not yet reported back.
void ClockDeviceSettingsScreen::save(std::function<void(SettingsService&)> write, std::function<void()> then,
                                     std::function<void()> orElse)
{
    ++pendingSaves_;
    AsyncRun::onQueue(
        saves_, this, [&settings = settings_, write = std::move(write)] { write(settings); },
        [this, then = std::move(then)] {
            --pendingSaves_;
            if (then) then();
        },
        [this, orElse = std::move(orElse)](const QString& message) {
            --pendingSaves_;
            // Runs before refresh(), so what it resets is drawn: after a failed save in
            // writeTime(), writing_ is false again and the write button returns.
            if (orElse) orElse();
            failed(message);
            refresh();
        });
}

void ClockDeviceSettingsScreen::failed(const QString& message)
{
    SnackBar::showColored(this, AppLocalizations::in(this).errorPrefix() + message, kPadMessageRed);
}

// Derives the whole page from loading_, deviceEnabled_, status_, writing_ and timedOn_. It stores
// nothing, so it can be called again at any time after the page is built; code that changes one of
// these members has to call it.
void ClockDeviceSettingsScreen::refresh()
{
    pages_->setCurrentIndex(loading_ ? 0 : 1);
    // The colour and title depend on the switch as well as the status, while the detail line is
    // made from the status alone.
    const ClockPadLamp shown = ClockPadLamp::ofSettings(deviceEnabled_, status_);
    lamp_->setColour(shown.colour);
    lampTitle_->setText(shown.title);
    lampDetail_->setText(ClockPadLamp::detail(status_));
    phaseCard_->setVisible(deviceEnabled_);
    write_->setText(writing_ ? AppLocalizations::in(this).clockWriting()
                             : AppLocalizations::in(this).clockWriteToRing());
    // The icon gives way while writing, as the spinner beside the button is shown then.
    write_->setIcon(writing_ ? QIcon() : MaterialIcons::icon(QStringLiteral("upload"), 18, QColor(Qt::white)));
    writingSpinner_->setVisible(writing_);
    write_->setEnabled(!writing_ && status_.connected);
    // The hint lies inside the phase card, so with the device switched off it stays hidden even
    // when no pad is connected.
    connectHint_->setVisible(!status_.connected);
    warningBox_->setVisible(timedOn_);
}
