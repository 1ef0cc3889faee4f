/*
 * Saves pictures of the cloud till's dialogs in each language and look, and checks that their
 * texts fit. Each test fills a dialog with sample input, puts an error line in where there is one,
 * shows and saves it, and then measures its labels. The measuring comes after the showing because
 * label sizes are settled only once the dialog is laid out.
 */
#include "cloud_till_fixture.h"
#include "core/l10n/app_localizations.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/cloud_sync/cashier_login_prompt.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/cloud_sync/cloud_notice_dialog.h"
#include "ui/cloud_sync/service_man_dialog.h"
#include "ui/cloud_sync/stock_override_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CloudTillLooks : public LooksOf<CloudTillFixture> {
protected:
    // Each dialog fits its texts: nothing is cut at its edges.
    static void expectFits(QWidget& dialog)
    {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            // Hidden and empty labels show no text that could be cut.
            if (!label->isVisible() || label->text().isEmpty()) continue;
            // Compares a label's height with what its text needs when wrapped at its present
            // width. One pixel of slack is allowed: a text needing 40 passes at 39 and fails at
            // 38.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1) << label->text().toStdString();
        }
    }
};

}  // namespace

TEST_P(CloudTillLooks, StockOverride)
{
    StockOverrideDialog dialog(graph().stockOverrideApproval, QStringLiteral("Cola 1L"), 2.5, &screen);
    dialog.emailField()->setText(QStringLiteral("lead@shop.com"));
    // The error is set directly, with no approval attempted, so that the dialog is measured with
    // its error line filled.
    CloudDialogParts::setError(dialog.errorLine(), AppLocalizations::in(&dialog).stockOverrideNotVerified());
    showAndSaveScreenshot(dialog, QStringLiteral("stock_override_dialog") + suffix);
    expectFits(dialog);
    dialog.authoriseButton()->setBusy(true);
    saveScreenshot(dialog, QStringLiteral("stock_override_dialog_busy") + suffix);
}

TEST_P(CloudTillLooks, CashierLoginPrompt)
{
    CashierLoginPrompt dialog(graph().cashierIdentity, QStringLiteral("cloud.example.com"), &screen);
    dialog.emailField()->setText(QStringLiteral("mona@shop.com"));
    CloudDialogParts::setError(dialog.errorLine(), QString::fromLatin1(CashierLoginPrompt::kNoAccount));
    showAndSaveScreenshot(dialog, QStringLiteral("cashier_login_prompt") + suffix);
    expectFits(dialog);
    // An e-mail address reads left to right in right-to-left languages too.
    EXPECT_EQ(dialog.emailField()->layoutDirection(), Qt::LeftToRight);
}

TEST_P(CloudTillLooks, ServiceManAndNotices)
{
    ServiceManDialog form(&screen);
    form.nameField()->setText(QStringLiteral("Sami"));
    form.phoneField()->setText(QStringLiteral("+966 500 000 000"));
    showAndSaveScreenshot(form, QStringLiteral("service_man_dialog") + suffix);
    expectFits(form);
    // Hidden before the next dialog opens over the same screen.
    form.hide();

    const auto texts = AppLocalizations::of(&screen);
    // The texts are dereferenced below, so the test stops here if the screen finds none.
    ASSERT_TRUE(texts);
    CloudNoticeDialog sent(&screen, QString(), texts->serviceManCreatedTitle(), texts->serviceManCreatedBody());
    showAndSaveScreenshot(sent, QStringLiteral("service_man_pending") + suffix);
    expectFits(sent);
    sent.hide();
    CloudNoticeDialog open(&screen, QStringLiteral("sync_problem"), texts->sessionStillOpenTitle(),
                           texts->sessionStillOpenBody());
    showAndSaveScreenshot(open, QStringLiteral("shift_still_open") + suffix);
    expectFits(open);
}

INSTANTIATE_TEST_SUITE_P(Languages, CloudTillLooks, everyLook(), lookName);
