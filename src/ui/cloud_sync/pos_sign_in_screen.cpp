/*
 * Builds the sign-in page from three parts, a top, a form and a ledger, and moves those same
 * widgets between two prepared arrangements as the page's width changes. What is shown comes from
 * state_: new inputs or a change of form go into it first, and the parts are then told to show it.
 * Submitting takes the opposite way, from the fields through state_ to the caller's callback. The
 * parts must exist before the arrangements are filled, so the constructor creates them, builds the
 * empty arrangements and then calls arrange.
 */
#include "ui/cloud_sync/pos_sign_in_screen.h"

#include "ui/cloud_sync/pos_sign_in_parts.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_section_rule.h"
#include "ui/widgets/layout_builder.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Shares of the width left over after the one pixel rule: at 1281 wide, 1280 remain and split 10
// to 6 into 800 for the form and 480 for the ledger, as long as neither side's minimum width is
// larger.
constexpr int kSignInFormStretch = 10;
constexpr int kSignInLedgerStretch = 6;

}  // namespace

PosSignInScreen::PosSignInScreen(PosSignInInputs inputs, Submit submit, LanguageCallback onLocaleChanged,
                                 QWidget* parent)
    : QWidget(parent),
      state_(std::move(inputs)),
      onSubmit_(std::move(submit)),
      onLocaleChanged_(std::move(onLocaleChanged))
{
    setObjectName(QStringLiteral("posSignInScreen"));
    setPalette(PosSignInLook::palette(palette()));
    setStyleSheet(PosSignInLook::styleSheet());

    top_ = new PosSignInTop(this);
    // The form reports back through three callbacks: submit, change of form and change of
    // language. The language callback is tested first because calling an empty std::function
    // throws.
    form_ = new PosSignInForm({[this] { submitNow(); }, [this](bool fresh) { switchForm(fresh); },
                               [this](const QString& code) {
                                   if (onLocaleChanged_) onLocaleChanged_(code);
                               }},
                              this);
    ledger_ = new PosSignInLedger(this);
    buildArrangements();

    twoColumns_ = true;  // so that the first arrangement is made
    // The page starts as one column whatever its width; the first resize event then picks the
    // arrangement that fits.
    arrange(false);
    form_->showForm(state_, false);
    showState();
    followDirection();
}

// Creates both arrangements without the three parts in them. arrange puts the parts in and relies
// on the item order set up here.
void PosSignInScreen::buildArrangements()
{
    using namespace LayoutBuilder;
    // Side by side: the top across, then the form and the ledger, each
    // scrolling by itself, a rule on the form's end side.
    sideBySide_ = new QWidget(this);
    formScroll_ = PosSignInLook::scrollArea(sideBySide_);
    ledgerScroll_ = PosSignInLook::scrollArea(sideBySide_);
    auto* endRule = new PosSignInBand(PosColors::color(PosColors::kRule), 0, sideBySide_);
    endRule->setFixedWidth(1);
    // At this point the column holds just the row of form and ledger, which takes all the height
    // left. arrange inserts the top above it at index 0.
    sideBySideTop_ = Column{Stretched{Row{Stretched{formScroll_, kSignInFormStretch}, endRule,
                                          Stretched{ledgerScroll_, kSignInLedgerStretch}}
                                          .spacing(0),
                                      1}}
                         .spacing(0)
                         .noMargins()
                         .attachTo(sideBySide_);

    // One column: everything below each other, scrolling together.
    columnScroll_ = PosSignInLook::scrollArea(this);
    auto* columnBody = new QWidget;
    // The side margins of 40 match the side that arrange gives the ledger in one column, so the
    // two numbers have to change together.
    columnRule_ = new PosSectionRule(QMargins(40, 0, 40, 0), columnBody);
    column_ = Column{columnRule_, Stretch{}}.spacing(0).noMargins().attachTo(columnBody);
    // The body has no parent until the scroll area takes ownership here. Its layout is attached
    // beforehand, because a layout added after setWidget would leave the body without a proper
    // size.
    columnScroll_->setWidget(columnBody);

    arrangements_ = new QStackedLayout(this);
    arrangements_->addWidget(sideBySide_);
    arrangements_->addWidget(columnScroll_);
}

// Moves the three parts into the other arrangement. They are moved and not rebuilt, so typed text
// and the remember box survive a resize.
void PosSignInScreen::arrange(bool twoColumns)
{
    // Resize events arrive in quick succession while a window is dragged; without this return each
    // of them would reparent the parts again.
    if (twoColumns == twoColumns_) return;
    twoColumns_ = twoColumns;
    // Reparenting a widget takes the focus from it, so the focused widget is noted here and given
    // the focus back at the end. Focus outside this page is left alone.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused)) focused = nullptr;
    if (twoColumns) {
        sideBySideTop_->insertWidget(0, top_);
        formScroll_->setWidget(form_);
        ledgerScroll_->setWidget(ledger_);
        arrangements_->setCurrentWidget(sideBySide_);
    } else {
        // The scroll areas give up the form and the ledger before the column takes them. On the
        // first call the parts have not been put there yet, and there is nothing to take.
        formScroll_->takeWidget();
        ledgerScroll_->takeWidget();
        // The indexes count on the column holding the rule and the stretch. Inserting at 0 and 1
        // gives top, form, rule, stretch; the ledger at 3 then lands between the rule and the
        // stretch.
        column_->insertWidget(0, top_);
        column_->insertWidget(1, form_);
        column_->insertWidget(3, ledger_);
        arrangements_->setCurrentWidget(columnScroll_);
    }
    // QScrollArea::setWidget turns the widget's background filling on, which would cover the
    // page's own paper colour, and a change of parent hides a widget. Both are undone for all
    // three parts after either move.
    for (QWidget* moved : std::initializer_list<QWidget*>{top_, form_, ledger_}) {
        moved->setAutoFillBackground(false);
        moved->show();
    }
    columnRule_->setVisible(!twoColumns);
    // One column: the ledger's edges line up with the form's.
    ledger_->setSide(twoColumns ? 32 : 40);
    top_->setTwoColumns(twoColumns);
    if (focused) focused->setFocus(Qt::OtherFocusReason);
}

// Clears the password even when the form ends up unchanged, but leaves the e-mail field alone.
// state_ has the last word on the form: asking for the remembered one with no cashier remembered
// keeps the fresh one.
void PosSignInScreen::switchForm(bool fresh)
{
    form_->passwordField()->clear();
    const bool switched = state_.showForm(fresh);
    form_->showForm(state_, switched);
}

void PosSignInScreen::setInputs(PosSignInInputs inputs)
{
    // typing() reads the fields as the user left them, before the form is redrawn. The answer
    // decides whether a cashier who has just become known may replace the fresh form.
    const bool switched = state_.setInputs(std::move(inputs), typing());
    form_->showForm(state_, switched);
    showState();
}

// The text is not trimmed, so a single blank already counts as typing and keeps the fresh form in
// place.
bool PosSignInScreen::typing() const
{
    return !form_->emailField()->text().isEmpty() || !form_->passwordField()->text().isEmpty();
}

// Does nothing without a callback or while the inputs say busy, since submission() then returns
// none; a second press during a sign-in is therefore dropped. Empty text is not filtered out here,
// and the fields keep their content.
void PosSignInScreen::submitNow()
{
    if (!onSubmit_) return;
    const std::optional<PosSignInState::Submission> submission = state_.submission(
        form_->emailField()->text(), form_->passwordField()->text(), form_->rememberBox()->isChecked());
    if (submission) onSubmit_(submission->email, submission->password, submission->remember);
}

// Used when the inputs are new, at construction and in setInputs. A change of form goes through
// the form's showForm alone.
void PosSignInScreen::showState()
{
    top_->showState(state_);
    form_->showState(state_);
    ledger_->showState(state_);
}

// Run once at construction and again on each change of layout direction, because the event reports
// changes and not the direction the page starts with.
void PosSignInScreen::followDirection()
{
    top_->followDirection();
    form_->followDirection();
}

QLineEdit* PosSignInScreen::emailField() const { return form_->emailField(); }

QLineEdit* PosSignInScreen::passwordField() const { return form_->passwordField(); }

PosButton* PosSignInScreen::showPasswordButton() const { return form_->showPasswordButton(); }

QCheckBox* PosSignInScreen::rememberBox() const { return form_->rememberBox(); }

PosButton* PosSignInScreen::submitButton() const { return form_->submitButton(); }

PosButton* PosSignInScreen::useAnotherAccountButton() const { return form_->useAnotherAccountButton(); }

PosButton* PosSignInScreen::backToRememberedButton() const { return form_->backToRememberedButton(); }

PosButton* PosSignInScreen::englishButton() const { return form_->englishButton(); }

PosButton* PosSignInScreen::arabicButton() const { return form_->arabicButton(); }

QString PosSignInScreen::connectionText() const { return form_->connectionText(); }

QString PosSignInScreen::errorText() const { return form_->errorText(); }

QString PosSignInScreen::rememberedInitial() const { return form_->rememberedInitial(); }

QString PosSignInScreen::rememberedName() const { return form_->rememberedName(); }

QString PosSignInScreen::rememberedMeta() const { return form_->rememberedMeta(); }

QString PosSignInScreen::mastheadIdentity() const { return top_->identity(); }

QString PosSignInScreen::mastheadBuild() const { return top_->build(); }

QWidget* PosSignInScreen::buildLineWidget() const { return top_->buildLineWidget(); }

BrandMark* PosSignInScreen::mark() const { return top_->mark(); }

std::optional<QString> PosSignInScreen::ledgerValue(const QString& label) const { return ledger_->value(label); }

QString PosSignInScreen::openedLine() const { return ledger_->openedLine(); }

QWidget* PosSignInScreen::ledgerValueWidget(const QString& label) const { return ledger_->valueWidget(label); }

void PosSignInScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints the paper colour over the whole page; it shows wherever the widgets above do not fill
    // their own background.
    painter.fillRect(rect(), PosColors::color(PosColors::kPaper));
}

void PosSignInScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The limit itself belongs to the wide arrangement: 980 gives two columns, 979 gives one.
    arrange(event->size().width() >= kTwoColumnWidth);
}

void PosSignInScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) followDirection();
}

// Runs on every show and not just the first, so a page that was hidden and comes back without
// focus gets it again. The field depends on which form state_ is on.
void PosSignInScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The form's first field takes the keys, unless the user is already in one.
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused)) form_->firstField(state_.isFresh())->setFocus(Qt::OtherFocusReason);
}
