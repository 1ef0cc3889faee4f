/*
 * Asks for a new service man's name and phone, has him recorded, and polls until his creation is
 * decided or a deadline passes. The flow runs as a chain of callbacks: dialog, record, busy
 * dialog, repeated polls, and finish, where every outcome ends. The flow object is a child of the
 * screen and deletes itself in finish, after reporting a man or none to the caller.
 */
#include "ui/cloud_sync/service_man_dialog.h"

#include "core/cloud_sync/service_man_creation.h"
#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/cloud_sync/cloud_notice_dialog.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ServiceManDialog::ServiceManDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("serviceManDialog"));
    setModal(true);
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString title = texts->addServiceMan();
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    column->addLayout(CloudDialogParts::titleRow(this, QStringLiteral("delivery_dining"), title));
    name_ = CloudDialogParts::field(this, column, texts->name(), "serviceManName");
    phone_ = CloudDialogParts::field(this, column, texts->supplierFormPhone(), "serviceManPhone");
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Phone numbers read left to right even when the rest of the dialog runs right to left.
    phone_->setLayoutDirection(Qt::LeftToRight);

    cancel_ = new QPushButton(texts->cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Keeps Enter from pressing Cancel when it has the focus; Create is the default button.
    cancel_->setAutoDefault(false);
    create_ = new QPushButton(texts->create(), this);
    create_->setObjectName(QStringLiteral("createButton"));
    create_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Create closes the dialog only once a name is typed.
    connect(create_, &QPushButton::clicked, this, [this] {
        // name() is trimmed, so a name of blanks leaves the dialog open. The phone may stay empty.
        if (!name().isEmpty()) accept();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    column->addSpacing(8);
    column->addLayout(buttons);
    setMinimumWidth(380);
    LeadingAlignment::apply(this);
    name_->setFocus();
}

QString ServiceManDialog::name() const { return name_->text().trimmed(); }

QString ServiceManDialog::phone() const { return phone_->text().trimmed(); }

// The returned pointer is not the caller's to delete, and it dangles once the flow has finished or
// the screen is gone.
AddServiceManFlow* AddServiceManFlow::start(QWidget* screen, ServiceManCreation& creation, Done done, Wait wait)
{
    auto* flow = new AddServiceManFlow(screen, creation, std::move(done), std::move(wait));
    flow->ask();
    return flow;
}

// creation is kept by reference and used by later callbacks, so it has to outlive the flow and any
// work still running.
AddServiceManFlow::AddServiceManFlow(QWidget* screen, ServiceManCreation& creation, Done done, Wait wait)
    : QObject(screen),
      screen_(screen),
      creation_(creation),
      done_(std::move(done)),
      wait_(std::move(wait))
{
    if (!wait_) {
        wait_ = [](std::chrono::milliseconds pause, QObject* context, std::function<void()> then) {
            // The flow is the timer's context, so a pause still running when the flow is destroyed
            // never calls back into it.
            QTimer::singleShot(pause, context, std::move(then));
        };
    }
}

void AddServiceManFlow::ask()
{
    auto* dialog = new ServiceManDialog(screen_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result != QDialog::Accepted) {
            // The empty title tells finish that the user cancelled, which ends the flow without a
            // notice.
            finish(std::nullopt, {}, {});
            return;
        }
        // The fields are read inside the handler because the dialog deletes itself after closing.
        record(dialog->name(), dialog->phone());
    });
    dialog->open();
}

void AddServiceManFlow::record(const QString& name, const QString& phone)
{
    // Kept for the end of the flow: a successful poll brings the id, and the name and phone of the
    // result are taken from here.
    name_ = name;
    phone_ = phone;
    AsyncRun::run(
        this, [creation = &creation_, name, phone] { return creation->record(name, phone); },
        [this](const QString& clientOpId) {
            clientOpId_ = clientOpId;
            waitForErp();
        },
        [this](const QString& message) { finish(std::nullopt, AppLocalizations::in(screen_).error(), message); });
}

void AddServiceManFlow::waitForErp()
{
    busy_ = new BusyDialog(screen_, AppLocalizations::in(screen_).serviceManCreating());
    busy_->setObjectName(QStringLiteral("serviceManBusy"));
    busy_->open();
    // Taken once, before the first poll, so the deadline spans all polls together and does not
    // start anew with each.
    started_ = Clock::now();
    pollOnce();
}

// One round: check the deadline, pause, then poll; an undecided answer starts the next round. As
// the deadline is checked before the pause, the last poll can still run shortly after it. Running
// out of time is told as sent and to be completed later, not as an error.
void AddServiceManFlow::pollOnce()
{
    const QString sentTitle = AppLocalizations::in(screen_).serviceManCreatedTitle();
    const QString laterText = AppLocalizations::in(screen_).serviceManCreatedBody();
    if (!ServiceManCreation::beforeDeadline(started_)) {
        finish(std::nullopt, sentTitle, laterText);
        return;
    }
    wait_(ServiceManCreation::kPause, this, [this, sentTitle, laterText] {
        AsyncRun::run(
            this, [creation = &creation_, id = clientOpId_] { return creation->poll(id); },
            [this, sentTitle, laterText](const ServiceManCreation::Poll& poll) {
                using Kind = ServiceManCreation::Poll::Kind;
                switch (poll.kind) {
                    case Kind::again:
                        pollOnce();
                        return;
                    // Ends the polling at once, with the same notice as a passed deadline.
                    case Kind::pending:
                        finish(std::nullopt, sentTitle, laterText);
                        return;
                    case Kind::failed:
                        finish(std::nullopt, AppLocalizations::in(screen_).error(), poll.error);
                        return;
                    // The one outcome that hands the caller a man. An empty phone becomes no value
                    // instead of an empty string.
                    case Kind::created: {
                        DeliveryMan man;
                        man.id = poll.erpId;
                        man.name = name_;
                        man.phone = phone_.isEmpty() ? std::nullopt : std::optional<QString>(phone_);
                        man.isActive = true;
                        finish(man, sentTitle, AppLocalizations::in(screen_).serviceManReadyBody());
                        return;
                    }
                }
            },
            // A poll that could not run counts as nothing decided.
            [this](const QString&) { pollOnce(); });
    });
}

// Ends the flow on every path. With a title, the caller hears the result only after the user has
// closed the notice; without one, at once and with none.
void AddServiceManFlow::finish(std::optional<DeliveryMan> man, const QString& title, const QString& text)
{
    // Cancelling or a failed record ends the flow before the busy dialog is created, hence the
    // test.
    if (busy_) busy_->finish();
    if (title.isEmpty()) {
        if (done_) done_(std::nullopt);
        // Deletion is put off to the event loop because this runs inside one of the flow's own
        // callbacks.
        deleteLater();
        return;
    }
    auto* notice = new CloudNoticeDialog(screen_, QString(), title, text);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    connect(notice, &QDialog::finished, this, [this, man] {
        if (done_) done_(man);
        deleteLater();
    });
    notice->open();
}
