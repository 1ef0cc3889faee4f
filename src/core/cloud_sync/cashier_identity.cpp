/*
 * Reads a cloud sign-in reply into a person, a name to show and the rights that go with them. The
 * identity fields are strict, and a missing or wrongly typed e-mail or user id throws. The flags
 * are lenient, and a missing or wrongly typed one counts as not granted. defaultAccessRights gives
 * a base set, and cloudRights gives the keys the reply decides, to be laid over that base.
 */
#include "core/cloud_sync/cashier_identity.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/common/pos_error.h"
#include "core/users/user.h"

#include <array>
#include <utility>

namespace {

bool grantedIn(const Json& reply, const char* key)
{
    if (!reply.is_object()) return false;
    const auto found = reply.find(key);
    // The type is tested before get, which would throw on a text; 1 and "true" both give false.
    return found != reply.end() && found->is_boolean() && found->get<bool>();
}

QString requiredText(const Json& reply, const char* key)
{
    const auto found = reply.find(key);
    if (found == reply.end() || !found->is_string()) {
        throw PosError(QStringLiteral("The cloud sign-in reply has no text ") + QString::fromLatin1(key));
    }
    return QString::fromStdString(found->get<std::string>());
}

// The size must match the list: with too few entries the rest are null pointers, which would set a
// right with an empty key.
constexpr std::array<const char*, 17> kCashierDefaults{
    "pos.access",
    "pos.session.open",
    "pos.session.close",
    "pos.session.view",
    "pos.financial.cash",
    "pos.operations.create_order",
    "pos.operations.manage_customers",
    "inventory.view",
    "inventory.access",
    "products.templates.view",
    "products.variants",
    "products.categories",
    "partners.customers",
    "pos_access",
    "pos_create_orders",
    "pos_open_session",
    "pos_close_session",
};

// Local right key, and the reply's flag that decides it.
constexpr std::array<std::pair<const char*, const char*>, 10> kCloudDecided{{
    {"settings.full_access", "is_admin"},
    {"settings.users_management", "is_admin"},
    {"settings", "is_admin"},
    {"users_management", "is_admin"},
    {"pos.operations.refund", "can_refund"},
    {"pos.operations.change_price", "can_change_price"},
    {"pos.operations.apply_discount", "can_discount"},
    {"pos.operations.expense", "can_expense"},
    {"pos.operations.cash_in", "can_cash_in"},
    {"pos.financial.debts", "can_collect"},
}};

}  // namespace

CashierIdentity::Cashier CashierIdentity::cashierOf(const Json& reply)
{
    if (!reply.is_object()) throw PosError(QStringLiteral("The cloud sign-in reply is not an object"));
    Cashier cashier;
    cashier.email = requiredText(reply, "email");
    cashier.userId = requiredText(reply, "user_id");
    const auto employee = reply.find("employee_id");
    // Absent and null both leave employeeId empty, while a number is refused and not converted.
    if (employee != reply.end() && !employee->is_null()) {
        if (!employee->is_string()) throw PosError(QStringLiteral("The cloud sign-in reply has no text employee_id"));
        cashier.employeeId = QString::fromStdString(employee->get<std::string>());
    }
    return cashier;
}

RightsMap CashierIdentity::defaultAccessRights()
{
    RightsMap rights = User::getDefaultAccessRights();
    for (const char* key : kCashierDefaults) rights.set(QString::fromLatin1(key), true);
    return rights;
}

RightsMap CashierIdentity::cloudRights(const Json& reply)
{
    RightsMap rights;
    // Keys that are not granted are set too, to false, so that an overlay takes away a right the
    // cloud has withdrawn. A reply without can_refund turns pos.operations.refund off.
    for (const auto& [key, flag] : kCloudDecided) rights.set(QString::fromLatin1(key), grantedIn(reply, flag));
    return rights;
}

bool CashierIdentity::isTillAdmin(const Json& reply) { return grantedIn(reply, "is_admin"); }

std::optional<QString> CashierIdentity::sentDisplayName(const Json& reply)
{
    if (!reply.is_object()) return std::nullopt;
    const auto sent = reply.find("display_name");
    if (sent == reply.end() || !sent->is_string()) return std::nullopt;
    // Shown and printed on receipts in the direction of its own letters.
    const QString name = CloudReply::shownText(QString::fromStdString(sent->get<std::string>())).trimmed();
    // A name of blanks counts as not sent, so displayName goes on to the e-mail.
    if (name.isEmpty()) return std::nullopt;
    return name;
}

QString CashierIdentity::displayName(const Json& reply, const QString& email)
{
    if (auto sent = sentDisplayName(reply)) return *sent;
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // An "@" at index 3 gives the first three characters; index 0, or -1 when there is none, gives
    // the whole text.
    return at > 0 ? email.left(at) : email;
}
