/*
 * Chooses between two page builders while the gate is constructed and stacks the page it gets; the
 * cloud builder is process-wide, so it has to be set before a gate is made.
 */
#include "ui/cloud/cashier_login_gate.h"

#include "core/cloud/machine_credentials.h"

#include <QStackedLayout>

namespace {

CashierLoginGate::CloudSignIn& cloudSignIn()
{
    static CashierLoginGate::CloudSignIn builder;
    return builder;
}

}  // namespace

void CashierLoginGate::setCloudSignIn(CloudSignIn builder) { cloudSignIn() = std::move(builder); }

CashierLoginGate::CashierLoginGate(LocalSignIn localSignIn, LanguageCallback setLocale, QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    // The enrolment answer is local and immediate: the gate decides once, here.
    QWidget* page = nullptr;
    // The builder is tested too, because calling an empty std::function throws.
    if (MachineCredentials::isEnrolled() && cloudSignIn())
        page = cloudSignIn()(setLocale);
    else
        page = localSignIn();
    stack_->addWidget(page);
}

QWidget* CashierLoginGate::current() const { return stack_->currentWidget(); }
