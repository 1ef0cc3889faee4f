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
    button->setAutoDefault(false);
    return button;
}

// The outcome of a save on the worker thread.
struct SaveOutcome {
    bool ok = false;
    QString error;
    std::optional<long long> id;  // the partner's, once saved
};

}  // namespace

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
    const PartnerLook::FormBar bar = PartnerLook::formActionBar(this, outer, palette().color(QPalette::Highlight));
    saveButton_ = bar.save;
    ring_ = bar.ring;
    discardButton_ = bar.discard;
    connect(saveButton_, &QPushButton::clicked, this, &PartnerFormScreen::savePartner);
    connect(discardButton_, &QPushButton::clicked, this, [this] { finish(false); });

    QScrollArea* scroll = PartnerLook::scrollArea(buildForm(), this, false);
    outer->addWidget(scroll, 1);
    showInput(state_.initialInput());
    retranslate();
    showAddresses();
}

QWidget* PartnerFormScreen::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(isSupplier() ? QStringLiteral("supplierForm") : QStringLiteral("customerForm"));
    name_ = new FormField(QString(), QString(), 1, form);
    name_->setObjectName(QStringLiteral("nameField"));
    email_ = new FormField(QString(), QString(), 1, form);
    email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    phone_ = new FormField(QString(), QString(), 1, form);
    phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (!isSupplier()) {
        website_ = new FormField(QString(), QStringLiteral("https://www.example.com"), 1, form);
        website_->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    }
    address_ = new FormField(QString(), QString(), 2, form);
    city_ = new FormField(QString(), QString(), 1, form);
    country_ = new FormField(QString(), QString(), 1, form);
    taxId_ = new FormField(QString(), QString(), 1, form);
    notes_ = new FormField(QString(), QString(), 3, form);
    name_->lineEdit()->addAction(MaterialIcons::icon(QStringLiteral("person"), 20, PartnerLook::grey()),
                                 QLineEdit::LeadingPosition);
    // The report language: English or Arabic, named alike in both languages.
    languageCaption_ = new QLabel(form);
    languageCaption_->setProperty("role", QStringLiteral("secondary"));
    language_ = new QComboBox(form);
    language_->setObjectName(QStringLiteral("reportLanguageBox"));
    language_->setMinimumHeight(38);
    language_->addItem(L::in(this).languageEnglish(), QStringLiteral("en"));
    language_->addItem(L::in(this).languageArabic(), QStringLiteral("ar"));
    QWidget* addresses = buildAddressesCard();
    QWidget* contractor = isSupplier() ? buildContractorCard() : nullptr;
    QWidget* active = buildActiveCard();

    using namespace LayoutBuilder;
    Column{
        name_,     email_,     phone_,
        website_,  address_,   Row{Stretched{city_, 1}, Stretched{country_, 1}}.spacing(12),
        taxId_,    notes_,     Column{languageCaption_, language_}.spacing(3),
        addresses, contractor, active,
        Stretch{},
    }
        .margins(24, 8, 24, 24)
        .spacing(12)
        .attachTo(form);
    return form;
}

void PartnerFormScreen::showInput(const PartnerFormState::Input& in)
{
    name_->setText(in.name);
    email_->setText(in.email);
    phone_->setText(in.phone);
    if (website_) website_->setText(in.website);
    if (contractor_) {
        identityNumber_->setText(in.identityNumber);
        motorcycleNumber_->setText(in.motorcycleNumber);
        licensePlate_->setText(in.licensePlateNumber);
        contractor_->setChecked(in.isContractor);
        contractorSection_->setVisible(in.isContractor);
    }
    address_->setText(in.address);
    city_->setText(in.city);
    country_->setText(in.country);
    taxId_->setText(in.taxId);
    notes_->setText(in.notes);
    // A new partner's documents are at first in the language he was made in.
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString reportLanguage = state_.isEdit()                                 ? in.reportLanguage
                                   : texts->locale().language() == QLocale::Arabic ? QStringLiteral("ar")
                                                                                   : QStringLiteral("en");
    int languageIndex = language_->findData(reportLanguage);
    if (languageIndex < 0) {
        // A language the form does not offer is shown, and kept, as stored.
        language_->addItem(reportLanguage, reportLanguage);
        languageIndex = language_->count() - 1;
    }
    language_->setCurrentIndex(languageIndex);
    active_->setChecked(in.isActive);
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
    addressesTitle_ = new QLabel(box);
    QFont bold = addressesTitle_->font();
    bold.setWeight(QFont::DemiBold);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    addressesTitle_->setFont(bold);
    heading->addWidget(addressesTitle_, 1);
    addAddressButton_ = new QPushButton(box);
    addAddressButton_->setObjectName(QStringLiteral("addAddressButton"));
    addAddressButton_->setProperty("flat", true);
    addAddressButton_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, PartnerLook::blue()));
    addAddressButton_->setAutoDefault(false);
    connect(addAddressButton_, &QPushButton::clicked, this, &PartnerFormScreen::addAddress);
    heading->addWidget(addAddressButton_);
    column->addLayout(heading);
    auto* rows = new QWidget(box);
    addressRows_ = new QVBoxLayout(rows);
    addressRows_->setContentsMargins(0, 0, 0, 0);
    addressRows_->setSpacing(0);
    column->addWidget(rows);
    noAddresses_ = new QLabel(box);
    noAddresses_->setObjectName(QStringLiteral("noAddressesLabel"));
    noAddresses_->setProperty("role", QStringLiteral("secondary"));
    noAddresses_->setWordWrap(true);
    QFont italic = noAddresses_->font();
    italic.setItalic(true);
    noAddresses_->setFont(italic);
    column->addWidget(noAddresses_);
    return box;
}

QWidget* PartnerFormScreen::buildActiveCard()
{
    QFrame* box = card(this);
    box->setObjectName(QStringLiteral("activeCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    active_ = new QCheckBox(box);
    active_->setObjectName(QStringLiteral("activeSwitch"));
    activeSubtitle_ = new QLabel(box);
    activeSubtitle_->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(active_);
    column->addWidget(activeSubtitle_);
    connect(active_, &QCheckBox::toggled, this, [this] { retranslate(); });
    return box;
}

QWidget* PartnerFormScreen::buildContractorCard()
{
    QFrame* box = card(this);
    box->setObjectName(QStringLiteral("contractorCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    contractor_ = new QCheckBox(box);
    contractor_->setObjectName(QStringLiteral("contractorSwitch"));
    contractorSubtitle_ = new QLabel(box);
    contractorSubtitle_->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(contractor_);
    column->addWidget(contractorSubtitle_);

    // Shown while the switch is on; turned off, it hides the fields and keeps
    // their texts, which are stored all the same.
    contractorSection_ = new QWidget(box);
    contractorSection_->setObjectName(QStringLiteral("contractorSection"));
    auto* section = new QVBoxLayout(contractorSection_);
    section->setContentsMargins(0, 8, 0, 0);
    section->setSpacing(8);
    auto* divider = new QFrame(contractorSection_);
    divider->setProperty("surface", QStringLiteral("divider"));
    section->addWidget(divider);
    contractorTitle_ = new QLabel(contractorSection_);
    QFont bold = contractorTitle_->font();
    bold.setWeight(QFont::Bold);
    contractorTitle_->setFont(bold);
    contractorTitle_->setStyleSheet(QStringLiteral("color: %1;").arg(PartnerLook::blue().name()));
    section->addWidget(contractorTitle_);
    const auto compact = [this](const QString& icon, const QString& hint) {
        auto* field = new FormField(QString(), hint, 1, contractorSection_);
        field->lineEdit()->addAction(MaterialIcons::icon(icon, 20, PartnerLook::grey()), QLineEdit::LeadingPosition);
        return field;
    };
    identityNumber_ = compact(QStringLiteral("badge"), QString());
    identityNumber_->setObjectName(QStringLiteral("identityNumberField"));
    motorcycleNumber_ = compact(QStringLiteral("two_wheeler"), L::in(this).motorcycleNumberHint());
    motorcycleNumber_->setObjectName(QStringLiteral("motorcycleNumberField"));
    licensePlate_ = compact(QStringLiteral("credit_card"), L::in(this).licensePlateNumberHint());
    licensePlate_->setObjectName(QStringLiteral("licensePlateNumberField"));
    section->addWidget(identityNumber_);
    section->addWidget(motorcycleNumber_);
    section->addWidget(licensePlate_);
    column->addWidget(contractorSection_);
    contractorSection_->hide();
    connect(contractor_, &QCheckBox::toggled, this, [this](bool on) {
        contractorSection_->setVisible(on);
        retranslate();
    });
    return box;
}

void PartnerFormScreen::retranslate()
{
    saveButton_->setText(L::in(this).paymentMethodFormSave().toUpper());
    discardButton_->setText(L::in(this).discard());
    const auto label = [this](FormField* field, const QString& caption, const QString& hint) {
        field->caption()->setText(caption);
        if (field->lineEdit())
            field->lineEdit()->setPlaceholderText(hint);
        else
            field->box()->setPlaceholderText(hint);
    };
    const bool supplier = isSupplier();
    if (supplier) {
        label(name_, L::in(this).name(), L::in(this).supplierFormNameHint());
        label(email_, L::in(this).userInfoEmail(), L::in(this).supplierFormEmailHint());
        label(phone_, L::in(this).supplierFormPhone(), L::in(this).customerFormPhoneHint());
    } else {
        label(name_, L::in(this).customerFormName(), L::in(this).customerFormNameHint());
        label(email_, L::in(this).userInfoEmail(), L::in(this).customerFormEmailHint());
        label(phone_, L::in(this).customerFormPhone(), L::in(this).customerFormPhoneHint());
        label(website_, L::in(this).website(), QStringLiteral("https://www.example.com"));
    }
    label(address_, L::in(this).customerFormAddress(), L::in(this).customerFormAddressHint());
    label(city_, L::in(this).customerFormCity(), L::in(this).customerFormCityHint());
    label(country_, L::in(this).customerFormCountry(), L::in(this).customerFormCountryHint());
    label(taxId_, L::in(this).customerFormTaxId(), L::in(this).customerFormTaxIdHint());
    label(notes_, L::in(this).notes(),
          supplier ? L::in(this).supplierFormNotesHint() : L::in(this).customerFormNotesHint());
    if (contractor_) {
        contractor_->setText(L::in(this).isContractor());
        contractorSubtitle_->setText(contractor_->isChecked() ? L::in(this).contractor()
                                                              : L::in(this).regularSupplier());
        contractorTitle_->setText(L::in(this).contractorInfo());
        label(identityNumber_, L::in(this).identityNumber(), L::in(this).nationalIdOrPassport());
        label(motorcycleNumber_, L::in(this).motorcycleNumber(), L::in(this).motorcycleNumberHint());
        label(licensePlate_, L::in(this).licensePlateNumber(), L::in(this).licensePlateNumberHint());
    }
    if (!name_->error().isEmpty()) name_->setError(L::in(this).paymentMethodFormNameRequired());
    languageCaption_->setText(L::in(this).reportLanguage());
    addressesTitle_->setText(L::in(this).addressesTitle());
    addAddressButton_->setText(L::in(this).buttonAdd());
    noAddresses_->setText(L::in(this).noAddressesAdded());
    active_->setText(supplier ? L::in(this).status() : L::in(this).paymentMethodFormIsActive());
    activeSubtitle_->setText(active_->isChecked() ? L::in(this).active() : L::in(this).paymentMethodsInactive());
    LeadingAlignment::apply(this);
}

void PartnerFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}

void PartnerFormScreen::showAddresses()
{
    while (QLayoutItem* item = addressRows_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    addressButtons_.clear();
    const auto& addresses = state_.addresses();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const PartnerAddress& a = addresses[i];
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setProperty("surface", QStringLiteral("divider"));
            addressRows_->addWidget(divider);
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
        connect(edit, &QPushButton::clicked, this, [this, i] { editAddress(i); });
        connect(remove, &QPushButton::clicked, this, [this, i] { deleteAddress(i); });
        addressRows_->addWidget(row);
        addressButtons_.push_back({edit, remove});
    }
    noAddresses_->setVisible(addresses.empty());
    LeadingAlignment::apply(this);
}

QPushButton* PartnerFormScreen::editAddressButton(std::size_t index) const
{
    return index < addressButtons_.size() ? addressButtons_[index].edit : nullptr;
}

QPushButton* PartnerFormScreen::deleteAddressButton(std::size_t index) const
{
    return index < addressButtons_.size() ? addressButtons_[index].remove : nullptr;
}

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
    if (index >= state_.addresses().size()) return;
    auto* dialog = new AddressFormDialog(state_.addresses()[index], state_.addressOwnerId(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, index] {
        if (!dialog->savedAddress()) return;
        state_.replaceAddress(index, *dialog->savedAddress());
        showAddresses();
    });
    dialog->open();
}

void PartnerFormScreen::deleteAddress(std::size_t index)
{
    state_.removeAddress(index);
    showAddresses();
}

PartnerFormState::Input PartnerFormScreen::input() const
{
    PartnerFormState::Input in;
    in.name = name_->text();
    in.email = email_->text();
    in.phone = phone_->text();
    if (website_) in.website = website_->text();
    if (contractor_) {
        in.identityNumber = identityNumber_->text();
        in.motorcycleNumber = motorcycleNumber_->text();
        in.licensePlateNumber = licensePlate_->text();
        in.isContractor = contractor_->isChecked();
    }
    in.address = address_->text();
    in.city = city_->text();
    in.country = country_->text();
    in.taxId = taxId_->text();
    in.notes = notes_->text();
    in.reportLanguage = language_->currentData().toString();
    in.isActive = active_->isChecked();
    return in;
}

void PartnerFormScreen::setSaving(bool saving)
{
    saving_ = saving;
    saveButton_->setVisible(!saving);
    ring_->setVisible(saving);
}

void PartnerFormScreen::savePartner()
{
    if (saving_ || finished_) return;
    if (name_->trimmed().isEmpty()) {
        name_->setError(L::in(this).paymentMethodFormNameRequired());
        name_->input()->setFocus();
        return;
    }
    name_->setError(QString());
    if (rights_ && !rights_->hasAccess(right_)) {
        SnackBar::showColored(this, PartnerLook::deniedText(), PartnerLook::red());
        return;
    }
    setSaving(true);
    const Partner record = state_.record(input(), Clock::now());
    const bool isEdit = state_.isEdit();
    const PartnerFormState::Kind kind = state_.kind();
    const bool supplier = isSupplier();
    // The work holds its own partner store over the shared table store and
    // the shared cloud seam, not the page: it finishes its writing and its
    // cloud upsert even when the page was discarded meanwhile.
    const auto apply = [this, supplier](const SaveOutcome& outcome) {
        if (finished_) return;
        if (!outcome.ok) {
            setSaving(false);
            const QString message = supplier ? L::in(this).supplierErrorSaving(outcome.error)
                                             : L::in(this).customerErrorSaving(outcome.error);
            SnackBar::showColored(this, message, PartnerLook::red());
            return;
        }
        const QString done = supplier ? L::in(this).supplierSavedSuccess() : L::in(this).customerSavedSuccess();
        QWidget* host = Navigator::of(this);
        if (outcome.id) Q_EMIT saved(*outcome.id);
        finish(true);
        SnackBar::showMessage(host ? host : window(), done);
    };
    AsyncRun::run(
        this,
        [store = store_, cloud = &cloud_, record, isEdit, kind]() mutable -> SaveOutcome {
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
    finished_ = true;
    // The page is this form or the frame around it.
    NavigatorPages::popPageOf(this);
    Q_EMIT closed(saved);
}
