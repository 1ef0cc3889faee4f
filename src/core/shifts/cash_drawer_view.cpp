/*
 * Gathers what the cash drawer screen shows of the open shift and builds the texts of its lines.
 * load reads everything once into a plain value, and the text functions then work on that value
 * and the localized strings without going back to the services. The label functions feed the title
 * and the subtitle, so a change to one of them shows in those lines as well.
 */
#include "core/shifts/cash_drawer_view.h"

#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "core/shifts/cash_category.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/pos_session_service.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kDrawerDot = QStringLiteral(" \u00B7 ");

// Text of nothing but spaces is left out, so no separator stands beside a blank; other text is
// added untrimmed.
void addPresent(QStringList& parts, const std::optional<QString>& text)
{
    if (text && !text->trimmed().isEmpty()) parts << *text;
}

}  // namespace

CashDrawerView CashDrawerView::load(PosSessionService& sessions, CashMovementService& movements)
{
    CashDrawerView view;
    view.session = sessions.getCurrentSession();
    // Totals stay unset here, which makes hasShift() false.
    if (!view.session || !view.session->id) return view;
    view.totals = sessions.cash().totalsFor(*view.session);
    view.movements = sessions.getCashMovementsBySession(*view.session->id);
    std::stable_sort(view.movements.begin(), view.movements.end(), [](const CashMovement& a, const CashMovement& b) {
        // Recorded in the same moment: the later row first.
        if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
        // Of two movements created at the same time with ids 7 and 8, 8 comes first. One without
        // an id counts as 0 and follows them.
        return a.id.value_or(0) > b.id.value_or(0);
    });
    for (const CashMovement& m : view.movements) {
        // Movements without an id have no key for the map; syncStateOf answers "local" for them.
        if (m.id) view.syncState[*m.id] = movements.syncStatus(m);
    }
    return view;
}

QString CashDrawerView::syncStateOf(const CashMovement& movement) const
{
    if (!movement.id) return QStringLiteral("local");
    const auto it = syncState.find(*movement.id);
    return it == syncState.end() ? QStringLiteral("local") : it->second;
}

QString CashDrawerView::kindLabel(const QString& kind, bool arabic)
{
    if (kind == QLatin1String(CashMovementKind::collection))
        return AppLocalizations::inArabic(arabic).drawerMovementCollection();
    if (kind == QLatin1String(CashMovementKind::expense))
        return AppLocalizations::inArabic(arabic).accountTypeExpense();
    if (kind == QLatin1String(CashMovementKind::cashIn))
        return AppLocalizations::inArabic(arabic).drawerMovementCashIn();
    // Also the label for a kind that matches none of the constants above.
    return AppLocalizations::inArabic(arabic).drawerMovementCashOut();
}

std::optional<QString> CashDrawerView::categoryLabel(const CashMovement& movement, bool arabic)
{
    if (!movement.categoryCode || movement.categoryCode->isEmpty()) return std::nullopt;
    if (arabic) {
        // The stored name is not Arabic for a built-in category, so the code is looked up first. A
        // code outside the built-in table falls through to the stored name, which may itself be
        // absent.
        const QString builtIn = CashCategory::builtInArabicName(*movement.categoryCode);
        if (!builtIn.isEmpty()) return builtIn;
    }
    return movement.categoryName;
}

QString CashDrawerView::title(const CashMovement& movement, bool arabic)
{
    const QString kind = kindLabel(movement.kind, arabic);
    const QString reference = movement.reference && !movement.reference->isEmpty() ? *movement.reference : kind;
    return reference + QStringLiteral("  \u00B7  ") + kind;
}

QString CashDrawerView::subtitle(const CashMovement& movement, bool arabic)
{
    QStringList details;
    addPresent(details, categoryLabel(movement, arabic));
    addPresent(details, movement.partnerName);
    addPresent(details, movement.note);
    if (movement.kind == QLatin1String(CashMovementKind::collection) && !movement.allocations.empty()) {
        QStringList invoices;
        for (const Json& a : movement.allocations) {
            // An allocation without an invoice name is shown by its invoice_odoo_id instead.
            const Json& invoice = JsonFields::valueOf(a, "invoice");
            invoices << JsonText::toText(invoice.is_null() ? JsonFields::valueOf(a, "invoice_odoo_id") : invoice);
        }
        details << invoices.join(QStringLiteral(", "));
    }
    // The details are joined first and then count as one part, with the same separator at both
    // levels. A note "Taxi", a time of 14:05 and a cashier "till@shop" give "Taxi · 14:05 ·
    // till@shop"; without details the line starts at the time.
    QStringList parts;
    if (!details.isEmpty()) parts << details.join(kDrawerDot);
    if (movement.createdAt.isValid()) parts << movement.createdAt.toString(QStringLiteral("HH:mm"));
    addPresent(parts, movement.cashier);
    return parts.join(kDrawerDot);
}
