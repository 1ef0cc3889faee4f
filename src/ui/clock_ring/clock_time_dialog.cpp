/*
 * Lets the cashier set a duration, its unit and a number of persons, and shows the price that
 * follows. Buttons and number fields feed choice_, which holds the state and does the arithmetic;
 * refresh then carries that state back into the labels and the enabled buttons. Only a confirmed
 * choice is copied into selection_, which the static show returns once the modal loop has ended. A
 * new input should follow the same path: change choice_, then call refresh.
 */
#include "ui/clock_ring/clock_time_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QColor kSessionAccent(0xFF1976D2);

QPushButton* stepButton(const QString& icon, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(MaterialIcons::icon(icon, 20, kSessionAccent));
    button->setFlat(true);
    button->setFixedSize(40, 36);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

// The build helpers create the widgets and keep them in members, and refresh writes to nearly all
// of them, so it must come after the last helper.
ClockTimeDialog::ClockTimeDialog(const QString& currencySymbol, const QString& productName, double hourlyRate,
                                 QWidget* parent)
    : QDialog(parent),
      symbol_(currencySymbol),
      rate_(hourlyRate)
{
    setObjectName(QStringLiteral("clockTimeDialog"));
    setModal(true);
    setWindowTitle(productName);

    QLabel* icon = MaterialIcons::label(this, QStringLiteral("schedule"), 26, kSessionAccent);
    QLabel* title = SettingsWidgets::heading(this, productName, 20);
    title->setObjectName(QStringLiteral("clockTimeTitle"));
    QLayout* unitRow = buildUnitRow();
    durationLabel_ = PlainLabel::make(AppLocalizations::in(this).clockHours(), this);
    durationLabel_->setObjectName(QStringLiteral("durationLabel"));
    QWidget* durationRow = stepperRow(Row::duration, durationLabel_);
    QLabel* personsLabel = PlainLabel::make(AppLocalizations::in(this).clockPersons(), this);
    QWidget* personsRow = stepperRow(Row::persons, personsLabel);
    auto* divider = new QFrame(this);
    divider->setProperty("surface", QStringLiteral("divider"));
    QLayout* totalRow = buildTotalRow();
    summary_ = SettingsWidgets::label(this, QString(), "secondary");
    summary_->setObjectName(QStringLiteral("clockTimeSummary"));
    QLayout* actions = buildActions();

    using LayoutBuilder::Stretched;
    LayoutBuilder::Column{
        LayoutBuilder::Row{icon, Stretched{title, 1}}.spacing(10),
        unitRow,
        durationRow,
        personsRow,
        divider,
        totalRow,
        summary_,
        LayoutBuilder::Space{4},
        actions,
    }
        .margins(24, 20, 24, 16)
        .spacing(14)
        .attachTo(this);
    setMinimumWidth(420);
    refresh();
    LeadingAlignment::apply(this);
}

QLayout* ClockTimeDialog::buildUnitRow()
{
    // The rate, and the unit as two segments of which one is chosen.
    QLabel* rate = SettingsWidgets::label(this, ClockTimeChoice::rateLine(symbol_, rate_), "secondary");
    rate->setObjectName(QStringLiteral("clockTimeRate"));
    auto* segments = new QButtonGroup(this);
    // In an exclusive group checking one segment unchecks the other, and a click on the chosen
    // segment cannot leave both unchecked.
    segments->setExclusive(true);
    hours_ = new QPushButton(AppLocalizations::in(this).clockHours(), this);
    hours_->setObjectName(QStringLiteral("hoursSegment"));
    minutes_ = new QPushButton(AppLocalizations::in(this).clockMinutes(), this);
    minutes_->setObjectName(QStringLiteral("minutesSegment"));
    // Both %1 marks are filled by the single arg call, so the border and the checked background
    // share the accent colour.
    const QString segmentStyle =
        QStringLiteral(
            "QPushButton { background: transparent; color: palette(text); border: 1px solid %1;"
            " border-radius: 0; padding: 6px 12px; }"
            "QPushButton:checked { background: %1; color: white; }")
            .arg(kSessionAccent.name());
    for (QPushButton* segment : {hours_, minutes_}) {
        segment->setCheckable(true);
        segment->setMinimumWidth(84);
        segment->setStyleSheet(segmentStyle);
        segments->addButton(segment);
    }
    // setChecked does not emit clicked, so chooseUnit does not run while the dialog is still being
    // built.
    hours_->setChecked(true);
    connect(hours_, &QPushButton::clicked, this, [this] { chooseUnit(ClockTimeChoice::Unit::hours); });
    connect(minutes_, &QPushButton::clicked, this, [this] { chooseUnit(ClockTimeChoice::Unit::minutes); });
    return LayoutBuilder::Row{LayoutBuilder::Stretched{rate, 1}, hours_, minutes_}.spacing(0).make();
}

QLayout* ClockTimeDialog::buildTotalRow()
{
    QLabel* caption = PlainLabel::make(AppLocalizations::in(this).total(), this);
    QFont captionFont = caption->font();
    captionFont.setPixelSize(16);
    caption->setFont(captionFont);
    total_ = PlainLabel::make(QString(), this);
    total_->setObjectName(QStringLiteral("clockTimeTotal"));
    QFont big = total_->font();
    big.setBold(true);
    big.setPixelSize(24);
    total_->setFont(big);
    return LayoutBuilder::Row{LayoutBuilder::Stretched{caption, 1}, total_}.make();
}

QLayout* ClockTimeDialog::buildActions()
{
    cancel_ = new QPushButton(AppLocalizations::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFlat(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    confirm_ = new QPushButton(LiteralText::of(AppLocalizations::in(this).clockAddAndSetUpRings()), this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setIcon(MaterialIcons::icon(QStringLiteral("check"), 18, Qt::white));
    // As the default button it also answers Enter pressed in a number field; while it is disabled,
    // Enter does nothing there.
    confirm_->setDefault(true);
    // The selection is stored before accept, because show reads it as soon as exec returns. Cancel
    // and Escape go through reject and leave it empty.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (!choice_.canConfirm()) return;
        selection_ = choice_.selection();
        accept();
    });
    return LayoutBuilder::Row{LayoutBuilder::Stretch{}, cancel_, confirm_}.make();
}

// Builds one line of label, minus, field and plus, and stores its three controls in duration_ or
// persons_, where stepper finds them again. The starting text 1 is written here and not read from
// choice_, so it has to agree with the count a new ClockTimeChoice holds.
QWidget* ClockTimeDialog::stepperRow(Row row, QLabel* label)
{
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The key becomes the front of the object names: the duration row gets durationMinus,
    // durationField and durationPlus.
    const QString key = row == Row::duration ? QStringLiteral("duration") : QStringLiteral("persons");
    Stepper& s = row == Row::duration ? duration_ : persons_;
    s.minus = stepButton(QStringLiteral("remove"), key + QStringLiteral("Minus"), box);
    s.field = new QLineEdit(QStringLiteral("1"), box);
    s.field->setObjectName(key + QStringLiteral("Field"));
    s.field->setAlignment(Qt::AlignCenter);
    s.field->setFixedWidth(88);
    s.field->setInputMethodHints(Qt::ImhDigitsOnly);
    // Signs, points and letters are refused. The pattern also matches empty text, so the cashier
    // can clear the field before typing a new number.
    s.field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), s.field));
    s.plus = stepButton(QStringLiteral("add"), key + QStringLiteral("Plus"), box);
    line->addWidget(label, 1);
    line->addWidget(s.minus);
    line->addWidget(s.field);
    line->addWidget(s.plus);
    connect(s.minus, &QPushButton::clicked, this, [this, row] { step(row, -1); });
    connect(s.plus, &QPushButton::clicked, this, [this, row] { step(row, 1); });
    // textEdited reports typing only, not setText, so the text that step writes does not come back
    // through typed.
    connect(s.field, &QLineEdit::textEdited, this, [this, row](const QString& text) { typed(row, text); });
    return box;
}

// Blocks in exec until the dialog is closed. The dialog lives on the stack, so the selection is
// returned by value before it is destroyed.
std::optional<ClockTimeSelection> ClockTimeDialog::show(QWidget* parent, const QString& currencySymbol,
                                                        const QString& productName, double hourlyRate)
{
    ClockTimeDialog dialog(currencySymbol, productName, hourlyRate, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selection();
}

QPushButton* ClockTimeDialog::unitButton(ClockTimeChoice::Unit unit) const
{
    return unit == ClockTimeChoice::Unit::hours ? hours_ : minutes_;
}

QLineEdit* ClockTimeDialog::field(Row row) const { return stepper(row).field; }
QPushButton* ClockTimeDialog::minusButton(Row row) const { return stepper(row).minus; }
QPushButton* ClockTimeDialog::plusButton(Row row) const { return stepper(row).plus; }

// Counts on from the number in choice_, not from the field's text: if the field holds text that
// typed ignored and choice_ still has 3, plus asks for 4. The count is read back after the change,
// so the field shows what choice_ really holds.
void ClockTimeDialog::step(Row row, int by)
{
    const int now = row == Row::duration ? choice_.duration() : choice_.persons();
    if (row == Row::duration)
        choice_.setDuration(now + by);
    else
        choice_.setPersons(now + by);
    const int count = row == Row::duration ? choice_.duration() : choice_.persons();
    QLineEdit* field = stepper(row).field;
    field->setText(QString::number(count));
    field->setCursorPosition(static_cast<int>(field->text().size()));
    refresh();
}

// Text that countOf gives no number for leaves choice_ and the price at the last accepted count.
// The field is not rewritten here, which would move the cursor while the cashier is typing.
void ClockTimeDialog::typed(Row row, const QString& text)
{
    const auto count = ClockTimeChoice::countOf(text);
    if (!count) return;
    if (row == Row::duration)
        choice_.setDuration(*count);
    else
        choice_.setPersons(*count);
    refresh();
}

void ClockTimeDialog::chooseUnit(ClockTimeChoice::Unit unit)
{
    choice_.setUnit(unit);
    refresh();
}

// Derives the display from choice_ alone, so it can be called after any change and as often as
// needed. It leaves both number fields as they are; step writes them itself.
void ClockTimeDialog::refresh()
{
    const bool minutes = choice_.unit() == ClockTimeChoice::Unit::minutes;
    // Both calls are needed: the group ignores unchecking its checked button. Going from minutes
    // to hours, the first call does nothing, and checking hours_ then releases minutes_.
    minutes_->setChecked(minutes);
    hours_->setChecked(!minutes);
    durationLabel_->setText(minutes ? AppLocalizations::in(this).clockMinutes()
                                    : AppLocalizations::in(this).clockHours());
    // Minus works from 2 upwards, so the buttons stop at 1: a step from 2 gives 1 and turns the
    // button off.
    duration_.minus->setEnabled(choice_.duration() >= 2);
    persons_.minus->setEnabled(choice_.persons() >= 2);
    // Plus stays on up to one below kMaxCount, so the last step lands exactly on the limit.
    const bool roomForMore = choice_.duration() < ClockTimeChoice::kMaxCount;
    duration_.plus->setEnabled(roomForMore);
    persons_.plus->setEnabled(choice_.persons() < ClockTimeChoice::kMaxCount);
    total_->setText(ClockTimeChoice::money(symbol_, choice_.total(rate_)));
    summary_->setText(choice_.summary(symbol_, rate_));
    confirm_->setEnabled(choice_.canConfirm());
}
