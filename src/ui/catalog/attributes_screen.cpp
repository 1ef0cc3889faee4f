#include "ui/catalog/attributes_screen.h"

#include "core/catalog/catalog_accessors.h"
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/catalog/access_denied_panel.h"
#include "ui/catalog/attribute_card.h"
#include "ui/catalog/attribute_dialog.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kFailure(0xFFD32F2F);

}  // namespace

AttributesScreen::AttributesScreen(SimpleDatabaseService& store, UserService& users, QWidget* parent)
    : QWidget(parent),
      store_(store),
      users_(users)
{
    build();
    retranslate();
    pages_->setCurrentWidget(accessDenied() ? denied_ : content_);
    if (!accessDenied()) loadAttributes();
}

AttributeDialog* AttributesScreen::openDialog() const { return dialog_; }

ConfirmationDialog* AttributesScreen::openConfirmation() const { return confirmation_; }

bool AttributesScreen::accessDenied() const
{
    const std::optional<User> user = users_.currentUser();
    return !CatalogRights::mayManageAttributes(user ? &*user : nullptr);
}

void AttributesScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("attributesScreen"));
    pages_ = new QStackedLayout(this);

    denied_ = new AccessDeniedPanel(this);
    pages_->addWidget(denied_);

    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QFrame(content_);
    bar->setProperty("box", true);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 16, 8);
    add_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), QString(), bar);
    add_->setObjectName(QStringLiteral("addAttributeButton"));
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, CatalogLook::kBlue));
    refresh_->setIconSize(QSize(20, 20));
    barRow->addWidget(add_);
    barRow->addStretch(1);
    barRow->addWidget(refresh_);
    column->addWidget(bar);
    connect(add_, &QPushButton::clicked, this, [this] { showAttributeDialog(std::nullopt); });
    connect(refresh_, &QToolButton::clicked, this, &AttributesScreen::loadAttributes);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 12, 16, 4);
    search_ = new QLineEdit(content_);
    search_->setObjectName(QStringLiteral("attributeSearchField"));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    connect(search_, &QLineEdit::textChanged, this, &AttributesScreen::showList);

    auto* bodyHost = new QWidget(content_);
    body_ = new QStackedLayout(bodyHost);
    spinner_ = new QWidget(bodyHost);
    auto* spinnerColumn = new QVBoxLayout(spinner_);
    spinnerColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, spinner_), 0, Qt::AlignCenter);
    auto* scroll = new QScrollArea(bodyHost);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* listHost = new QWidget(scroll);
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(16, 8, 16, 16);
    list_->setSpacing(8);
    list_->addStretch(1);
    scroll->setWidget(listHost);
    empty_ = new QWidget(bodyHost);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* tune = new QLabel(empty_);
    tune->setPixmap(MaterialIcons::pixmap(QStringLiteral("tune"), 80, CatalogLook::kGrey));
    tune->setAlignment(Qt::AlignCenter);
    emptyText_ = new QLabel(empty_);
    emptyText_->setObjectName(QStringLiteral("noAttributesText"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setProperty("role", QStringLiteral("secondary"));
    emptyColumn->addWidget(tune);
    emptyColumn->addWidget(emptyText_);
    emptyColumn->addStretch(1);
    body_->addWidget(spinner_);
    body_->addWidget(scroll);
    body_->addWidget(empty_);
    column->addWidget(bodyHost, 1);
    pages_->addWidget(content_);
}

void AttributesScreen::retranslate()
{
    denied_->setTexts(L::in(this).productTemplatesAccessDenied(), L::in(this).noPermissionManageAttributes());
    add_->setText(L::in(this).addAttribute());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).searchAttributes());
    emptyText_->setText(L::in(this).noAttributesFound());
    if (!loading_) showList();
}

void AttributesScreen::loadAttributes()
{
    loading_ = true;
    body_->setCurrentWidget(spinner_);
    try {
        attributes_ = CatalogAccessors(store_).getProductAttributes();
    } catch (const std::exception& e) {
        SnackBar::showColored(this, L::in(this).errorLoadingAttributes(PosError::messageOf(e)), kFailure);
    }
    loading_ = false;
    showList();
    Q_EMIT attributesLoaded();
}

QList<AttributeCard*> AttributesScreen::cards() const
{
    QList<AttributeCard*> cards;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* card = qobject_cast<AttributeCard*>(list_->itemAt(i)->widget())) cards << card;
    return cards;
}

void AttributesScreen::showList()
{
    for (AttributeCard* card : cards()) {
        list_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    if (loading_) return;
    const QString search = search_->text().toLower();
    int shown = 0;
    for (const Json& attribute : attributes_) {
        if (!search.isEmpty() && !JsonFields::textOr(attribute, "name", QString()).toLower().contains(search)) continue;
        auto* card = new AttributeCard(attribute);
        connect(card, &AttributeCard::editRequested, this, [this](const Json& a) { showAttributeDialog(a); });
        connect(card, &AttributeCard::deleteRequested, this, &AttributesScreen::deleteAttribute);
        list_->insertWidget(shown++, card);
    }
    body_->setCurrentIndex(shown > 0 ? 1 : 2);
}

bool AttributesScreen::allowed()
{
    if (!accessDenied()) return true;
    pages_->setCurrentWidget(denied_);
    SnackBar::showColored(this, denied_->text()->text(), kFailure);
    return false;
}

std::optional<QString> AttributesScreen::saveAttribute(const Json& record)
{
    if (!allowed()) return denied_->text()->text();
    try {
        CatalogAccessors catalog(store_);
        if (record.contains("id")) {
            if (!catalog.updateProductAttribute(record)) {
                // Deleted meanwhile: nothing changed; the list shows what is stored.
                SnackBar::showColored(this, L::in(this).errorSavingAttribute(L::in(this).attributeNoLongerExists()),
                                      kFailure);
                loadAttributes();
                return L::in(this).attributeNoLongerExists();
            }
        } else {
            catalog.insertProductAttribute(record);
        }
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this, L::in(this).errorSavingAttribute(error), kFailure);
        return error;
    }
    QMetaObject::invokeMethod(this, &AttributesScreen::loadAttributes, Qt::QueuedConnection);
    return std::nullopt;
}

void AttributesScreen::showAttributeDialog(const std::optional<Json>& attribute)
{
    if (!allowed() || dialog_) return;
    auto* dialog = new AttributeDialog(this, attribute, [this](const Json& record) { return saveAttribute(record); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    dialog->open();
}

void AttributesScreen::deleteAttribute(const Json& attribute)
{
    if (!allowed() || confirmation_) return;
    const QString name = JsonFields::textOr(attribute, "name", QString());
    auto* dialog = new ConfirmationDialog(this, L::in(this).deleteAttribute(),
                                          AppLocalizations::in(this).deliveryMenDeleteConfirm(name),
                                          L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog stays open when the delete fails.
    disconnect(dialog->confirmButton(), &QPushButton::clicked, dialog, nullptr);
    const Json id = JsonFields::valueOf(attribute, "id");
    connect(dialog->confirmButton(), &QPushButton::clicked, this, [this, dialog, id] {
        if (!allowed()) return;
        try {
            if (!id.is_number_integer() || !CatalogAccessors(store_).deleteProductAttribute(id.get<long long>())) {
                SnackBar::showColored(this, L::in(this).errorDeletingAttribute(L::in(this).attributeNoLongerExists()),
                                      kFailure);
                dialog->accept();
                loadAttributes();
                return;
            }
        } catch (const std::exception& e) {
            SnackBar::showColored(this, L::in(this).errorDeletingAttribute(PosError::messageOf(e)), kFailure);
            return;
        }
        dialog->accept();
        loadAttributes();
    });
    confirmation_ = dialog;
    dialog->open();
}

void AttributesScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void AttributesScreen::showEvent(QShowEvent* event)
{
    pages_->setCurrentWidget(accessDenied() ? denied_ : content_);
    QWidget::showEvent(event);
}
