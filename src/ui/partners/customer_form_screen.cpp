#include "ui/partners/customer_form_screen.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/partners/address_form_dialog.h"
#include "ui/partners/form_field.h"
#include "ui/partners/partner_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"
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
};

}  // namespace

CustomerFormScreen::CustomerFormScreen(std::optional<Partner> partner, PartnerStore& store, CloudOperations& cloud,
                                       QWidget* parent)
    : QWidget(parent),
      store_(store),
      cloud_(cloud),
      state_(std::move(partner))
{
    setObjectName(QStringLiteral("customerFormScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The action bar: SAVE (a turning ring while saving) and DISCARD.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("actionBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(24, 12, 24, 12);
    barRow->setSpacing(12);
    saveButton_ = new QPushButton(bar);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setMinimumWidth(96);
    saveButton_->setAutoDefault(false);
    ring_ = new BusyRing(palette().color(QPalette::Highlight), 24, bar);
    ring_->setObjectName(QStringLiteral("savingRing"));
    ring_->hide();
    discardButton_ = new QPushButton(bar);
    discardButton_->setObjectName(QStringLiteral("discardButton"));
    discardButton_->setAutoDefault(false);
    discardButton_->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: palette(highlight);"
                       " border: 1px solid palette(highlight); }"));
    barRow->addWidget(saveButton_);
    barRow->addWidget(ring_);
    barRow->addWidget(discardButton_);
    barRow->addStretch(1);
    outer->addWidget(bar);
    connect(saveButton_, &QPushButton::clicked, this, &CustomerFormScreen::savePartner);
    connect(discardButton_, &QPushButton::clicked, this, [this] { finish(false); });

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("customerForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(12);

    name_ = new FormField(QString(), QString(), 1, form);
    name_->setObjectName(QStringLiteral("nameField"));
    email_ = new FormField(QString(), QString(), 1, form);
    email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    phone_ = new FormField(QString(), QString(), 1, form);
    phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    website_ = new FormField(QString(), QStringLiteral("https://www.example.com"), 1, form);
    website_->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    address_ = new FormField(QString(), QString(), 2, form);
    city_ = new FormField(QString(), QString(), 1, form);
    country_ = new FormField(QString(), QString(), 1, form);
    taxId_ = new FormField(QString(), QString(), 1, form);
    notes_ = new FormField(QString(), QString(), 3, form);
    name_->lineEdit()->addAction(MaterialIcons::icon(QStringLiteral("person"), 20, PartnerLook::grey()),
                                 QLineEdit::LeadingPosition);

    column->addWidget(name_);
    column->addWidget(email_);
    column->addWidget(phone_);
    column->addWidget(website_);
    column->addWidget(address_);
    auto* place = new QHBoxLayout;
    place->setSpacing(12);
    place->addWidget(city_, 1);
    place->addWidget(country_, 1);
    column->addLayout(place);
    column->addWidget(taxId_);
    column->addWidget(notes_);

    // The report language: English or Arabic, named alike in both languages.
    auto* languageColumn = new QVBoxLayout;
    languageColumn->setSpacing(3);
    languageCaption_ = new QLabel(form);
    languageCaption_->setProperty("role", QStringLiteral("secondary"));
    languageColumn->addWidget(languageCaption_);
    language_ = new QComboBox(form);
    language_->setObjectName(QStringLiteral("reportLanguageBox"));
    language_->setMinimumHeight(38);
    language_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    language_->addItem(QStringLiteral("Arabic"), QStringLiteral("ar"));
    languageColumn->addWidget(language_);
    column->addLayout(languageColumn);

    column->addWidget(buildAddressesCard());
    column->addWidget(buildActiveCard());
    column->addStretch(1);

    QScrollArea* scroll = PartnerLook::scrollArea(form, this, false);
    outer->addWidget(scroll, 1);

    const CustomerFormState::Input in = state_.initialInput();
    name_->setText(in.name);
    email_->setText(in.email);
    phone_->setText(in.phone);
    website_->setText(in.website);
    address_->setText(in.address);
    city_->setText(in.city);
    country_->setText(in.country);
    taxId_->setText(in.taxId);
    notes_->setText(in.notes);
    int languageIndex = language_->findData(in.reportLanguage);
    if (languageIndex < 0) {
        // A language the form does not offer is shown, and kept, as stored.
        language_->addItem(in.reportLanguage, in.reportLanguage);
        languageIndex = language_->count() - 1;
    }
    language_->setCurrentIndex(languageIndex);
    active_->setChecked(in.isActive);

    retranslate();
    showAddresses();
}

QWidget* CustomerFormScreen::buildAddressesCard()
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
    connect(addAddressButton_, &QPushButton::clicked, this, &CustomerFormScreen::addAddress);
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

QWidget* CustomerFormScreen::buildActiveCard()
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

void CustomerFormScreen::retranslate()
{
    saveButton_->setText(L::textOr(this, &L::paymentMethodFormSave, QStringLiteral("Save")).toUpper());
    discardButton_->setText(L::textOr(this, &L::discard, QStringLiteral("DISCARD")));
    const auto label = [this](FormField* field, const QString& caption, const QString& hint) {
        field->caption()->setText(caption);
        if (field->lineEdit())
            field->lineEdit()->setPlaceholderText(hint);
        else
            field->box()->setPlaceholderText(hint);
    };
    label(name_, L::textOr(this, &L::customerFormName, QStringLiteral("Customer Name")),
          L::textOr(this, &L::customerFormNameHint, QStringLiteral("Enter customer name")));
    label(email_, L::textOr(this, &L::userInfoEmail, QStringLiteral("Email")),
          L::textOr(this, &L::customerFormEmailHint, QStringLiteral("name@example.com")));
    label(phone_, L::textOr(this, &L::customerFormPhone, QStringLiteral("Phone")),
          L::textOr(this, &L::customerFormPhoneHint, QStringLiteral("Enter phone number")));
    label(website_, L::textOr(this, &L::website, QStringLiteral("Website")), QStringLiteral("https://www.example.com"));
    label(address_, L::textOr(this, &L::customerFormAddress, QStringLiteral("Address")),
          L::textOr(this, &L::customerFormAddressHint, QStringLiteral("Enter address")));
    label(city_, L::textOr(this, &L::customerFormCity, QStringLiteral("City")),
          L::textOr(this, &L::customerFormCityHint, QStringLiteral("Enter city")));
    label(country_, L::textOr(this, &L::customerFormCountry, QStringLiteral("Country")),
          L::textOr(this, &L::customerFormCountryHint, QStringLiteral("Enter country")));
    label(taxId_, L::textOr(this, &L::customerFormTaxId, QStringLiteral("Tax ID")),
          L::textOr(this, &L::customerFormTaxIdHint, QStringLiteral("Enter tax ID")));
    label(notes_, L::textOr(this, &L::notes, QStringLiteral("Notes")),
          L::textOr(this, &L::customerFormNotesHint, QStringLiteral("Enter additional notes")));
    if (!name_->error().isEmpty())
        name_->setError(L::textOr(this, &L::paymentMethodFormNameRequired, QStringLiteral("Name is required")));
    languageCaption_->setText(L::textOr(this, &L::reportLanguage, QStringLiteral("Report Language")));
    addressesTitle_->setText(L::textOr(this, &L::addressesTitle, QStringLiteral("Addresses")));
    addAddressButton_->setText(L::textOr(this, &L::buttonAdd, QStringLiteral("Add")));
    noAddresses_->setText(
        L::textOr(this, &L::noAddressesAdded, QStringLiteral("No addresses added. Click \"Add\" to create one")));
    active_->setText(L::textOr(this, &L::paymentMethodFormIsActive, QStringLiteral("Active")));
    activeSubtitle_->setText(active_->isChecked()
                                 ? L::textOr(this, &L::active, QStringLiteral("Active"))
                                 : L::textOr(this, &L::paymentMethodsInactive, QStringLiteral("Inactive")));
    LeadingAlignment::apply(this);
}

void CustomerFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}

void CustomerFormScreen::showAddresses()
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

QPushButton* CustomerFormScreen::editAddressButton(std::size_t index) const
{
    return index < addressButtons_.size() ? addressButtons_[index].edit : nullptr;
}

QPushButton* CustomerFormScreen::deleteAddressButton(std::size_t index) const
{
    return index < addressButtons_.size() ? addressButtons_[index].remove : nullptr;
}

void CustomerFormScreen::addAddress()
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

void CustomerFormScreen::editAddress(std::size_t index)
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

void CustomerFormScreen::deleteAddress(std::size_t index)
{
    state_.removeAddress(index);
    showAddresses();
}

CustomerFormState::Input CustomerFormScreen::input() const
{
    CustomerFormState::Input in;
    in.name = name_->text();
    in.email = email_->text();
    in.phone = phone_->text();
    in.website = website_->text();
    in.address = address_->text();
    in.city = city_->text();
    in.country = country_->text();
    in.taxId = taxId_->text();
    in.notes = notes_->text();
    in.reportLanguage = language_->currentData().toString();
    in.isActive = active_->isChecked();
    return in;
}

void CustomerFormScreen::setSaving(bool saving)
{
    saving_ = saving;
    saveButton_->setVisible(!saving);
    ring_->setVisible(saving);
}

void CustomerFormScreen::savePartner()
{
    if (saving_ || finished_) return;
    if (name_->trimmed().isEmpty()) {
        name_->setError(L::textOr(this, &L::paymentMethodFormNameRequired, QStringLiteral("Name is required")));
        name_->input()->setFocus();
        return;
    }
    name_->setError(QString());
    setSaving(true);
    const Partner record = state_.record(input(), Clock::now());
    const bool isEdit = state_.isEdit();
    // The work holds its own partner store over the shared table store and
    // the shared cloud seam, not the page: it finishes its writing and its
    // cloud upsert even when the page was discarded meanwhile.
    const auto apply = [this](const SaveOutcome& outcome) {
        if (finished_) return;
        if (!outcome.ok) {
            setSaving(false);
            SnackBar::showColored(this,
                                  L::textOr(
                                      this, [&](const L& t) { return t.customerErrorSaving(outcome.error); },
                                      QStringLiteral("Error saving customer: ") + outcome.error),
                                  PartnerLook::red());
            return;
        }
        const QString done = L::textOr(this, &L::customerSavedSuccess, QStringLiteral("Customer saved successfully"));
        QWidget* host = Navigator::of(this);
        finish(true);
        SnackBar::showMessage(host ? host : window(), done);
    };
    AsyncRun::run(
        this,
        [store = store_, cloud = &cloud_, record, isEdit]() mutable -> SaveOutcome {
            try {
                CustomerFormState::save(store, *cloud, record, isEdit);
                return {true, {}};
            } catch (const std::exception& e) {
                return {false, PosError::messageOf(e)};
            }
        },
        apply);
}

void CustomerFormScreen::finish(bool saved)
{
    if (finished_) return;
    finished_ = true;
    if (Navigator* navigator = Navigator::of(this)) {
        // The page is this form or the frame around it.
        for (QWidget* page = this; page; page = page->parentWidget()) {
            if (navigator->pages().contains(page)) {
                if (navigator->top() == page) navigator->pop();
                break;
            }
        }
    }
    Q_EMIT closed(saved);
}
