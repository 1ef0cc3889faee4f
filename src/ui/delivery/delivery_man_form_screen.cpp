/*
 * Fills a scrolling form from an optional delivery man and hands its input to the editor. The
 * constructor builds the fields first, then sets their values and last their texts, since
 * retranslate() touches nearly every widget. Saving takes input(), checks it for missing values
 * and runs an asynchronous create or edit, whose callbacks come back to this page. saving_ keeps a
 * second save from starting, and finished_ marks a page that has gone, so that late results are
 * dropped. A successful save and DISCARD both end in finish().
 */
#include "ui/delivery/delivery_man_form_screen.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/partners/form_field.h"
#include "ui/partners/partner_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/navigator_pages.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const QColor kFormSaveBlue(0x0F, 0x89, 0xF9);

// Capitalises the first letter of each word as it is typed.
void capitaliseWords(QLineEdit* field)
{
    // textEdited comes only from the user's editing, not from setText(), so writing the text back
    // below does not call this again.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        QString out = text;
        for (qsizetype i = 0; i < out.size(); ++i) {
            // Only a letter at the start or after white space is raised, the rest is left as
            // typed: "omar al-sayed" becomes "Omar Al-sayed", as the hyphen is no space.
            if (out[i].isLetter() && (i == 0 || out[i - 1].isSpace())) out[i] = out[i].toUpper();
        }
        // Unchanged text is not set again, because setText() drops the undo history and moves the
        // cursor to the end; that move is also why the position is kept and put back below.
        if (out == text) return;
        const int at = field->cursorPosition();
        field->setText(out);
        field->setCursorPosition(at);
    });
}

// Works as capitaliseWords() does, but on the whole text: "ab 12c" becomes "AB 12C".
void capitaliseAll(QLineEdit* field)
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString out = text.toUpper();
        if (out == text) return;
        const int at = field->cursorPosition();
        field->setText(out);
        field->setCursorPosition(at);
    });
}

void leadingIcon(FormField* field, const QString& icon)
{
    if (field->lineEdit())
        field->lineEdit()->addAction(MaterialIcons::icon(icon, 20, PartnerLook::grey()), QLineEdit::LeadingPosition);
}

}  // namespace

DeliveryManFormScreen::DeliveryManFormScreen(std::optional<DeliveryMan> man, DeliveryMenEditor& editor, QWidget* parent)
    : QWidget(parent),
      man_(std::move(man)),
      editor_(editor)
{
    setObjectName(QStringLiteral("deliveryManFormScreen"));
    // A page of its own also where no frame stands behind it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    QVBoxLayout* outer = nullptr;
    const PartnerLook::FormBar bar = PartnerLook::formActionBar(this, outer, kFormSaveBlue);
    save_ = bar.save;
    ring_ = bar.ring;
    discard_ = bar.discard;
    save_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                        " padding: 6px 16px; font-weight: bold; }")
                             .arg(kFormSaveBlue.name()));
    connect(save_, &QPushButton::clicked, this, &DeliveryManFormScreen::saveDeliveryMan);
    connect(discard_, &QPushButton::clicked, this, [this] { finish(false); });

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("deliveryManForm"));
    // The fields and the card must exist before the column below takes them in and before values
    // are set.
    buildFields(form);
    QFrame* activeCard = buildActiveCard(form);
    Column{name_, identity_, motorcycle_, phone_, notes_, activeCard, Stretch{1}}
        .spacing(12)
        .margins(24, 8, 24, 24)
        .attachTo(form);
    outer->addWidget(PartnerLook::scrollArea(form, this, false), 1);

    // The whole identity number only to a user who may manage delivery men:
    // anyone else sees the list's ending of it and can change nothing.
    const bool allowed = editor_.allowed();
    if (man_) {
        name_->setText(man_->name);
        identity_->setText(allowed ? man_->identityNumber : man_->identityEnding());
        motorcycle_->setText(man_->motorcycleNumber);
        phone_->setText(man_->phone.value_or(QString()));
    }
    // A new man starts active. Checking the box emits toggled(), which runs retranslate(), so
    // every widget that it touches has to exist by this point.
    active_->setChecked(man_ ? man_->isActive : true);
    // Disabling the form disables every field in it, the switch included, while DISCARD stays
    // usable on the bar outside it.
    if (!allowed) {
        form->setEnabled(false);
        save_->setVisible(false);
    }
    retranslate();
}

void DeliveryManFormScreen::buildFields(QWidget* form)
{
    name_ = new FormField(QString(), QString(), 1, form);
    name_->setObjectName(QStringLiteral("nameField"));
    identity_ = new FormField(QString(), QString(), 1, form);
    identity_->setObjectName(QStringLiteral("identityNumberField"));
    motorcycle_ = new FormField(QString(), QString(), 1, form);
    motorcycle_->setObjectName(QStringLiteral("motorcycleNumberField"));
    phone_ = new FormField(QString(), QString(), 1, form);
    phone_->setObjectName(QStringLiteral("phoneField"));
    phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    notes_ = new FormField(QString(), QString(), 3, form);
    notes_->setObjectName(QStringLiteral("notesField"));
    leadingIcon(name_, QStringLiteral("person"));
    leadingIcon(identity_, QStringLiteral("badge"));
    leadingIcon(motorcycle_, QStringLiteral("two_wheeler"));
    leadingIcon(phone_, QStringLiteral("phone"));
    capitaliseWords(name_->lineEdit());
    capitaliseAll(motorcycle_->lineEdit());
}

QFrame* DeliveryManFormScreen::buildActiveCard(QWidget* form)
{
    // The active switch on its card; its subtitle and mark follow it.
    auto* activeCard = new QFrame(form);
    activeCard->setObjectName(QStringLiteral("activeCard"));
    activeCard->setProperty("surface", QStringLiteral("card"));
    activeIcon_ = new QLabel(activeCard);
    activeIcon_->setObjectName(QStringLiteral("activeIcon"));
    active_ = new QCheckBox(activeCard);
    active_->setObjectName(QStringLiteral("activeSwitch"));
    activeSubtitle_ = new QLabel(activeCard);
    activeSubtitle_->setObjectName(QStringLiteral("activeSubtitle"));
    activeSubtitle_->setProperty("role", QStringLiteral("secondary"));
    Row{Aligned{activeIcon_, Qt::AlignVCenter}, Stretched{Column{active_, activeSubtitle_}.spacing(2), 1}}
        .margins(16, 12, 16, 12)
        .attachTo(activeCard);
    // The handler reads the new state from the box, so the subtitle and the icon change with each
    // toggle.
    connect(active_, &QCheckBox::toggled, this, [this] { retranslate(); });
    return activeCard;
}

// The values are given by position, so their order has to match the members of
// DeliveryMenEditor::Input. The texts go out as they stand in the fields, without trimming.
DeliveryMenEditor::Input DeliveryManFormScreen::input() const
{
    return {name_->text(),       identity_->text(), motorcycle_->text(), phone_->text(), notes_->box()->toPlainText(),
            active_->isChecked()};
}

// Runs at the end of construction, on each toggle of the switch and on a language or direction
// change, so it sets only texts, marks and alignment and leaves the input alone.
void DeliveryManFormScreen::retranslate()
{
    save_->setText(L::in(this).paymentMethodFormSave().toUpper());
    discard_->setText(L::in(this).discard().toUpper());
    const QString required = QStringLiteral(" *");
    name_->caption()->setText(L::in(this).name() + required);
    identity_->caption()->setText(L::in(this).identityNumber() + required);
    identity_->lineEdit()->setPlaceholderText(L::in(this).nationalIdOrPassport());
    motorcycle_->caption()->setText(L::in(this).motorcycleNumber() + required);
    motorcycle_->lineEdit()->setPlaceholderText(L::in(this).licensePlateNumber());
    phone_->caption()->setText(L::in(this).supplierFormPhone());
    notes_->caption()->setText(L::in(this).notes());
    active_->setText(L::in(this).active());
    const bool on = active_->isChecked();
    activeSubtitle_->setText(on ? L::in(this).availableForDeliveries() : L::in(this).notAvailableForDeliveries());
    // Drawn for the screen's pixel ratio, so that the mark stays sharp on a scaled display.
    activeIcon_->setPixmap(MaterialIcons::pixmap(on ? QStringLiteral("check_circle") : QStringLiteral("cancel"), 28,
                                                 on ? PartnerLook::green() : PartnerLook::red(), devicePixelRatioF()));
    LeadingAlignment::apply(this);
}

void DeliveryManFormScreen::setSaving(bool saving)
{
    saving_ = saving;
    save_->setVisible(!saving);
    ring_->setVisible(saving);
}

void DeliveryManFormScreen::saveDeliveryMan()
{
    // Needed besides hiding the button, as saveDeliveryMan() can also be called directly.
    if (saving_ || finished_) return;
    const DeliveryMenEditor::Input in = input();
    const DeliveryMenEditor::Missing missing = DeliveryMenEditor::missingOf(in);
    // All three are set on each try, so a field filled in since then gets an empty error in place
    // of its old one.
    name_->setError(missing.name ? L::in(this).pleaseEnterName() : QString());
    identity_->setError(missing.identityNumber ? L::in(this).pleaseEnterIdentityNumber() : QString());
    motorcycle_->setError(missing.motorcycleNumber ? L::in(this).pleaseEnterMotorcycleNumber() : QString());
    if (missing.any()) return;
    setSaving(true);
    // The id and the input are copied for the worker, which then reads nothing from the widgets.
    const std::optional<long long> id = man_ ? std::optional<long long>(man_->id) : std::nullopt;
    AsyncRun::run(
        this, [editor = &editor_, id, in] { return id ? editor->edit(*id, in) : editor->create(in); },
        [this](DeliveryMan man) {
            // DISCARD stays available while the save runs; if it has closed the page, nothing more
            // is reported here.
            if (finished_) return;
            const QString done =
                isEdit() ? L::in(this).deliveryManUpdatedSuccessfully() : L::in(this).deliveryManCreatedSuccessfully();
            // Found before finish() takes the page out of its window, since the message has to
            // outlive the page. With neither a navigator nor a parent, no message is shown.
            QWidget* host = Navigator::of(this);
            if (!host) host = parentWidget() ? parentWidget()->window() : nullptr;
            // saved() goes out before closed(true), so a listener has the stored man before it
            // hears that the page is gone.
            Q_EMIT saved(man);
            finish(true);
            if (host) SnackBar::showColored(host, done, PartnerLook::green());
        },
        [this](const QString& message) {
            if (finished_) return;
            setSaving(false);
            SnackBar::showColored(this, L::in(this).errorSavingDeliveryMan() + QStringLiteral(": ") + message,
                                  PartnerLook::red());
        });
}

void DeliveryManFormScreen::finish(bool saved)
{
    if (finished_) return;
    // Set before the page is popped or closed, so that a call coming back in the meantime returns
    // above and closed() is emitted once.
    finished_ = true;
    // The page is this form or the frame around it; without a navigator the
    // form is a window of its own.
    if (!NavigatorPages::popPageOf(this) && isWindow()) close();
    Q_EMIT closed(saved);
}

void DeliveryManFormScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
}
