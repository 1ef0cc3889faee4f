/*
 * Builds the whole list in the constructor, one item per entry of CountriesData, with a row widget
 * laid over each item. Only the country code is stored in an item; a click looks the full record
 * up again by that code, keeps it in chosen_ and accepts the dialog. choose() runs the dialog
 * modally and hands chosen_ on only after an accept.
 */
#include "ui/settings/country_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/countries_data.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using W = SettingsWidgets;
}  // namespace

CountryDialog::CountryDialog(QWidget* parent, const std::optional<CountryCurrency>& current)
    : QDialog(parent),
      list_(new QListWidget(this)),
      cancel_(new QPushButton(this))
{
    // Both texts are read from the parent's localizations once, here, so an open dialog keeps the
    // language it was made with.
    setObjectName(QStringLiteral("countryDialog"));
    setModal(true);
    const QString title = AppLocalizations::in(parent).selectCountry();
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    auto* heading = W::heading(this, title, 18);
    column->addWidget(heading);

    list_->setObjectName(QStringLiteral("countryList"));
    list_->setFixedHeight(400);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; }"
                       "QListWidget::item:selected { background: rgba(25, 118, 210, 40); }"));
    for (const CountryCurrency& country : CountriesData::countries()) {
        auto* item = new QListWidgetItem(list_);
        auto* row = new QWidget(list_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 6, 8, 6);
        auto* flag = new QLabel(country.flag, row);
        QFont big = flag->font();
        big.setPixelSize(22);
        flag->setFont(big);
        layout->addWidget(flag);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(country.countryName, row);
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        auto* currency =
            new QLabel(country.currencyName + QStringLiteral(" (") + country.currencySymbol + QStringLiteral(")"), row);
        currency->setTextFormat(Qt::PlainText);
        currency->setProperty("role", QStringLiteral("secondary"));
        texts->addWidget(currency);
        layout->addLayout(texts, 1);
        // With no current country nothing matches, so no row gets a tick or a highlight.
        const bool selected = current && current->countryCode == country.countryCode;
        if (selected) {
            auto* tick = new QLabel(row);
            tick->setPixmap(
                MaterialIcons::pixmap(QStringLiteral("check_circle"), 20, QColor(0xFF388E3C), devicePixelRatioF()));
            layout->addWidget(tick);
        }
        item->setData(Qt::UserRole, country.countryCode);
        // A list view sizes its rows by the item's hint, not by the widget laid over it; without
        // this the two text lines and the flag would be cut to the height of an empty item. It has
        // to follow the last addWidget, so that the tick is counted too.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
        if (selected) {
            list_->setCurrentItem(item);
            list_->scrollToItem(item);
        }
    }
    column->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // chosen_ must be set before accept(), because choose() reads it as soon as exec()
        // returns.
        chosen_ = CountriesData::findByCountryCode(item->data(Qt::UserRole).toString());
        accept();
    });

    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFlat(true);
    cancel_->setText(AppLocalizations::in(parent).cancel());
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);
    setMinimumWidth(380);
    LeadingAlignment::apply(this);
}

std::optional<CountryCurrency> CountryDialog::choose(QWidget* parent, const std::optional<CountryCurrency>& current)
{
    // The dialog lives on the stack, which works because exec() blocks until it closes; chosen()
    // returns a copy that outlives it.
    CountryDialog dialog(parent, current);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}
