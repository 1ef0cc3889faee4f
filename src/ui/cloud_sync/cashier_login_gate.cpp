/*
 * Runs the gate as a small state machine: the enrolment check, the retry button and the enrolment
 * screen's two actions change flags, and decide() turns the flags into a page that showPage()
 * swaps in. The cloud paths and the choice of the local sign-in are process-wide, so they outlast
 * a single gate, while the other flags belong to the gate. The paths have to be registered before
 * a gate is constructed, since without an enrolment check the constructor settles on the local
 * sign-in.
 */
#include "ui/cloud_sync/cashier_login_gate.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/widgets/busy_ring.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QColor kGateRing(0x71, 0x4B, 0x67);

// Made on the first call, so registering does not depend on the order in which static objects are
// initialised.
CashierLoginGate::CloudPaths& registeredCloudPaths()
{
    static CashierLoginGate::CloudPaths paths;
    return paths;
}

// Whether the user chose the local sign-in on the enrolment screen since the
// paths were registered: a sign-out returns to the sign-in, not to the
// enrolment screen.
bool& localSignInChosen()
{
    static bool chosen = false;
    return chosen;
}

}  // namespace

void CashierLoginGate::setCloudPaths(CloudPaths paths)
{
    registeredCloudPaths() = std::move(paths);
    // Newly registered paths start without an earlier choice, so the enrolment screen can come up
    // again.
    localSignInChosen() = false;
}

CashierLoginGate::CashierLoginGate(LocalSignIn localSignIn, LanguageCallback setLocale, QWidget* parent)
    : QWidget(parent),
      localSignIn_(std::move(localSignIn)),
      setLocale_(std::move(setLocale)),
      stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    if (!registeredCloudPaths().isEnrolled) {
        // No cloud till in this program: the local sign-in at once.
        loading_ = false;
        continueLocally_ = true;
        decide();
        return;
    }
    // Taken before the check starts, since decide() reads it as soon as the answer is in.
    continueLocally_ = localSignInChosen();
    checkEnrollment();
}

CashierLoginGate::~CashierLoginGate() = default;

QWidget* CashierLoginGate::current() const { return stack_->currentWidget(); }

void CashierLoginGate::checkEnrollment()
{
    loading_ = true;
    // A retry must drop the old error, or decide() would show the unreadable page again even after
    // a successful check.
    storeError_.reset();
    decide();
    AsyncRun::run(
        this, [isEnrolled = registeredCloudPaths().isEnrolled] { return isEnrolled(); },
        [this](bool enrolled) {
            enrolled_ = enrolled;
            loading_ = false;
            decide();
        },
        [this](const QString& message) {
            storeError_ = message;
            loading_ = false;
            decide();
        });
}

// The order of the tests matters: loading hides a stale answer, and a store error comes before the
// local sign-in. An enrolled till without a cashierLogin path falls through: with continueLocally_
// false and an enrolment path set it gets the enrolment screen, without one the local sign-in.
void CashierLoginGate::decide()
{
    const CloudPaths& paths = registeredCloudPaths();
    if (loading_) {
        QWidget* ring = BusyRing::centredPage(kGateRing, 36);
        ring->setObjectName(QStringLiteral("gateLoading"));
        showPage(Page::loading, ring);
    } else if (storeError_) {
        showPage(Page::unreadable, unreadablePage(*storeError_));
    } else if (enrolled_ && paths.cashierLogin) {
        showPage(Page::cashierLogin, paths.cashierLogin(setLocale_));
    } else if (continueLocally_ || !paths.enrolment) {
        showPage(Page::localSignIn, localSignIn_());
    } else {
        // The two actions may be called after the gate is gone; the QPointer is then null and they
        // do nothing.
        QPointer<CashierLoginGate> gate(this);
        showPage(Page::enrolment, paths.enrolment(
                                      [gate] {
                                          if (!gate) return;
                                          gate->enrolled_ = true;
                                          gate->decide();
                                      },
                                      [gate] {
                                          if (!gate) return;
                                          gate->continueLocally_ = true;
                                          localSignInChosen() = true;
                                          gate->decide();
                                      }));
    }
}

void CashierLoginGate::showPage(Page page, QWidget* widget)
{
    QWidget* former = stack_->currentWidget();
    // unreadablePage() has already set both pointers when its page arrives here, so they are kept;
    // for other pages they would point into a page about to be deleted.
    if (page != Page::unreadable) {
        errorText_ = nullptr;
        retry_ = nullptr;
    }
    page_ = page;
    // The new page becomes current before the former one is removed, so the stack is not left
    // without a page in between.
    stack_->addWidget(widget);
    stack_->setCurrentWidget(widget);
    if (former) {
        // The former page may be the one whose action led here: it goes once that action is over.
        stack_->removeWidget(former);
        former->hide();
        former->deleteLater();
    }
    widget->setFocus();
}

// Sets errorText_ and retry_ as a side effect, so its result belongs in showPage() with
// Page::unreadable, which keeps them.
QWidget* CashierLoginGate::unreadablePage(const QString& error)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gateUnreadable"));
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    auto* title = new QLabel(AppLocalizations::in(this).gateStoreUnreadable(), page);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    column->addWidget(title);
    errorText_ = new QLabel(error, page);
    errorText_->setObjectName(QStringLiteral("gateError"));
    // The message comes from a failure and is shown literally, even if it contains something like
    // markup.
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    // Fixed before the height is computed, since the height is that of the text wrapped at this
    // width.
    errorText_->setFixedWidth(480);
    // A centred label gets no height for its width from the layout: it takes the height of its lines.
    errorText_->setMinimumHeight(errorText_->heightForWidth(errorText_->width()));
    column->addWidget(errorText_, 0, Qt::AlignHCenter);
    retry_ = new QPushButton(AppLocalizations::in(this).retry(), page);
    retry_->setObjectName(QStringLiteral("gateRetry"));
    retry_->setMinimumWidth(140);
    // The check replaces this page with the loading ring while the click is still being handled,
    // which the deferred deletion in showPage() allows.
    connect(retry_, &QPushButton::clicked, this, &CashierLoginGate::checkEnrollment);
    column->addSpacing(12);
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}
