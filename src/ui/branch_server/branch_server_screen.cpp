/*
 * Shows the branch server settings as cards for the cloud enrollment, this machine's server, the
 * paired terminals and the connection to another server. The screen holds widgets and leaves the
 * data and the work to its BranchServerState: clicks and edits go to the state, and its signals
 * come back to redraw. A change runs refresh(), which updates visibility, texts and enabled flags,
 * while a load also fills the input fields and rebuilds the device rows. Pairing, revoking,
 * enrolling and removing the enrollment go through a dialog first, and the state is called once
 * that is accepted.
 */
#include "ui/branch_server/branch_server_screen.h"

#include "core/cloud_sync/cloud_enrollment.h"
#include "core/l10n/app_localizations.h"
#include "ui/branch_server/device_token_dialog.h"
#include "ui/branch_server/lan_addresses.h"
#include "ui/branch_server/text_prompt_dialog.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/style_property.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

using W = SettingsWidgets;
using L = AppLocalizations;

// The card is returned without a parent. Adding it to a layout that is installed on a widget gives
// it one, and with it an owner.
QFrame* branchCard(const char* name)
{
    auto* frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("surface", QStringLiteral("panel"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    return frame;
}

// Valid for cards made by branchCard(), whose layout is a QVBoxLayout. The cast is unchecked, so a
// widget with another kind of layout must not be passed.
QVBoxLayout* columnOf(QWidget* card) { return static_cast<QVBoxLayout*>(card->layout()); }

// The outlined form draws text, border and icon in blue and greys the text and border when
// disabled; the filled form keeps its usual style and gets a white icon. The button has no parent
// until a layout takes it.
QPushButton* iconButton(const QString& text, const char* name, const QString& icon, bool outlined)
{
    auto* button = new QPushButton(LiteralText::of(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("iconName", icon);
    if (outlined) {
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; }"
                                             "QPushButton:disabled { color: %2; border-color: %2; }")
                                  .arg(W::kBlue.name(), W::kGrey.name()));
    }
    button->setIcon(MaterialIcons::icon(icon, 18, outlined ? W::kBlue : QColor(Qt::white)));
    return button;
}

// Replaces the label's whole style sheet, so each call must say again whether the text is bold.
void colourLabel(QLabel* label, const QColor& colour, bool bold)
{
    label->setStyleSheet(QStringLiteral("color: %1;%2").arg(colour.name(), bold ? " font-weight: bold;" : ""));
}

// Swaps the button's icon for the spinner and blocks a second click while work runs. The icon
// returns in white, so this suits filled buttons and not outlined ones, and the name passed must
// be the one the button was built with.
void setButtonBusy(QPushButton* button, QWidget* spinner, const QString& icon, bool busy)
{
    button->setEnabled(!busy);
    spinner->setVisible(busy);
    button->setIcon(busy ? QIcon() : MaterialIcons::icon(icon, 18, QColor(Qt::white)));
}

// A question whose answer removes something: its button in red.
ConfirmationDialog* removalQuestion(QWidget* parent, const QString& title, const QString& message,
                                    const QString& action)
{
    auto* dialog = new ConfirmationDialog(parent, title, message, L::in(parent).cancel(), action, true);
    dialog->confirmButton()->setFlat(false);
    dialog->confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(W::kRed.name()));
    // The caller still has to connect accepted() and open the dialog, and must not use the pointer
    // after it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

}  // namespace

// The state is a child of this screen and is deleted with it. The cloud host is read once here,
// and the card title and the enrollment questions use that copy.
BranchServerScreen::BranchServerScreen(Services services, QWidget* parent)
    : QWidget(parent),
      state_(new BranchServerState(services, &LanAddresses::find, this)),
      cloudHost_(services.enrollment.cloudHost())
{
    setObjectName(QStringLiteral("branchServerScreen"));
    pages_ = new QStackedWidget(this);
    // The order of the two pages matters: refresh() selects index 0 for loading and index 1 for
    // the content.
    pages_->addWidget(BusyRing::loadingPage(W::kBlue, 36, pages_));
    pages_->addWidget(buildPage());
    LayoutBuilder::Column{pages_}.noMargins().attachTo(this);
    connect(state_, &BranchServerState::changed, this, &BranchServerScreen::refresh);
    connect(state_, &BranchServerState::loaded, this, &BranchServerScreen::showLoaded);
    connect(state_, &BranchServerState::failed, this, &BranchServerScreen::showFailure);
    // The name and token arrive with the signal and go straight to the dialog; the screen keeps no
    // copy of them.
    connect(state_, &BranchServerState::paired, this, [this](const QString& name, const QString& token) {
        auto* shown = new DeviceTokenDialog(this, name, token);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->open();
    });
    connect(state_, &BranchServerState::synced, this,
            [this] { SnackBar::showColored(this, L::in(this).branchServerSyncTriggered(), W::kGreen, 4000); });
    // The signals are connected by now, so nothing that load() emits is missed, even during the
    // call. Drawing first gives the widgets their texts and visibility before any result arrives.
    refresh();
    state_->load();
}

void BranchServerScreen::showFailure(BranchServerState::Failure failure, const QString& message)
{
    using Failure = BranchServerState::Failure;
    // The message is put after a prefix chosen by the kind of failure; kinds other than server and
    // enrollment get the general error prefix.
    const AppLocalizations& t = L::in(this);
    const QString prefix = failure == Failure::server       ? t.branchServerServerErrorPrefix()
                           : failure == Failure::enrollment ? t.branchServerEnrollmentFailed()
                                                            : t.errorPrefix();
    SnackBar::showColored(this, prefix + message, W::kRed);
}

// ---------------------------------------------------------------- building

QWidget* BranchServerScreen::buildPage()
{
    auto* scroll = new QScrollArea;
    // Lets the body follow the width of the view; without it the cards would keep their own
    // preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("branchServerBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addWidget(buildCloudCard());

    // Created without a text, because refresh() sets text and icon to match whether the section is
    // folded.
    fold_ = W::textButton(body, QString(), "lanFoldButton");
    // The click changes the state alone. The section and the arrow follow when refresh() reads the
    // state again.
    connect(fold_, &QPushButton::clicked, state_, &BranchServerState::toggleLan);
    auto* foldRow = new QHBoxLayout;
    foldRow->addWidget(fold_);
    foldRow->addStretch(1);
    column->addLayout(foldRow);

    // One widget holds the three LAN cards, so a single setVisible() shows or hides them together.
    lanSection_ = new QWidget(body);
    lanSection_->setObjectName(QStringLiteral("lanSection"));
    auto* lan = new QVBoxLayout(lanSection_);
    lan->setContentsMargins(0, 0, 0, 0);
    lan->setSpacing(16);
    lan->addWidget(buildServerCard());
    lan->addWidget(buildDevicesCard());
    lan->addWidget(buildConnectCard());
    column->addWidget(lanSection_);
    // Takes up the spare height, so the cards stay at the top when the window is taller than they
    // are.
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

// Builds the enrolled and the not enrolled box side by side in one card. refreshCloud() shows one
// and hides the other, so no widgets are made or deleted when the enrollment changes.
QWidget* BranchServerScreen::buildCloudCard()
{
    QFrame* card = branchCard("cloudSyncCard");
    QVBoxLayout* column = columnOf(card);
    cloud_.title = W::heading(card, AppLocalizations::in(this).branchCloudSyncTitle(cloudHost_), 16);
    cloud_.title->setObjectName(QStringLiteral("cloudSyncTitle"));
    column->addWidget(cloud_.title);

    cloud_.enrolledBox = new QWidget(card);
    auto* enrolled = new QVBoxLayout(cloud_.enrolledBox);
    enrolled->setContentsMargins(0, 0, 0, 0);
    enrolled->setSpacing(10);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(W::icon(cloud_.enrolledBox, QStringLiteral("cloud_done"), 24, W::kGreen), 0, Qt::AlignVCenter);
    cloud_.enrolmentLine = W::label(cloud_.enrolledBox);
    cloud_.enrolmentLine->setObjectName(QStringLiteral("enrolmentLine"));
    QFont bold = cloud_.enrolmentLine->font();
    bold.setBold(true);
    cloud_.enrolmentLine->setFont(bold);
    line->addWidget(cloud_.enrolmentLine, 1);
    enrolled->addLayout(line);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    cloud_.syncNow = iconButton(AppLocalizations::in(this).syncNow(), "syncNowButton", QStringLiteral("sync"), true);
    // Syncing starts without a question, while removing the enrollment below is asked about first.
    connect(cloud_.syncNow, &QPushButton::clicked, state_, &BranchServerState::syncNow);
    cloud_.unenroll =
        W::textButton(cloud_.enrolledBox, AppLocalizations::in(this).removeEnrollment(), "removeEnrollmentButton");
    cloud_.unenroll->setIcon(MaterialIcons::icon(QStringLiteral("link_off"), 18, W::kBlue));
    connect(cloud_.unenroll, &QPushButton::clicked, this, &BranchServerScreen::askRemoveEnrollment);
    actions->addWidget(cloud_.syncNow);
    actions->addWidget(cloud_.unenroll);
    actions->addStretch(1);
    enrolled->addLayout(actions);
    column->addWidget(cloud_.enrolledBox);

    cloud_.notEnrolledBox = new QWidget(card);
    auto* notEnrolled = new QVBoxLayout(cloud_.notEnrolledBox);
    notEnrolled->setContentsMargins(0, 0, 0, 0);
    notEnrolled->setSpacing(10);
    cloud_.notEnrolledText =
        W::label(cloud_.notEnrolledBox, AppLocalizations::in(this).branchNotEnrolled(), "secondary");
    cloud_.notEnrolledText->setObjectName(QStringLiteral("notEnrolledText"));
    notEnrolled->addWidget(cloud_.notEnrolledText);
    auto* enrollRow = new QHBoxLayout;
    enrollRow->setSpacing(8);
    cloud_.enroll =
        iconButton(AppLocalizations::in(this).enrollAction(), "enrollButton", QStringLiteral("cloud_upload"), false);
    connect(cloud_.enroll, &QPushButton::clicked, this, &BranchServerScreen::askEnrollment);
    // Hidden from the start, since a widget in a layout is otherwise shown with its parent.
    // setButtonBusy() shows it while an enrollment runs.
    cloud_.enrollSpinner = new BusyRing(W::kBlue, 18, cloud_.notEnrolledBox);
    cloud_.enrollSpinner->hide();
    enrollRow->addWidget(cloud_.enrollSpinner);
    enrollRow->addWidget(cloud_.enroll);
    enrollRow->addStretch(1);
    notEnrolled->addLayout(enrollRow);
    column->addWidget(cloud_.notEnrolledBox);
    return card;
}

QWidget* BranchServerScreen::buildServerCard()
{
    QFrame* card = branchCard("branchServerCard");
    QVBoxLayout* column = columnOf(card);
    column->addWidget(W::heading(card, AppLocalizations::in(this).branchServerRunThisMachine(), 16));

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(14);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(W::heading(card, AppLocalizations::in(this).branchServerEnabled(), 14));
    // Left empty here; refreshServer() writes the text and the colour.
    server_.status = W::label(card);
    server_.status->setObjectName(QStringLiteral("serverStatus"));
    texts->addWidget(server_.status);
    switchRow->addLayout(texts, 1);
    server_.serverSwitch = new QCheckBox(card);
    server_.serverSwitch->setObjectName(QStringLiteral("branchServerSwitch"));
    server_.serverSwitch->setAccessibleName(AppLocalizations::in(this).branchServerEnabled());
    // clicked() comes from the user and not from setChecked(). With toggled(), the redraws that
    // set the switch from the state would be sent back as new requests to start or stop the
    // server.
    connect(server_.serverSwitch, &QCheckBox::clicked, state_, &BranchServerState::setServerEnabled);
    switchRow->addWidget(server_.serverSwitch, 0, Qt::AlignVCenter);
    column->addLayout(switchRow);

    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(10);
    auto* portBox = new QVBoxLayout;
    portBox->setSpacing(4);
    QLabel* portLabel = W::label(card, AppLocalizations::in(this).branchServerPort(), "secondary");
    portBox->addWidget(portLabel);
    server_.port = new QLineEdit(card);
    server_.port->setObjectName(QStringLiteral("portField"));
    server_.port->setAccessibleName(AppLocalizations::in(this).branchServerPort());
    // Limits what can be typed to five digits at most, and lets the field be empty. It does not
    // check the range: 70000 can be typed and reaches setPortText() as text.
    server_.port->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), server_.port));
    server_.port->setInputMethodHints(Qt::ImhDigitsOnly);
    server_.port->setLayoutDirection(Qt::LeftToRight);
    server_.port->setMaximumWidth(160);
    portLabel->setBuddy(server_.port);
    // textChanged() also fires when showLoaded() fills the field, so the state then gets its own
    // text back. The state follows each keystroke, and a restart needs no text from the field.
    connect(server_.port, &QLineEdit::textChanged, state_, &BranchServerState::setPortText);
    portBox->addWidget(server_.port);
    portRow->addLayout(portBox);
    server_.restart = iconButton(AppLocalizations::in(this).branchServerApplyRestart(), "restartButton",
                                 QStringLiteral("restart_alt"), true);
    connect(server_.restart, &QPushButton::clicked, state_, &BranchServerState::restartServer);
    portRow->addWidget(server_.restart, 0, Qt::AlignBottom);
    portRow->addStretch(1);
    column->addLayout(portRow);

    server_.addresses = W::label(card, QString(), "small");
    server_.addresses->setObjectName(QStringLiteral("lanAddresses"));
    column->addWidget(server_.addresses);
    return card;
}

QWidget* BranchServerScreen::buildDevicesCard()
{
    QFrame* card = branchCard("pairedTerminalsCard");
    QVBoxLayout* column = columnOf(card);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(W::heading(card, AppLocalizations::in(this).branchServerPairedTerminals(), 16), 1);
    devices_.pair = iconButton(AppLocalizations::in(this).branchServerPairNewTerminal(), "pairButton",
                               QStringLiteral("add_link"), false);
    connect(devices_.pair, &QPushButton::clicked, this, &BranchServerScreen::askPairing);
    titleRow->addWidget(devices_.pair);
    column->addLayout(titleRow);
    devices_.noDevices = W::label(card, AppLocalizations::in(this).branchServerNoTerminals(), "secondary");
    devices_.noDevices->setObjectName(QStringLiteral("noDevicesText"));
    column->addWidget(devices_.noDevices);
    // Stays empty until showLoaded() runs, after which refreshDevices() owns what is in it.
    devices_.rows = new QVBoxLayout;
    devices_.rows->setSpacing(4);
    column->addLayout(devices_.rows);
    return card;
}

QWidget* BranchServerScreen::buildConnectCard()
{
    QFrame* card = branchCard("connectCard");
    QVBoxLayout* column = columnOf(card);
    column->addWidget(W::heading(card, AppLocalizations::in(this).branchServerConnectThisMachine(), 16));

    // Adds a caption and its field to the card and returns the field, so the order of the calls is
    // the order on the screen. The caption is also the accessible name, and the fields stay left
    // to right in a right-to-left language.
    const auto field = [card, column](const QString& label, const char* name) {
        QLabel* caption = W::label(card, label, "secondary");
        auto* edit = new QLineEdit(card);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(label);
        edit->setLayoutDirection(Qt::LeftToRight);
        caption->setBuddy(edit);
        column->addWidget(caption);
        column->addWidget(edit);
        return edit;
    };
    terminal_.url = field(AppLocalizations::in(this).branchServerServerUrl(), "serverUrlField");
    terminal_.url->setPlaceholderText(QStringLiteral("http://192.168.1.20:8080"));
    terminal_.token = field(AppLocalizations::in(this).branchServerDeviceToken(), "deviceTokenField");
    // Hides the characters on the screen only; text() and textChanged() still carry the real
    // token.
    terminal_.token->setEchoMode(QLineEdit::Password);
    // Each edit goes to the state at once. The test button below passes no texts, so without these
    // two connections a test would not see what was typed.
    connect(terminal_.url, &QLineEdit::textChanged, state_, &BranchServerState::setServerUrl);
    connect(terminal_.token, &QLineEdit::textChanged, state_, &BranchServerState::setDeviceToken);

    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(10);
    terminal_.testSpinner = new BusyRing(W::kBlue, 18, card);
    terminal_.testSpinner->hide();
    terminal_.test = iconButton(AppLocalizations::in(this).branchServerSaveAndTest(), "saveAndTestButton",
                                QStringLiteral("wifi_tethering"), false);
    connect(terminal_.test, &QPushButton::clicked, state_, &BranchServerState::testConnection);
    terminal_.result = W::label(card);
    terminal_.result->setObjectName(QStringLiteral("testResult"));
    // Bold is set on the font and not in a style sheet, so it remains when refreshTest() replaces
    // or clears the label's sheet.
    QFont bold = terminal_.result->font();
    bold.setBold(true);
    terminal_.result->setFont(bold);
    testRow->addWidget(terminal_.testSpinner);
    testRow->addWidget(terminal_.test);
    testRow->addWidget(terminal_.result, 1);
    column->addLayout(testRow);
    return card;
}

// ---------------------------------------------------------------- drawing

QPushButton* BranchServerScreen::revokeButton(long long deviceId) const
{
    // Looks the button up by the name deviceRow() gives it, "revokeDevice_7" for device 7, so the
    // two patterns must change together. The result is null for a device that is revoked or has no
    // row.
    return findChild<QPushButton*>(QStringLiteral("revokeDevice_%1").arg(deviceId));
}

QLabel* BranchServerScreen::deviceSubtitle(long long deviceId) const
{
    // Unlike the revoke button, this label exists for revoked devices too; it is null when the
    // device has no row.
    return findChild<QLabel*>(QStringLiteral("deviceSubtitle_%1").arg(deviceId));
}

// Copies the loaded values into the input fields. This is kept out of refresh(), which runs on
// each change and would otherwise write into a field while the user types. The device rows are
// rebuilt here as well, so a changed device list shows after loaded() and not after changed()
// alone.
void BranchServerScreen::showLoaded()
{
    const BranchServerState& s = *state_;
    server_.serverSwitch->setChecked(s.serverEnabled());
    server_.port->setText(s.portText());
    terminal_.url->setText(s.serverUrl());
    terminal_.token->setText(s.deviceToken());
    refreshDevices();
}

// Redraws from the state and can be run at any time, as it starts no work. It leaves the input
// texts and the device rows alone.
void BranchServerScreen::refresh()
{
    pages_->setCurrentIndex(state_->isLoading() ? 0 : 1);
    refreshCloud();
    const bool unfolded = state_->lanUnfolded();
    // The fold button goes away while the LAN is in use. Whether the section shows is read
    // separately from showsLan(), so the two calls must stay in step with the state and not with
    // each other.
    fold_->setVisible(!state_->lanInUse());
    fold_->setText(unfolded ? L::in(this).hideLanTerminalSetup() : L::in(this).lanTerminalSetupNotInUse());
    fold_->setIcon(
        MaterialIcons::icon(unfolded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 18, W::kBlue));
    lanSection_->setVisible(state_->showsLan());
    refreshServer();
    devices_.pair->setEnabled(!state_->isPairing());
    refreshTest();
    LeadingAlignment::apply(this);
}

void BranchServerScreen::refreshCloud()
{
    const BranchServerState& s = *state_;
    cloud_.enrolledBox->setVisible(s.enrolled());
    cloud_.notEnrolledBox->setVisible(!s.enrolled());
    // Set even while the box is hidden, so the line is already right when the box appears.
    cloud_.enrolmentLine->setText(L::in(this).branchEnrolledLine(s.branchName(), s.tenantCode()));
    setButtonBusy(cloud_.enroll, cloud_.enrollSpinner, QStringLiteral("cloud_upload"), s.isEnrolling());
    // Done directly and not through setButtonBusy(), which would give this outlined button a white
    // icon.
    cloud_.syncNow->setEnabled(!s.isSyncing());
    // Removal is blocked during a sync as well as during a removal, so the enrollment cannot be
    // removed from here while a sync uses it.
    cloud_.unenroll->setEnabled(!s.isSyncing() && !s.isRemovingEnrollment());
}

void BranchServerScreen::refreshServer()
{
    const BranchServerState& s = *state_;
    // The status tells whether a server is running and on which port, while the switch below tells
    // whether it is enabled. The two can differ: an enabled server with no running port reads as
    // stopped with the switch on.
    if (const std::optional<int> port = s.runningPort()) {
        server_.status->setText(L::in(this).branchServerRunningOnPort(*port));
        colourLabel(server_.status, W::kGreen, true);
    } else {
        server_.status->setText(L::in(this).branchServerStopped());
        colourLabel(server_.status, W::kGrey, true);
    }
    // A click flips the box before the state has answered. Setting it again from the state turns
    // it back if the change did not take effect.
    server_.serverSwitch->setChecked(s.serverEnabled());
    // Switch, restart button and port field are locked together while the server is busy, so no
    // second change starts during the first.
    server_.serverSwitch->setEnabled(!s.isServerBusy());
    server_.restart->setVisible(s.serverEnabled());
    server_.restart->setEnabled(!s.isServerBusy());
    server_.port->setEnabled(!s.isServerBusy());
    QStringList entries;
    // Each address is marked on its own before joining, so that its parts keep their order inside
    // a right-to-left sentence.
    for (const QString& address : s.terminalAddresses()) entries << BidiText::leftToRight(address);
    server_.addresses->setVisible(!entries.isEmpty());
    server_.addresses->setText(L::in(this).branchServerTerminalsConnectTo(entries.join(QStringLiteral("  ·  "))));
}

void BranchServerScreen::refreshTest()
{
    setButtonBusy(terminal_.test, terminal_.testSpinner, QStringLiteral("wifi_tethering"), state_->isTesting());
    const std::optional<BranchServerState::TestResult>& result = state_->testResult();
    terminal_.result->setVisible(result.has_value());
    // With no result the label is already hidden, so its old text and colour can stay until the
    // next one.
    if (!result) return;
    terminal_.result->setText(result->failed ? L::in(this).errorPrefix() + result->text : result->text);
    // failed and connected() are asked separately: the first decides the error prefix, the second
    // the colour. A result that neither failed nor connected shows its text without the prefix but
    // in the error role.
    const bool connected = result->connected();
    // A failure takes the theme's error colour from the style sheet's role.
    StyleProperty::set(terminal_.result, "role", connected ? QString() : QStringLiteral("error"));
    // The label's own sheet wins over the application's, so the green must be cleared after a
    // success or it would hide the error colour. In the same way the role is emptied when the
    // connection works.
    terminal_.result->setStyleSheet(connected ? QStringLiteral("color: %1;").arg(W::kGreen.name()) : QString());
}

void BranchServerScreen::refreshDevices()
{
    // The rows go at once (no action of theirs is running now), so that no
    // stale row of a device stays findable until a later pass.
    while (QLayoutItem* item = devices_.rows->takeAt(0)) {
        // takeAt() hands over the item but does not delete it or its widget, so both are deleted
        // here. The widget goes first, because it is reached through the item.
        delete item->widget();
        delete item;
    }
    devices_.noDevices->setVisible(state_->devices().empty());
    for (const PairedDevice& device : state_->devices()) devices_.rows->addWidget(deviceRow(device));
}

// Makes the row without a parent; the rows layout gives it one. The names end in the device id,
// "deviceRow_7" for device 7, so that a row and its parts can be found by id.
QWidget* BranchServerScreen::deviceRow(const PairedDevice& device)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("deviceRow_%1").arg(device.id));
    QLabel* icon = W::icon(row, device.active ? QStringLiteral("tablet") : QStringLiteral("link_off"), 24,
                           device.active ? W::kGreen : W::kGrey);
    QLabel* name = W::label(row, BidiText::ownDirection(device.name));
    // Starts as revoked and is replaced for an active device: by the last time it was seen, or by
    // "never connected" when there is none.
    QString subtitle = L::in(this).branchServerRevoked();
    if (device.active) {
        subtitle = device.lastSeenAt ? L::in(this).branchServerLastSeen(BidiText::leftToRight(*device.lastSeenAt))
                                     : L::in(this).branchServerNeverConnected();
    }
    QLabel* line = W::label(row, subtitle, "secondary");
    line->setObjectName(QStringLiteral("deviceSubtitle_%1").arg(device.id));
    using namespace LayoutBuilder;
    // The texts take the spare width, which pushes the revoke button, added to the returned layout
    // later, to the far end of the row.
    QBoxLayout* layout = Row{Aligned{icon, Qt::AlignVCenter}, Stretched{Column{name, line}.spacing(0), 1}}
                             .spacing(12)
                             .margins(0, 4, 0, 4)
                             .attachTo(row);
    // A revoked device has nothing left to revoke, so its row ends here without a button.
    if (!device.active) return row;
    auto* revoke = new QPushButton(row);
    revoke->setObjectName(QStringLiteral("revokeDevice_%1").arg(device.id));
    revoke->setFlat(true);
    revoke->setCursor(Qt::PointingHandCursor);
    revoke->setIcon(MaterialIcons::icon(QStringLiteral("block"), 20, W::kRed));
    // The button shows an icon and no text, so the tooltip and the accessible name have to say
    // what it does.
    revoke->setToolTip(L::in(this).branchServerRevokeAccess());
    revoke->setAccessibleName(L::in(this).branchServerRevokeAccess());
    // Captures a copy of the device. The parameter refers to an entry in the state's list, which
    // may have changed by the time of the click.
    connect(revoke, &QPushButton::clicked, this, [this, device] { askRevoke(device); });
    layout->addWidget(revoke, 0, Qt::AlignVCenter);
    return row;
}

// ---------------------------------------------------------------- questions

void BranchServerScreen::askPairing()
{
    // The prompt's texts are given by position. Pairing leaves the second one empty, where the
    // enrollment prompt has its explanation, and fills the fourth with a hint.
    auto* dialog = new TextPromptDialog(
        this, {L::in(this).branchServerPairTitle(), QString(), L::in(this).branchServerTerminalName(),
               L::in(this).branchServerTerminalNameHint(), L::in(this).branchServerPair()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Reads the answer when the dialog is accepted. Deletion on close waits for the event loop, so
    // the dialog still exists at this point; cancelling calls nothing.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { state_->pair(dialog->answer()); });
    dialog->open();
}

void BranchServerScreen::askRevoke(const PairedDevice& device)
{
    ConfirmationDialog* dialog =
        removalQuestion(this, L::in(this).branchServerRevokeQuestion(device.name),
                        L::in(this).branchServerRevokeExplanation(), L::in(this).branchServerRevoke());
    // The id is all that is kept from the device, since the reference may no longer be valid when
    // the user answers.
    connect(dialog, &QDialog::accepted, this, [this, id = device.id] { state_->revoke(id); });
    dialog->open();
}

void BranchServerScreen::askEnrollment()
{
    // Asks for the enrollment code and names the cloud host in the title, so the user sees where
    // this branch will be enrolled. The fourth text, the hint, is empty.
    auto* dialog = new TextPromptDialog(
        this, {L::in(this).branchServerEnrollWith(cloudHost_), L::in(this).branchServerEnrollExplanation(),
               L::in(this).branchServerEnrollmentCode(), QString(), L::in(this).enrollAction()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { state_->enroll(dialog->answer()); });
    dialog->open();
}

void BranchServerScreen::askRemoveEnrollment()
{
    ConfirmationDialog* dialog = removalQuestion(this, L::in(this).branchServerRemoveEnrollmentQuestion(),
                                                 L::in(this).branchServerRemoveEnrollmentExplanation(cloudHost_),
                                                 L::in(this).branchServerRemove());
    // Connected straight to the state, as no answer has to be read from the dialog. Cancelling
    // leaves the enrollment as it is.
    connect(dialog, &QDialog::accepted, state_, &BranchServerState::removeEnrollment);
    dialog->open();
}
