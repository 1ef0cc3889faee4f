/*
 * Shows the stored attributes as searchable cards and runs their adding, editing and deleting
 * against the database. loadAttributes() reads the records into attributes_, and showList() builds
 * the cards from that copy, so a search never touches the database. Changes go the other way: a
 * dialog calls back into this screen, which checks the right, writes through CatalogAccessors and
 * then reloads. A stacked layout switches between the list and a refusal page according to the
 * signed-in user.
 */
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
#include "ui/catalog/catalog_card_list.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kFailure(0xFFD32F2F);

}  // namespace

// build() must come first, since retranslate() writes into the widgets it creates. loading_ is
// still true at that point, so retranslate() sets the texts without drawing a list that has not
// been read yet.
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
    // The local copy keeps the user alive while the check looks at it through a pointer; with
    // nobody signed in the check gets null.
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
    const CatalogListParts::AddBar bar = CatalogListParts::addBar(content_, QStringLiteral("addAttributeButton"));
    add_ = bar.add;
    refresh_ = bar.refresh;
    column->addWidget(bar.bar);
    connect(add_, &QPushButton::clicked, this, [this] { showAttributeDialog(std::nullopt); });
    connect(refresh_, &QToolButton::clicked, this, &AttributesScreen::loadAttributes);

    // The empty panel says one line, under the attributes' own icon.
    view_ = new CatalogCardList(QStringLiteral("tune"), content_);
    view_->searchField()->setObjectName(QStringLiteral("attributeSearchField"));
    // Only the one-line text of the empty panel is used here; retranslate() fills it.
    view_->emptyTitle()->hide();
    view_->emptyLine()->setObjectName(QStringLiteral("noAttributesText"));
    column->addWidget(view_, 1);
    connect(view_->searchField(), &QLineEdit::textChanged, this, &AttributesScreen::showList);
    pages_->addWidget(content_);
}

void AttributesScreen::retranslate()
{
    denied_->setTexts(L::in(this).productTemplatesAccessDenied(), L::in(this).noPermissionManageAttributes());
    add_->setText(L::in(this).addAttribute());
    refresh_->setToolTip(L::in(this).refresh());
    view_->searchField()->setPlaceholderText(L::in(this).searchAttributes());
    view_->emptyLine()->setText(L::in(this).noAttributesFound());
    // The cards carry translated texts of their own, so they are built again. During a load this
    // is left out, because loadAttributes() ends with showList() anyway.
    if (!loading_) showList();
}

// Reads on the calling thread and finishes the same way on success and failure: the list is drawn
// and attributesLoaded() is emitted in both cases.
void AttributesScreen::loadAttributes()
{
    loading_ = true;
    view_->showLoading();
    try {
        // The assignment happens only once the read has returned, so after an exception
        // attributes_ still holds the previous records and the list shows those.
        attributes_ = CatalogAccessors(store_).getProductAttributes();
    } catch (const std::exception& e) {
        SnackBar::showColored(this, L::in(this).errorLoadingAttributes(PosError::messageOf(e)), kFailure);
    }
    // This has to be cleared before showList(), which only removes the cards while it is set.
    loading_ = false;
    showList();
    Q_EMIT attributesLoaded();
}

QList<AttributeCard*> AttributesScreen::cards() const { return view_->cards<AttributeCard>(); }

QLineEdit* AttributesScreen::searchField() const { return view_->searchField(); }

QLabel* AttributesScreen::emptyText() const { return view_->emptyLine(); }

// Builds a new card for each record that passes the filter; the same path serves loading,
// searching and a language change.
void AttributesScreen::showList()
{
    if (loading_) {
        view_->clearCards();
        return;
    }
    const QString search = view_->searchField()->text().toLower();
    QList<QFrame*> cards;
    for (const Json& attribute : attributes_) {
        // Both sides are lower-cased and a part of the name is enough: "siz" finds "Size". The
        // stored name is searched, and a record without a name matches only an empty search.
        if (!search.isEmpty() && !JsonFields::textOr(attribute, "name", QString()).toLower().contains(search)) continue;
        auto* card = new AttributeCard(attribute);
        connect(card, &AttributeCard::editRequested, this, [this](const Json& a) { showAttributeDialog(a); });
        connect(card, &AttributeCard::deleteRequested, this, &AttributesScreen::deleteAttribute);
        cards << card;
    }
    view_->showCards(cards);
}

// The right is asked anew on each call, so a change of user while a dialog is open is noticed at
// its next step.
bool AttributesScreen::allowed()
{
    if (!accessDenied()) return true;
    pages_->setCurrentWidget(denied_);
    SnackBar::showColored(this, denied_->text()->text(), kFailure);
    return false;
}

// Answers the dialog: a text keeps it open, nullopt lets it close. Each failure is also shown in a
// snack bar here, as the dialog does not display the text itself.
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
    // Queued, so that the dialog first gets its answer and closes, and the list is read again
    // afterwards.
    QMetaObject::invokeMethod(this, &AttributesScreen::loadAttributes, Qt::QueuedConnection);
    return std::nullopt;
}

void AttributesScreen::showAttributeDialog(const std::optional<Json>& attribute)
{
    // The right is checked first, so a refusal is shown even if a dialog is open. dialog_ turns
    // null by itself when the closed dialog is deleted, which lets the next one open.
    if (!allowed() || dialog_) return;
    auto* dialog = new AttributeDialog(this, attribute, [this](const Json& record) { return saveAttribute(record); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    // open() returns at once. The dialog has taken its own copy of the attribute by then, so the
    // caller's reference need not last longer.
    dialog->open();
}

// Asks for confirmation and deletes only when the button is pressed, long after this call has
// returned.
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
    // The id is copied because the handler runs later, when the card that owns the attribute may
    // have been replaced by a reload.
    const Json id = JsonFields::valueOf(attribute, "id");
    connect(dialog->confirmButton(), &QPushButton::clicked, this, [this, dialog, id] {
        // The user may have changed since the question was opened, so the right is checked again
        // before the delete.
        if (!allowed()) return;
        try {
            // An id that is not an integer is treated like a record that is already gone. The type
            // test comes first, so get() is never asked to convert anything else.
            if (!id.is_number_integer() || !CatalogAccessors(store_).deleteProductAttribute(id.get<long long>())) {
                SnackBar::showColored(this, L::in(this).errorDeletingAttribute(L::in(this).attributeNoLongerExists()),
                                      kFailure);
                // Nothing is left to delete, so a retry would be pointless: the dialog closes and
                // the list is refreshed. After an exception it stays open instead.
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
    // The signed-in user may have changed while the screen was hidden, so the page is chosen again
    // at each show.
    pages_->setCurrentWidget(accessDenied() ? denied_ : content_);
    QWidget::showEvent(event);
}
