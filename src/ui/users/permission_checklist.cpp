/*
 * Builds one collapsible card for each group of a static table, with a header check box, a count
 * and a check box for each key. A click on a box changes the permission map held here; the group's
 * boxes and count are then redrawn from that map, and the whole map goes out by signal. The map,
 * not the click, decides what is finally shown. The tables and the views run in parallel: a group
 * number, and an entry number within it, must mean the same in both.
 */
#include "ui/users/permission_checklist.h"

#include "core/l10n/app_localizations.h"

#include "ui/users/users_look.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Entry = PermissionChecklist::Entry;

// Array order is display order, and the array length becomes the total in the group's count, 19
// here. A key belongs to a group by being listed in its table, not by its prefix. The key is what
// goes into the permission map; the label is just shown.
const Entry kPointOfSale[] = {
    {"pos.dashboard", "View Dashboard"},
    {"pos.access", "Access POS Module"},
    {"pos.session.open", "Open Session"},
    {"pos.session.close", "Close Session"},
    {"pos.session.view", "View Sessions"},
    {"pos.financial.all", "View All Financial Data"},
    {"pos.financial.cash", "View Cash Balance"},
    {"pos.financial.debts", "View Debts"},
    {"pos.financial.payables", "View Payables"},
    {"pos.financial.revenue", "View Revenue"},
    {"pos.operations.create_order", "Create Order"},
    {"pos.operations.change_price", "Change Price"},
    {"pos.operations.apply_discount", "Apply Discount"},
    {"pos.operations.refund", "Process Refund"},
    {"pos.operations.delete_order", "Delete Order"},
    {"pos.operations.manage_customers", "Manage Customers"},
    {"pos.operations.expense", "Record Expense / Cash Out"},
    {"pos.operations.cash_in", "Record Cash In"},
    {"pos.reports", "BI Analytics"},
};
const Entry kInventory[] = {
    {"inventory.access", "Access Inventory Module"},
    {"inventory.view", "View Inventory"},
    {"inventory.add_item", "Add Items"},
    {"inventory.update_quantity", "Update Quantity"},
    {"inventory.stock_adjustment", "Stock Adjustment"},
    {"inventory.movement_log", "View Movement Log"},
    {"inventory.manufacturing", "Manufacturing"},
    {"inventory.recipes", "Manage Recipes"},
    {"inventory.cost_price_view", "View Cost Prices"},
    {"inventory.reports.expiry", "Expiry Reports"},
    {"inventory.negative_stock_config", "Override Sold-Out Stock"},
};
const Entry kProducts[] = {
    {"products.templates.view", "View Products"}, {"products.create", "Create Products"},
    {"products.edit", "Edit Products"},           {"products.delete", "Delete Products"},
    {"products.variants", "Manage Variants"},     {"products.categories", "Manage Categories"},
    {"products.attributes", "Manage Attributes"},
};
const Entry kSales[] = {
    {"sales.access", "Access Sales Module"},
    {"sales.view", "View Sales"},
    {"sales.quotations", "Manage Quotations"},
    {"sales.invoices", "Manage Invoices"},
};
const Entry kPurchasing[] = {
    {"purchasing.access", "Access Purchases Module"},
    {"purchasing.view", "View Purchase Orders"},
    {"purchasing.create_po", "Create PO"},
    {"purchasing.confirm_po", "Confirm PO"},
    {"purchasing.return", "Supplier Returns"},
};
const Entry kAccounting[] = {
    {"accounting.access", "Access Accounting Module"},
};
// "Manage Customers" also labels pos.operations.manage_customers. The two are separate keys with
// separate boxes, so ticking one sets nothing for the other here.
const Entry kPartners[] = {
    {"partners.customers", "Manage Customers"},
    {"partners.suppliers", "Manage Suppliers"},
};
const Entry kReports[] = {
    {"reports.view", "View Reports"},
    {"reports.warehouse", "Warehouse Reports"},
    {"analytics.view", "Cloud Analytics"},
};
const Entry kSystem[] = {
    {"system.settings", "Access Settings"},
    {"settings.full_access", "System Configuration"},
    {"settings.users_management", "Users Management"},
};

// The position in this array is the group number used throughout the class. The spans point into
// the arrays above without owning them, which is sound because both live as long as the program.
const PermissionChecklist::Group kGroups[] = {
    {"Point of Sale", kPointOfSale},
    {"Inventory", kInventory},
    {"Products", kProducts},
    {"Sales", kSales},
    {"Purchasing", kPurchasing},
    {"Accounting", kAccounting},
    {"Partners", kPartners},
    {"Reports", kReports},
    {"System", kSystem},
};

QString key(const Entry& entry) { return QString::fromLatin1(entry.key); }

}  // namespace

std::span<const PermissionChecklist::Group> PermissionChecklist::groups() { return kGroups; }

// Works on a copy of the map, so the caller's own map stays as it was and changes reach the owner
// through the signal alone.
PermissionChecklist::PermissionChecklist(const RightsMap& permissions, QWidget* parent)
    : QWidget(parent),
      permissions_(permissions)
{
    setObjectName(QStringLiteral("permissionChecklist"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Sized once before the loop, so the reference to a view taken below stays valid while its
    // widgets are filled in.
    views_.resize(std::size(kGroups));
    for (std::size_t g = 0; g < std::size(kGroups); ++g) {
        const Group& group = kGroups[g];
        GroupView& view = views_[g];
        const int index = static_cast<int>(g);

        auto* card = new QFrame(this);
        card->setProperty("box", true);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(6, 2, 6, 2);
        cardColumn->setSpacing(0);

        view.header = new QWidget(card);
        view.header->setObjectName(QStringLiteral("groupHeader"));
        view.header->setCursor(Qt::PointingHandCursor);
        // The header is a plain widget without a click signal, so its mouse events are caught in
        // eventFilter.
        view.header->installEventFilter(this);
        auto* headerRow = new QHBoxLayout(view.header);
        headerRow->setContentsMargins(0, 4, 0, 4);
        headerRow->setSpacing(8);
        view.box = new QCheckBox(view.header);
        view.box->setObjectName(QStringLiteral("groupBox"));
        // Connected to clicked, not toggled: clicked answers the user, while the setChecked calls
        // in refreshGroup do not raise it. With toggled, a redraw would come back here as if the
        // user had changed the group.
        connect(view.box, &QCheckBox::clicked, this, [this, index](bool value) { toggleGroup(index, value); });
        headerRow->addWidget(view.box);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        auto* name = new QLabel(QString::fromLatin1(group.name), view.header);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        // Keeps to the box's side in either direction.
        names->addWidget(name, 0, Qt::AlignLeft);
        view.count = new QLabel(view.header);
        view.count->setObjectName(QStringLiteral("groupCount"));
        view.count->setProperty("role", QStringLiteral("secondary"));
        QFont small = view.count->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        view.count->setFont(small);
        names->addWidget(view.count, 0, Qt::AlignLeft);
        headerRow->addLayout(names, 1);
        view.arrow = new QToolButton(view.header);
        view.arrow->setObjectName(QStringLiteral("groupArrow"));
        view.arrow->setProperty("plain", true);
        view.arrow->setIconSize(QSize(20, 20));
        connect(view.arrow, &QToolButton::clicked, this, [this, index] { setGroupOpen(index, !views_[index].open); });
        headerRow->addWidget(view.arrow);
        cardColumn->addWidget(view.header);

        view.body = new QWidget(card);
        auto* rows = new QVBoxLayout(view.body);
        rows->setContentsMargins(14, 0, 14, 6);
        rows->setSpacing(2);
        for (const Entry& entry : group.entries) {
            auto* box = new QCheckBox(QString::fromLatin1(entry.label), view.body);
            // Stores the key on the box so that keyBox can find it later; the visible label would
            // not do, as labels repeat between groups.
            box->setProperty("permission", key(entry));
            connect(box, &QCheckBox::clicked, this, [this, k = key(entry)](bool value) { togglePermission(k, value); });
            rows->addWidget(box);
            // Added in table order, because refreshGroup pairs the box at position i with the
            // entry at position i.
            view.keys.push_back(box);
        }
        cardColumn->addWidget(view.body);
        column->addWidget(card);

        // Both calls need the finished view: the first uses the body and the arrow, the second the
        // key boxes, the header box and the count. Groups start closed.
        setGroupOpen(index, false);
        refreshGroup(index);
    }
    column->addStretch(1);
}

QString PermissionChecklist::groupCountText(int group) const
{
    return views_[static_cast<std::size_t>(group)].count->text();
}

// Searches the boxes group by group and compares the stored key exactly, so a label or a part of a
// key finds nothing.
QCheckBox* PermissionChecklist::keyBox(const QString& wanted) const
{
    for (const GroupView& view : views_) {
        for (QCheckBox* box : view.keys) {
            if (box->property("permission").toString() == wanted) return box;
        }
    }
    return nullptr;
}

// Sets the one key, then redraws its group, since a single tick can also change the header box and
// the count. With 18 of 19 granted, granting the last one ticks the header box too. The signal
// comes last, so receivers find the display already in step with the map.
void PermissionChecklist::togglePermission(const QString& key, bool value)
{
    permissions_.set(key, value);
    // Each key belongs to one group.
    for (std::size_t g = 0; g < views_.size(); ++g) {
        const auto& entries = kGroups[g].entries;
        // The parameter hides the helper function of the same name, hence the leading colons.
        if (std::any_of(entries.begin(), entries.end(), [&key](const Entry& e) { return ::key(e) == key; })) {
            refreshGroup(static_cast<int>(g));
            break;
        }
    }
    Q_EMIT changed(permissions_);
}

// Gives all keys of the group the same value and signals once, not once per key. A partly granted
// group shows its header box unticked, so a click there arrives as true: at 3 of 19 it grants all
// 19, and a second click takes all 19 away.
void PermissionChecklist::toggleGroup(int group, bool value)
{
    for (const Entry& entry : kGroups[group].entries) permissions_.set(key(entry), value);
    refreshGroup(group);
    Q_EMIT changed(permissions_);
}

bool PermissionChecklist::isGroupFullyChecked(int group) const
{
    const auto& entries = kGroups[group].entries;
    // all_of is true for an empty range, so without the first test a group without entries would
    // show as fully ticked.
    return !entries.empty() &&
           std::all_of(entries.begin(), entries.end(), [this](const Entry& e) { return permissions_.granted(key(e)); });
}

// Keeps the flag, the body's visibility and the arrow together, so opening and closing should go
// through here. The flag is stored separately because a body counts as not visible while the
// checklist itself is hidden.
void PermissionChecklist::setGroupOpen(int group, bool open)
{
    GroupView& view = views_[static_cast<std::size_t>(group)];
    view.open = open;
    view.body->setVisible(open);
    view.arrow->setIcon(
        UsersLook::icon(open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 20,
                        UsersLook::colors().secondaryText));
}

// Copies the state of the map into the boxes of one group and counts the granted keys on the way.
// It changes neither the map nor the open state and emits no signal of this class, so callers emit
// changed themselves.
void PermissionChecklist::refreshGroup(int group)
{
    GroupView& view = views_[static_cast<std::size_t>(group)];
    const auto& entries = kGroups[group].entries;
    int granted = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool on = permissions_.granted(key(entries[i]));
        view.keys[i]->setChecked(on);
        granted += on ? 1 : 0;
    }
    view.box->setChecked(isGroupFullyChecked(group));
    const auto all = static_cast<qint64>(entries.size());
    view.count->setText(AppLocalizations::in(this).permissionsEnabledOfGroup(granted, all));
}

// A left-button release on a header opens or closes its group. Clicks on the name and count labels
// arrive here too, because a plain label passes them up to its parent; the check box and the arrow
// handle their own, so ticking a group does not also fold it.
bool PermissionChecklist::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (std::size_t g = 0; g < views_.size(); ++g) {
            if (watched == views_[g].header && mouse->button() == Qt::LeftButton) {
                setGroupOpen(static_cast<int>(g), !views_[g].open);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
