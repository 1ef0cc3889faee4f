/*
 * Gives document forms their common page, whose fields write to the state returned by form() and
 * are repainted from it. A derived page calls frame() first, then makeHeader() and, if it wants
 * notes, makeNotes(); only after that may retranslateFrame() run, because it uses the bar and
 * header widgets unchecked. Typed text and picked dates go to the state's setters, and
 * showHeader() brings the state's values back into the widgets. A save ends in the handler from
 * whenSaved(), which leads either to finish() or to refuseSave().
 */
#include "ui/documents/document_form_page.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/documents/document_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QString dayText(const QDate& date) { return Time::localDay(date); }

}  // namespace

// Builds no fields, because they read form(), which is pure virtual and cannot be called until the
// derived class is under construction.
DocumentFormPage::DocumentFormPage(const char* name, Look look, QWidget* parent) : QWidget(parent), look_(look)
{
    setObjectName(QString::fromLatin1(name));
    // The frame paints its body white; the page takes its theme's window colour.
    setAutoFillBackground(true);
}

// Sets the bar's pointers that retranslateFrame() and showSaving() use without a null check, so it
// has to come before both.
QVBoxLayout* DocumentFormPage::frame(int spacing)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const DocumentLook::FormBar bar = DocumentLook::formBar(this, look_.save, look_.discard);
    bar_ = bar.row;
    save_ = bar.save;
    savingRing_ = bar.saving;
    discard_ = bar.discard;
    discard_->setFlat(look_.flatDiscard);
    // The lambda calls the virtual discard() at the click, so a derived page's override takes
    // effect, for example to ask before leaving.
    connect(discard_, &QPushButton::clicked, this, [this] { discard(); });
    outer->addLayout(bar.row);
    return DocumentLook::scrolledBody(this, outer, spacing);
}

// The state behind form() must be ready here, since the number field takes its first text from it.
// The captions and date buttons stay without text until the derived page and showHeader() fill
// them.
QLayout* DocumentFormPage::makeHeader(QWidget* body, const std::function<LayoutBuilder::Column()>& makePartner)
{
    using namespace LayoutBuilder;
    numberCaption_ = DocumentLook::text(body, {}, "secondary");
    // The first text is given before textChanged is connected, so building the field does not
    // write the number back to the state.
    number_ = new QLineEdit(form().number(), body);
    number_->setObjectName(QString::fromLatin1(look_.number));
    connect(number_, &QLineEdit::textChanged, this, [this](const QString& text) { form().setNumber(text); });
    numberError_ = DocumentLook::text(body, {}, "error");
    numberError_->hide();
    // Qt's default Tab order is the order in which widgets are created, so moving this call would
    // move the partner's fields in it.
    const Column partner = makePartner();
    dateCaption_ = DocumentLook::text(body, {}, "secondary");
    secondDateCaption_ = DocumentLook::text(body, {}, "secondary");
    QPushButton* date = makeDateButton(body, false);
    QPushButton* secondDate = makeDateButton(body, true);
    return Row{Stretched{Column{numberCaption_, number_, numberError_, partner}.spacing(6), 1},
               Stretched{Column{dateCaption_, Aligned{date, Qt::AlignLeading}, secondDateCaption_,
                                Aligned{secondDate, Qt::AlignLeading}, Stretch{}}
                             .spacing(6),
                         1}}
        .spacing(24)
        .make();
}

// Makes either date's button and stores it in the member that showHeader() writes the text to;
// second chooses the name, icon, calendar and member alike.
QPushButton* DocumentFormPage::makeDateButton(QWidget* body, bool second)
{
    auto* button = new QPushButton(body);
    button->setObjectName(QString::fromLatin1(second ? look_.secondDate : look_.date));
    // White as the date it stands beside: the button is a raised one in the primary colour.
    button->setIcon(MaterialIcons::icon(
        second ? QString::fromLatin1(look_.secondDateIcon) : QStringLiteral("calendar_today"), 16, Qt::white));
    connect(button, &QPushButton::clicked, this, [this, second] { pickDate(second); });
    (second ? secondDateButton_ : dateButton_) = button;
    return button;
}

QPlainTextEdit* DocumentFormPage::makeNotes(QWidget* body, int lines, int margin)
{
    notesCaption_ = DocumentLook::text(body, {}, "secondary");
    notes_ = new QPlainTextEdit(body);
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setObjectName(QString::fromLatin1(look_.notes));
    // The height is counted in lines of the field's font: 3 lines of 17 pixels and a margin of 16
    // give 67 pixels.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * lines + margin);
    notes_->setPlainText(form().notes());
    // This textChanged carries no text, unlike the line edit's, so the notes are read back from
    // the field.
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] { form().setNotes(notes_->toPlainText()); });
    return notes_;
}

void DocumentFormPage::retranslateFrame()
{
    const QString save = L::in(this).paymentMethodFormSave();
    save_->setText(look_.upperSave ? save.toUpper() : save);
    discard_->setText(L::in(this).discard());
    numberError_->setText(L::in(this).required());
    // Notes are optional: a form that never called makeNotes() has no caption here.
    if (notesCaption_) notesCaption_->setText(L::in(this).notes());
    showHeader();
}

void DocumentFormPage::showHeader()
{
    // setText() moves the cursor to the end and drops the undo history, so the field is left alone
    // when it already holds the state's number, as it does while the user types.
    if (number_->text() != form().number()) number_->setText(form().number());
    dateButton_->setText(BidiText::leftToRightIn(this, dayText(form().date())));
    const std::optional<QDate>& second = form().secondDate();
    secondDateButton_->setText(second ? BidiText::leftToRightIn(this, dayText(*second)) : L::in(this).notSet());
}

void DocumentFormPage::showNumberCheck(const DocumentFormState::Check& check)
{
    // Works both ways: a later check with the number present hides the label again.
    numberError_->setVisible(check.numberMissing);
}

void DocumentFormPage::showSaving()
{
    const bool saving = form().isSaving();
    savingRing_->setVisible(saving);
    // A hidden SAVE gives its place to the ring, while a disabled one stays beside it.
    if (look_.hideSaveWhileSaving)
        save_->setVisible(!saving);
    else
        save_->setEnabled(!saving);
    if (look_.disableDiscardWhileSaving) discard_->setEnabled(!saving);
}

void DocumentFormPage::sayLoadFailure(const DocumentScreenState::Outcome& outcome)
{
    if (!outcome.ok()) SnackBar::showColored(this, L::in(this).errorLoadingData(outcome.message), DocumentLook::kRed);
}

// An empty message shows nothing but still emits saveFailed(). The default colour is an invalid
// QColor, which selects the uncoloured snack bar.
void DocumentFormPage::refuseSave(const QString& message, const QColor& colour)
{
    if (!message.isEmpty()) {
        if (colour.isValid())
            SnackBar::showColored(this, message, colour);
        else
            SnackBar::showMessage(this, message);
    }
    Q_EMIT saveFailed();
}

// failedText must be callable, as a failure calls it unchecked; saved may be empty. Both run when
// the save ends, so their texts are made then.
DocumentScreenState::Ended DocumentFormPage::whenSaved(std::function<QString(const QString&)> failedText,
                                                       std::function<QString()> saved)
{
    return [this, failedText = std::move(failedText),
            saved = std::move(saved)](const DocumentScreenState::Outcome& outcome) {
        if (outcome.ok()) {
            // Shown before finish(), while the page is still on its navigator.
            if (saved) SnackBar::showMessage(this, saved());
            finish(true);
            return;
        }
        refuseSave(failedText(outcome.message), DocumentLook::kRed);
    };
}

// With no second date and 7 days ahead, a calendar opened on 10 March starts on 17 March.
void DocumentFormPage::pickDate(bool second)
{
    const QDate today = Clock::now().date();
    // The ranges follow today: back to 2020 for the document, from today for the second date.
    DatePickDialog::Options options{
        .selected = second ? form().secondDate().value_or(today.addDays(look_.secondDateDaysAhead)) : form().date(),
        .first = second ? today : QDate(2020, 1, 1),
        .last = today.addYears(kYearsAhead),
        .cancelText = L::in(this).cancel(),
        .okText = L::in(this).ok()};
    auto* dialog =
        DatePickDialog::pick(this, QString::fromLatin1(second ? look_.secondDatePicker : look_.datePicker), options);
    // The picked day goes only to the state; the button's text changes when showHeader() next
    // runs.
    connect(dialog, &DatePickDialog::picked, this, [this, second](const QDate& day) {
        if (second)
            form().setSecondDate(day);
        else
            form().setDate(day);
    });
}

void DocumentFormPage::finish(bool saved)
{
    if (finished_) return;
    // Set before the signal, so a listener that leads back here cannot pop a second page.
    finished_ = true;
    Q_EMIT closed(saved);
    // Without a navigator above the page, closed() is the only effect, and removing the page is
    // left to whoever listens.
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}

void DocumentFormPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
