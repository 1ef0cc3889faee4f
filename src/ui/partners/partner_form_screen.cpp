/*
 * Shows the form that creates or edits one partner, with extra contractor fields for a supplier
 * and a website field for a customer. The constructor builds the widgets, fills them from state_,
 * then sets their texts and lists the addresses; each step needs the widgets of the one before.
 * Plain values live in the widgets until a save collects them through input(), while addresses
 * live in state_ and their rows are redrawn after a change. A save checks and snapshots the form
 * first, then writes through AsyncRun and handles the outcome back on the page. saving_ blocks a
 * second save, and finished_ lets the page close only once.
 */
#include "ui/partners/partner_form_screen.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/users/signed_in_user.h"
#include "ui/partners/address_form_dialog.h"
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
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("surface", QStringLiteral("card"));
    return frame;
}

QPushButton* iconButton(const QString& icon, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setProperty("flat", true);
    button->setIcon(MaterialIcons::icon(icon, 20, color));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    // Inside a dialog, an auto-default button could be pressed by Enter in a text field; switching
    // it off prevents that.
    button->setAutoDefault(false);
    return button;
}

// The outcome of a save on the worker thread.
struct SaveOutcome {
    // True only when the save returned without throwing; error then stays empty. On failure error
    // holds the message and id is empty.
    bool ok = false;
    QString error;
    std::optional<long long> id;  // the partner's, once saved
};

}  // namespace

// The cloud object is used by address from the running save, so it must outlive that work and not
// just the page.
PartnerFormScreen::PartnerFormScreen(PartnerFormState::Kind kind, std::optional<Partner> partner, PartnerStore& store,
                                     CloudOperations& cloud, const SignedInUser* rights, QString right, QWidget* parent)
    : QWidget(parent),
      store_(store),
      cloud_(cloud),
      rights_(rights),
      right_(std::move(right)),
      state_(std::move(partner), kind)
{
    setObjectName(isSupplier() ? QStringLiteral("supplierFormScreen") : QStringLiteral("customerFormScreen"));
    // The action bar: SAVE (a turning ring while saving) and DISCARD.
    QVBoxLayout* outer = nullptr;
    // outer is null until formActionBar() sets it through the reference; the scroll area is added
    // to that layout below.
    bar_ = PartnerLook::formActionBar(this, outer, palette().color(QPalette::Highlight));
    connect(bar_.save, &QPushButton::clicked, this, &PartnerFormScreen::savePartner);
    // Discard stays available while a save runs. The page then closes at once, and the late
    // outcome finds finished_ set.
    connect(bar_.discard, &QPushButton::clicked, this, [this] { finish(false); });

    QScrollArea* scroll = PartnerLook::scrollArea(buildForm(), this, false);
    outer->addWidget(scroll, 1);
    // Checking a box here can fire toggled and so run retranslate(), which touches widgets of all
    // the cards. That is why the whole form has to be built before its values are filled in.
    showInput(state_.initialInput());
    retranslate();
    showAddresses();
}

QWidget* PartnerFormScreen::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(isSupplier() ? QStringLiteral("supplierForm") : QStringLiteral("customerForm"));
    // Captions are left empty throughout this method because retranslate() sets them, together
    // with the hints, at construction and on each language change.
    fields_.name = new FormField(QString(), QString(), 1, form);
    fields_.name->setObjectName(QStringLiteral("nameField"));
    fields_.email = new FormField(QString(), QString(), 1, form);
    // Input method hints steer on-screen keyboards and do not validate what is typed. The only
    // field this page checks itself is the name.
    fields_.email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    fields_.phone = new FormField(QString(), QString(), 1, form);
    fields_.phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (!isSupplier()) {
        fields_.website = new FormField(QString(), QStringLiteral("https://www.example.com"), 1, form);
        fields_.website->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    }
    fields_.address = new FormField(QString(), QString(), 2, form);
    fields_.city = new FormField(QString(), QString(), 1, form);
    fields_.country = new FormField(QString(), QString(), 1, form);
    fields_.taxId = new FormField(QString(), QString(), 1, form);
    fields_.notes = new FormField(QString(), QString(), 3, form);
    fields_.name->lineEdit()->addAction(MaterialIcons::icon(QStringLiteral("person"), 20, PartnerLook::grey()),
                                        QLineEdit::LeadingPosition);
    // The report language: English or Arabic, named alike in both languages.
    fields_.languageCaption = new QLabel(form);
    fields_.languageCaption->setProperty("role", QStringLiteral("secondary"));
    fields_.language = new QComboBox(form);
    fields_.language->setObjectName(QStringLiteral("reportLanguageBox"));
    fields_.language->setMinimumHeight(38);
    // The item data holds the stored code and the text is only for display: showInput() looks the
    // entry up by its data and input() reads the data back.
    fields_.language->addItem(L::in(this).languageEnglish(), QStringLiteral("en"));
    fields_.language->addItem(L::in(this).languageArabic(), QStringLiteral("ar"));
    QWidget* addresses = buildAddressesCard();
    QWidget* contractor = isSupplier() ? buildContractorCard() : nullptr;
    QWidget* active = buildActiveCard();

    using namespace LayoutBuilder;
    // The website field is null for a supplier and the contractor card is null for a customer.
    // Both are listed regardless, so this builder has to accept null entries.
    Column{
        fields_.name,    fields_.email,   fields_.phone,
        fields_.website, fields_.address, Row{Stretched{fields_.city, 1}, Stretched{fields_.country, 1}}.spacing(12),
        fields_.taxId,   fields_.notes,   Column{fields_.languageCaption, fields_.language}.spacing(3),
        addresses,       contractor,      active,
        Stretch{},
    }
        .margins(24, 8, 24, 24)
        .spacing(12)
        .attachTo(form);
    return form;
}

// The counterpart of input(): a field added to one has to be added to the other, or its value is
// not shown or not collected on a save.
void PartnerFormScreen::showInput(const PartnerFormState::Input& in)
{
    fields_.name->setText(in.name);
    fields_.email->setText(in.email);
    fields_.phone->setText(in.phone);
    if (fields_.website) fields_.website->setText(in.website);
    if (contractor_.toggle) {
        contractor_.identityNumber->setText(in.identityNumber);
        contractor_.motorcycleNumber->setText(in.motorcycleNumber);
        contractor_.licensePlate->setText(in.licensePlateNumber);
        contractor_.toggle->setChecked(in.isContractor);
        // toggled fires only on a change, and a new box starts unchecked, so a partner who is no
        // contractor would raise no signal. Setting the visibility directly covers both cases.
        contractor_.section->setVisible(in.isContractor);
    }
    fields_.address->setText(in.address);
    fields_.city->setText(in.city);
    fields_.country->setText(in.country);
    fields_.taxId->setText(in.taxId);
    fields_.notes->setText(in.notes);
    // A new partner's documents are at first in the language he was made in.
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // An edited partner keeps the stored code. A new one follows the screen's locale: Arabic gives
    // "ar", and any other language, French for example, gives "en".
    const QString reportLanguage = state_.isEdit()                                 ? in.reportLanguage
                                   : texts->locale().language() == QLocale::Arabic ? QStringLiteral("ar")
                                                                                   : QStringLiteral("en");
    int languageIndex = fields_.language->findData(reportLanguage);
    if (languageIndex < 0) {
        // A language the form does not offer is shown, and kept, as stored.
        fields_.language->addItem(reportLanguage, reportLanguage);
        // addItem() appends, so the new entry is the last one. With a stored "fr", findData()
        // returns -1, the list grows from two entries to three, and index 2 is selected.
        languageIndex = fields_.language->count() - 1;
    }
    fields_.language->setCurrentIndex(languageIndex);
    fields_.active->setChecked(in.isActive);
}

QWidget* PartnerFormScreen::buildAddressesCard()
{
    QFrame* box = card(this);
    box->setObjectName(QStringLiteral("addressesCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(PartnerLook::iconLabel(QStringLiteral("location_on"), 22, PartnerLook::blue(), box));
    addresses_.title = new QLabel(box);
    QFont bold = addresses_.title->font();
    bold.setWeight(QFont::DemiBold);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    addresses_.title->setFont(bold);
    heading->addWidget(addresses_.title, 1);
    addresses_.add = new QPushButton(box);
    addresses_.add->setObjectName(QStringLiteral("addAddressButton"));
    addresses_.add->setProperty("flat", true);
    addresses_.add->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, PartnerLook::blue()));
    addresses_.add->setAutoDefault(false);
    connect(addresses_.add, &QPushButton::clicked, this, &PartnerFormScreen::addAddress);
    heading->addWidget(addresses_.add);
    column->addLayout(heading);
    // The rows get a container of their own so that showAddresses() can empty its layout without
    // touching the heading or the label for an empty list.
    auto* rows = new QWidget(box);
    addresses_.rows = new QVBoxLayout(rows);
    addresses_.rows->setContentsMargins(0, 0, 0, 0);
    addresses_.rows->setSpacing(0);
    column->addWidget(rows);
    addresses_.none = new QLabel(box);
    addresses_.none->setObjectName(QStringLiteral("noAddressesLabel"));
    addresses_.none->setProperty("role", QStringLiteral("secondary"));
    addresses_.none->setWordWrap(true);
    QFont italic = addresses_.none->font();
    italic.setItalic(true);
    addresses_.none->setFont(italic);
    column->addWidget(addresses_.none);
    return box;
}

QWidget* PartnerFormScreen::buildActiveCard()
{
    QFrame* box = card(this);
    box->setObjectName(QStringLiteral("activeCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    fields_.active = new QCheckBox(box);
    fields_.active->setObjectName(QStringLiteral("activeSwitch"));
    fields_.activeSubtitle = new QLabel(box);
    fields_.activeSubtitle->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(fields_.active);
    column->addWidget(fields_.activeSubtitle);
    // The subtitle's wording depends on the check mark and is chosen in retranslate(), so a toggle
    // simply runs that again.
    connect(fields_.active, &QCheckBox::toggled, this, [this] { retranslate(); });
    return box;
}

// Built for suppliers only. Elsewhere a null contractor_.toggle is the sign that this card does
// not exist, so the toggle and the other contractor widgets have to be created together.
QWidget* PartnerFormScreen::buildContractorCard()
{
    QFrame* box = card(this);
    box->setObjectName(QStringLiteral("contractorCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    contractor_.toggle = new QCheckBox(box);
    contractor_.toggle->setObjectName(QStringLiteral("contractorSwitch"));
    contractor_.subtitle = new QLabel(box);
    contractor_.subtitle->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(contractor_.toggle);
    column->addWidget(contractor_.subtitle);

    // Shown while the switch is on; turned off, it hides the fields and keeps
    // their texts, which are stored all the same.
    contractor_.section = new QWidget(box);
    contractor_.section->setObjectName(QStringLiteral("contractorSection"));
    auto* section = new QVBoxLayout(contractor_.section);
    section->setContentsMargins(0, 8, 0, 0);
    section->setSpacing(8);
    auto* divider = new QFrame(contractor_.section);
    divider->setProperty("surface", QStringLiteral("divider"));
    section->addWidget(divider);
    contractor_.title = new QLabel(contractor_.section);
    QFont bold = contractor_.title->font();
    bold.setWeight(QFont::Bold);
    contractor_.title->setFont(bold);
    // QColor::name() yields the #rrggbb form, which a style sheet accepts as a colour.
    contractor_.title->setStyleSheet(QStringLiteral("color: %1;").arg(PartnerLook::blue().name()));
    section->addWidget(contractor_.title);
    const auto compact = [this](const QString& icon, const QString& hint) {
        auto* field = new FormField(QString(), hint, 1, contractor_.section);
        field->lineEdit()->addAction(MaterialIcons::icon(icon, 20, PartnerLook::grey()), QLineEdit::LeadingPosition);
        return field;
    };
    contractor_.identityNumber = compact(QStringLiteral("badge"), QString());
    contractor_.identityNumber->setObjectName(QStringLiteral("identityNumberField"));
    contractor_.motorcycleNumber = compact(QStringLiteral("two_wheeler"), L::in(this).motorcycleNumberHint());
    contractor_.motorcycleNumber->setObjectName(QStringLiteral("motorcycleNumberField"));
    contractor_.licensePlate = compact(QStringLiteral("credit_card"), L::in(this).licensePlateNumberHint());
    contractor_.licensePlate->setObjectName(QStringLiteral("licensePlateNumberField"));
    section->addWidget(contractor_.identityNumber);
    section->addWidget(contractor_.motorcycleNumber);
    section->addWidget(contractor_.licensePlate);
    column->addWidget(contractor_.section);
    // A child hidden explicitly stays hidden when its parent is shown, so the section does not
    // appear with the page. showInput() and the switch decide from here on.
    contractor_.section->hide();
    connect(contractor_.toggle, &QCheckBox::toggled, this, [this](bool on) {
        contractor_.section->setVisible(on);
        retranslate();
    });
    return box;
}

// Rewrites captions, hints and the subtitles that depend on a check mark, and leaves typed values
// alone. It can therefore run at any time after the form is built: on a language change or on a
// toggle, even with half-filled fields.
void PartnerFormScreen::retranslate()
{
    bar_.save->setText(L::in(this).paymentMethodFormSave().toUpper());
    bar_.discard->setText(L::in(this).discard());
    // lineEdit() is null for a field that edits its text in box() instead, so the hint goes to
    // whichever editor the field has.
    const auto label = [this](FormField* field, const QString& caption, const QString& hint) {
        field->caption()->setText(caption);
        if (field->lineEdit())
            field->lineEdit()->setPlaceholderText(hint);
        else
            field->box()->setPlaceholderText(hint);
    };
    const bool supplier = isSupplier();
    if (supplier) {
        label(fields_.name, L::in(this).name(), L::in(this).supplierFormNameHint());
        label(fields_.email, L::in(this).userInfoEmail(), L::in(this).supplierFormEmailHint());
        label(fields_.phone, L::in(this).supplierFormPhone(), L::in(this).customerFormPhoneHint());
    } else {
        label(fields_.name, L::in(this).customerFormName(), L::in(this).customerFormNameHint());
        label(fields_.email, L::in(this).userInfoEmail(), L::in(this).customerFormEmailHint());
        label(fields_.phone, L::in(this).customerFormPhone(), L::in(this).customerFormPhoneHint());
        label(fields_.website, L::in(this).website(), QStringLiteral("https://www.example.com"));
    }
    label(fields_.address, L::in(this).customerFormAddress(), L::in(this).customerFormAddressHint());
    label(fields_.city, L::in(this).customerFormCity(), L::in(this).customerFormCityHint());
    label(fields_.country, L::in(this).customerFormCountry(), L::in(this).customerFormCountryHint());
    label(fields_.taxId, L::in(this).customerFormTaxId(), L::in(this).customerFormTaxIdHint());
    label(fields_.notes, L::in(this).notes(),
          supplier ? L::in(this).supplierFormNotesHint() : L::in(this).customerFormNotesHint());
    if (contractor_.toggle) {
        contractor_.toggle->setText(L::in(this).isContractor());
        contractor_.subtitle->setText(contractor_.toggle->isChecked() ? L::in(this).contractor()
                                                                      : L::in(this).regularSupplier());
        contractor_.title->setText(L::in(this).contractorInfo());
        label(contractor_.identityNumber, L::in(this).identityNumber(), L::in(this).nationalIdOrPassport());
        label(contractor_.motorcycleNumber, L::in(this).motorcycleNumber(), L::in(this).motorcycleNumberHint());
        label(contractor_.licensePlate, L::in(this).licensePlateNumber(), L::in(this).licensePlateNumberHint());
    }
    // An error on display is put again in the new language; without one, nothing is set, so a
    // language change never marks an untouched name as wrong. The missing name is the one error
    // this page puts on that field.
    if (!fields_.name->error().isEmpty()) fields_.name->setError(L::in(this).paymentMethodFormNameRequired());
    fields_.languageCaption->setText(L::in(this).reportLanguage());
    addresses_.title->setText(L::in(this).addressesTitle());
    addresses_.add->setText(L::in(this).buttonAdd());
    addresses_.none->setText(L::in(this).noAddressesAdded());
    fields_.active->setText(supplier ? L::in(this).status() : L::in(this).paymentMethodFormIsActive());
    fields_.activeSubtitle->setText(fields_.active->isChecked() ? L::in(this).active()
                                                                : L::in(this).paymentMethodsInactive());
    LeadingAlignment::apply(this);
}

void PartnerFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    // A change of direction arrives as an event of its own, so the alignment is redone here even
    // when no text changes.
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}

// Redraws the whole list from state_ instead of patching single rows, which keeps the rows, the
// button list and the captured positions in step. Call it after each change to the addresses.
void PartnerFormScreen::showAddresses()
{
    while (QLayoutItem* item = addresses_.rows->takeAt(0)) {
        // The redraw can start from a click on a button inside one of these rows. Deleting the row
        // at once would destroy the button while its signal is still being delivered, so deletion
        // waits for the event loop.
        if (QWidget* w = item->widget()) w->deleteLater();
        // takeAt() hands the layout item over to the caller, and deleting the item does not delete
        // its widget.
        delete item;
    }
    addresses_.buttons.clear();
    const auto& addresses = state_.addresses();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const PartnerAddress& a = addresses[i];
        // Dividers go between rows only: three addresses give two dividers and five layout
        // entries. A layout position is therefore not an address index, which is why the buttons
        // are kept in a list of their own.
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setProperty("surface", QStringLiteral("divider"));
            addresses_.rows->addWidget(divider);
        }
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("addressRow"));
        QHBoxLayout* line = PartnerLook::addressRow(a, row);
        line->setContentsMargins(0, 8, 0, 8);
        QPushButton* edit = iconButton(QStringLiteral("edit"), PartnerLook::blue(), row);
        edit->setObjectName(QStringLiteral("editAddressButton"));
        QPushButton* remove = iconButton(QStringLiteral("delete"), PartnerLook::red(), row);
        remove->setObjectName(QStringLiteral("deleteAddressButton"));
        line->addWidget(edit);
        line->addWidget(remove);
        // The position is captured by value and holds until the next redraw. After address 1 of 0,
        // 1 and 2 is removed, the former 2 is drawn anew as row 1 with handlers that carry 1.
        connect(edit, &QPushButton::clicked, this, [this, i] { editAddress(i); });
        connect(remove, &QPushButton::clicked, this, [this, i] { deleteAddress(i); });
        addresses_.rows->addWidget(row);
        addresses_.buttons.push_back({edit, remove});
    }
    addresses_.none->setVisible(addresses.empty());
    LeadingAlignment::apply(this);
}

// Returns null for an index past the last row. The pointer is good only until the next
// showAddresses(), which replaces the buttons.
QPushButton* PartnerFormScreen::editAddressButton(std::size_t index) const
{
    return index < addresses_.buttons.size() ? addresses_.buttons[index].edit : nullptr;
}

QPushButton* PartnerFormScreen::deleteAddressButton(std::size_t index) const
{
    return index < addresses_.buttons.size() ? addresses_.buttons[index].remove : nullptr;
}

// open() returns at once, so the result is taken in the accepted handler. Deletion on close goes
// through the event loop, which leaves the dialog readable there. If it holds no saved address,
// the list stays as it is.
void PartnerFormScreen::addAddress()
{
    auto* dialog = new AddressFormDialog(std::nullopt, state_.addressOwnerId(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (!dialog->savedAddress()) return;
        state_.addAddress(*dialog->savedAddress());
        showAddresses();
    });
    dialog->open();
}

void PartnerFormScreen::editAddress(std::size_t index)
{
    // The index is used directly on the list below, so a position past the end has to stop here.
    if (index >= state_.addresses().size()) return;
    auto* dialog = new AddressFormDialog(state_.addresses()[index], state_.addressOwnerId(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The index is the one from when the dialog opened. open() makes the dialog window-modal, so
    // clicks on this page cannot reorder or shorten the list before it is used.
    connect(dialog, &QDialog::accepted, this, [this, dialog, index] {
        if (!dialog->savedAddress()) return;
        state_.replaceAddress(index, *dialog->savedAddress());
        showAddresses();
    });
    dialog->open();
}

// Takes effect without asking. The redraw must follow the removal, because the old rows' handlers
// still carry the positions from before it.
void PartnerFormScreen::deleteAddress(std::size_t index)
{
    state_.removeAddress(index);
    showAddresses();
}

// Returns the texts as typed, without trimming. Fields this kind of form lacks keep the defaults
// of Input, and the contractor texts are read whether or not the switch is on.
PartnerFormState::Input PartnerFormScreen::input() const
{
    PartnerFormState::Input in;
    in.name = fields_.name->text();
    in.email = fields_.email->text();
    in.phone = fields_.phone->text();
    if (fields_.website) in.website = fields_.website->text();
    if (contractor_.toggle) {
        in.identityNumber = contractor_.identityNumber->text();
        in.motorcycleNumber = contractor_.motorcycleNumber->text();
        in.licensePlateNumber = contractor_.licensePlate->text();
        in.isContractor = contractor_.toggle->isChecked();
    }
    in.address = fields_.address->text();
    in.city = fields_.city->text();
    in.country = fields_.country->text();
    in.taxId = fields_.taxId->text();
    in.notes = fields_.notes->text();
    in.reportLanguage = fields_.language->currentData().toString();
    in.isActive = fields_.active->isChecked();
    return in;
}

// Swaps the Save button for the ring and back. Discard is left alone, so the page can be left
// during a save.
void PartnerFormScreen::setSaving(bool saving)
{
    saving_ = saving;
    bar_.save->setVisible(!saving);
    bar_.ring->setVisible(saving);
}

// The checks all return before setSaving(true), so a refused save leaves the form editable with
// its button still showing.
void PartnerFormScreen::savePartner()
{
    if (saving_ || finished_) return;
    // A name made only of spaces counts as empty: "   " trims to nothing, sets the error and moves
    // the focus to the field.
    if (fields_.name->trimmed().isEmpty()) {
        fields_.name->setError(L::in(this).paymentMethodFormNameRequired());
        fields_.name->input()->setFocus();
        return;
    }
    fields_.name->setError(QString());
    // Without a rights object there is no check and the save goes ahead.
    if (rights_ && !rights_->hasAccess(right_)) {
        SnackBar::showColored(this, PartnerLook::deniedText(), PartnerLook::red());
        return;
    }
    setSaving(true);
    // The record is taken before the work starts because widgets may be read only on the UI
    // thread. What is typed while the save runs is not part of it.
    const Partner record = state_.record(input(), Clock::now());
    const bool isEdit = state_.isEdit();
    const PartnerFormState::Kind kind = state_.kind();
    const bool supplier = isSupplier();
    // The work holds its own partner store over the shared table store and
    // the shared cloud seam, not the page: it finishes its writing and its
    // cloud upsert even when the page was discarded meanwhile.
    const auto apply = [this, supplier](const SaveOutcome& outcome) {
        // If the form was discarded meanwhile, closed(false) has already gone out. The outcome is
        // dropped: no message and no saved() signal, even when the write succeeded.
        if (finished_) return;
        if (!outcome.ok) {
            // Brings the Save button back with the entries untouched, so the user can correct them
            // or try again.
            setSaving(false);
            const QString message = supplier ? L::in(this).supplierErrorSaving(outcome.error)
                                             : L::in(this).customerErrorSaving(outcome.error);
            SnackBar::showColored(this, message, PartnerLook::red());
            return;
        }
        const QString done = supplier ? L::in(this).supplierSavedSuccess() : L::in(this).customerSavedSuccess();
        // The navigator is looked up before finish() takes the page out of it. The success message
        // goes there, since a message on this page would vanish with it.
        QWidget* host = Navigator::of(this);
        // Listeners get saved() first and closed(true) after it; a discard raises closed(false)
        // alone.
        if (outcome.id) Q_EMIT saved(*outcome.id);
        finish(true);
        SnackBar::showMessage(host ? host : window(), done);
    };
    // The job gets its own copy of the store, the record and the flags, and reads nothing from the
    // page. It is mutable because a captured copy is const otherwise, and the store is handed to
    // the save as a changeable object.
    AsyncRun::run(
        this,
        [store = store_, cloud = &cloud_, record, isEdit, kind]() mutable -> SaveOutcome {
            // apply learns of a failure only through the outcome, so a standard exception is
            // turned into one that carries its message.
            try {
                const PartnerFormState::Saved saved = PartnerFormState::save(store, *cloud, record, isEdit, kind);
                return {true, {}, saved.partner.id};
            } catch (const std::exception& e) {
                return {false, PosError::messageOf(e), std::nullopt};
            }
        },
        apply);
}

void PartnerFormScreen::finish(bool saved)
{
    if (finished_) return;
    // Set before the pop and the signal, so a call that comes back here from either returns at
    // once and closed() is emitted a single time.
    finished_ = true;
    // The page is this form or the frame around it.
    NavigatorPages::popPageOf(this);
    // The signal is emitted on this object after the pop, so popping must not destroy the page
    // immediately.
    Q_EMIT closed(saved);
}
