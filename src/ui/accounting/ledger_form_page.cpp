/*
 * Builds the frame of a form and runs its save. A form adds its fields from top to bottom, ends
 * the column, and hands `runSave()` a function that does the storing. The outcome comes back to
 * the page: success emits `saved()` and closes it, while a missing record or an error goes through
 * `fail()`, which makes the page usable again. `saving_` spans the whole run and keeps a second
 * save from starting.
 */
#include "ui/accounting/ledger_form_page.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

LedgerFormPage::LedgerFormPage(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    LedgerLook::followTheme(this, objectName);
    const LedgerLook::FormBar bar = LedgerLook::formBar(this, false);
    save_ = bar.save;
    cancel_ = bar.outlined;
    connect(cancel_, &QPushButton::clicked, this, [this] { LedgerLook::closePage(this); });

    fields_ = new QWidget;
    // The column is set on `fields_` before the scroll area takes the widget over, and the scroll
    // area owns it from then on.
    column_ = new QVBoxLayout(fields_);
    column_->setContentsMargins(24, 16, 24, 24);
    column_->setSpacing(4);
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(fields_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(bar.bar);
    outer->addWidget(scroll, 1);
}

// The input and error line keep the order they are shown in; a null `error` just leaves its line
// out. The caption is returned so that the form can set its text, and set it again when the
// language changes.
QLabel* LedgerFormPage::addField(QWidget* input, QLabel* error, const char* captionName)
{
    QLabel* caption = LedgerLook::caption(fields_, QString::fromLatin1(captionName));
    column_->addWidget(caption);
    column_->addWidget(input);
    if (error) column_->addWidget(error);
    column_->addSpacing(10);
    return caption;
}

void LedgerFormPage::addRow(QWidget* row) { column_->addWidget(row); }

// The stretch takes the spare height and so holds the fields at the top. A field added later would
// land below it.
void LedgerFormPage::endFields() { column_->addStretch(1); }

// `store` runs off the UI thread, so it should carry copies of the typed values and not read the
// widgets.
void LedgerFormPage::runSave(std::function<bool()> store, const QString& goneMessage)
{
    // The disabled button alone is not enough, since a form's `save()` can also be called
    // directly.
    if (saving_) return;
    saving_ = true;
    save_->setEnabled(false);
    AsyncRun::run(
        this, std::move(store),
        [this, goneMessage](bool stored) {
            if (!stored) {
                // Deleted meanwhile (elsewhere): nothing was stored.
                fail(goneMessage);
                return;
            }
            // `saved()` goes out before the page closes. `saving_` stays set and the button
            // disabled, so no further save can start on a page that is closing.
            Q_EMIT saved();
            LedgerLook::closePage(this);
        },
        [this](const QString& message) { fail(message); });
}

// The page is ready for another try before `saveFailed()` is emitted, so a listener may save again
// straight away.
void LedgerFormPage::fail(const QString& message)
{
    saving_ = false;
    save_->setEnabled(true);
    SnackBar::showColored(this, AppLocalizations::in(this).errorMessage(message), LedgerLook::kRed);
    Q_EMIT saveFailed();
}

// The constructor does not call this: a virtual call from there would not reach the form's
// override, whose fields do not exist yet either.
void LedgerFormPage::retranslate()
{
    save_->setText(AppLocalizations::in(this).paymentMethodFormSave().toUpper());
    cancel_->setText(AppLocalizations::in(this).cancel().toUpper());
}

void LedgerFormPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
