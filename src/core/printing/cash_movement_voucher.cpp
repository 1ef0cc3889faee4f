/*
 * Turns a cash movement or a customer's collection into a list of receipt blocks plus the
 * direction to lay them out in; nothing is painted here. Both layouts begin with the same header
 * of logo, business details and title, then add their rows in printing order, so the order of the
 * push_back calls is the order on paper. Optional details that are absent or empty get no row,
 * apart from the movement's reference, which falls back to a dash.
 */
#include "core/printing/cash_movement_voucher.h"

#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/image_block.h"
#include "core/printing/label_value_row_block.h"
#include "core/printing/receipt_numbers.h"
#include "core/printing/rule_block.h"
#include "core/printing/space_block.h"
#include "core/shifts/cash_category.h"
#include "core/shifts/cash_movement_kind.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// A label kept as a pointer to the AppLocalizations method that returns it. The constants below
// hold no text themselves: the wording is looked up at each call of in(), which lets one constant
// serve both languages.
struct Pair {
    QString (AppLocalizations::*text)() const;
    QString in(bool arabic) const { return (AppLocalizations::inArabic(arabic).*text)(); }
};

const Pair kCashInTitle{&AppLocalizations::voucherCashInVoucher};
const Pair kExpenseTitle{&AppLocalizations::voucherExpenseVoucher};
const Pair kCashOutTitle{&AppLocalizations::voucherCashOutVoucher};
const Pair kNumber{&AppLocalizations::voucherNo};
const Pair kDate{&AppLocalizations::dateLabel};
const Pair kCashier{&AppLocalizations::voucherCashier};
const Pair kShift{&AppLocalizations::voucherShift};
const Pair kReason{&AppLocalizations::voucherReason};
const Pair kCategory{&AppLocalizations::categoryLabel};
const Pair kNote{&AppLocalizations::voucherNote};
const Pair kVendor{&AppLocalizations::voucherVendor};
const Pair kReceived{&AppLocalizations::voucherAmountReceived};
const Pair kPaid{&AppLocalizations::voucherAmountPaid};
const Pair kSignature{&AppLocalizations::voucherSignature};

const Pair kReceiptTitle{&AppLocalizations::voucherReceiptVoucher};
const Pair kCustomer{&AppLocalizations::voucherCustomer};
const Pair kMethod{&AppLocalizations::voucherMethod};
const Pair kInvoice{&AppLocalizations::invoice};
const Pair kApplied{&AppLocalizations::voucherApplied};
const Pair kRemaining{&AppLocalizations::remaining};
const Pair kTotalReceived{&AppLocalizations::voucherTotalReceived};
const Pair kSettled{&AppLocalizations::voucherFullySettled};
const Pair kThanks{&AppLocalizations::voucherThankYouForYourPayment};

// Treats a missing text and an empty one alike, so an empty string stored in an optional field
// does not leave a label without a value.
bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }
QString money(const CashMovementVoucher::Business& business, double amount)
{
    return ReceiptNumbers::money(business.currencySymbol, amount, business.currencyDecimals);
}

ReceiptBlockPtr divider() { return std::make_shared<RuleBlock>(1, 16); }
ReceiptBlockPtr voucherSpace(double height) { return std::make_shared<SpaceBlock>(height); }

// The voucher's rows: the value at the end edge, wrapped when long.
ReceiptBlockPtr row(const ReceiptRows& rows, const QString& label, const QString& value, bool bold = false)
{
    return std::make_shared<LabelValueRowBlock>(ReceiptRows::processText(label), ReceiptRows::processText(value),
                                                rows.font(9, bold));
}

// Appends the part shared by both vouchers, ending with a divider so that the caller can go
// straight on with its rows. The name and the title are added unconditionally, while an empty
// address or VAT number takes no line.
void addHeader(ReceiptBlocks& b, const CashMovementVoucher::Business& business, const ReceiptRows& rows,
               const QString& title)
{
    // A path that leads to no file is passed over silently and the voucher prints without a logo.
    // Only a file that exists goes on to the reader, where a failure stops the voucher.
    if (business.logo && !business.logo->isEmpty() && QFileInfo(*business.logo).isFile()) {
        QImageReader reader(*business.logo);
        const QImage image = reader.read();
        // The exception leaves before any block has been added, and the layout method that called
        // does not catch it, so the caller gets an error instead of a voucher without its logo.
        if (image.isNull()) {
            throw PosError(
                QStringLiteral("Could not read the company logo %1: %2").arg(*business.logo, reader.errorString()));
        }
        b.push_back(std::make_shared<ImageBlock>(image, 40));
    }
    b.push_back(voucherSpace(4));
    b.push_back(rows.text(business.name, 11, true));
    if (!business.address.isEmpty()) b.push_back(rows.text(business.address, 8));
    if (!business.vatNumber.isEmpty()) b.push_back(rows.text(QStringLiteral("VAT: ") + business.vatNumber, 8));
    b.push_back(voucherSpace(6));
    b.push_back(rows.text(title, 13, true));
    b.push_back(divider());
}

}  // namespace

QString CashMovementVoucher::dateText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The reference is preferred and the id is used only when the reference is missing or empty. A
// movement with id 42 and no reference gives CashMove-42; with neither, the name is the bare
// prefix, so it is not unique.
QString CashMovementVoucher::movementJobName(const CashMovement& movement)
{
    if (present(movement.reference)) return QStringLiteral("CashMove-") + *movement.reference;
    return QStringLiteral("CashMove-") + (movement.id ? QString::number(*movement.id) : QString());
}

// An Arabic name is looked up only when the movement has a category code. An empty result means
// the code has no built-in name, and the stored name is used as it is, even on an Arabic voucher.
// With no stored name either the result is empty, which layOutMovement takes as a sign to leave
// the row out.
QString CashMovementVoucher::categoryText(const CashMovement& movement, bool arabic)
{
    if (arabic && movement.categoryCode) {
        const QString name = CashCategory::builtInArabicName(*movement.categoryCode);
        if (!name.isEmpty()) return name;
    }
    return movement.categoryName.value_or(QString());
}

CashMovementVoucher::Laid CashMovementVoucher::layOutMovement(const CashMovement& movement, const Business& business,
                                                              const QString& language, const ReceiptRows& rows)
{
    // The comparison is exact: any language other than "ar", including a regional form such as
    // "ar-EG", gives the English, left-to-right voucher.
    const bool arabic = language == QLatin1String("ar");
    const bool incoming = CashMovementKind::isIn(movement.kind);
    const bool expense = movement.kind == QLatin1String(CashMovementKind::expense);
    // The incoming test comes first, so the expense title is considered only for kinds that isIn
    // does not accept. Any remaining kind is titled as cash out.
    const Pair& title = incoming ? kCashInTitle : expense ? kExpenseTitle : kCashOutTitle;

    Laid laid;
    // The direction is handed back with the blocks because they are given it only when measured
    // and painted; the caller has to pass it on for the Arabic labels to stand at the right.
    laid.direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    ReceiptBlocks& b = laid.blocks;
    addHeader(b, business, rows, title.in(arabic));
    b.push_back(row(rows, kNumber.in(arabic), present(movement.reference) ? *movement.reference : QStringLiteral("-")));
    b.push_back(row(rows, kDate.in(arabic), dateText(movement.createdAt)));
    if (present(movement.cashier)) b.push_back(row(rows, kCashier.in(arabic), *movement.cashier));
    b.push_back(row(rows, kShift.in(arabic), QStringLiteral("session-%1").arg(movement.sessionId)));
    b.push_back(divider());
    const QString category = categoryText(movement, arabic);
    // The same category is labelled as a reason when cash comes in and as a category when it goes
    // out.
    if (!category.isEmpty()) b.push_back(row(rows, (incoming ? kReason : kCategory).in(arabic), category));
    if (present(movement.partnerName)) b.push_back(row(rows, kVendor.in(arabic), *movement.partnerName));
    if (present(movement.note)) b.push_back(row(rows, kNote.in(arabic), *movement.note));
    b.push_back(divider());
    // The label tells which way the cash went; the amount is passed on with the sign it has in the
    // movement.
    b.push_back(row(rows, (incoming ? kReceived : kPaid).in(arabic), money(business, movement.amount), true));
    b.push_back(voucherSpace(14));
    b.push_back(rows.text(kSignature.in(arabic), 9, false, Qt::AlignLeading));
    return laid;
}

CashMovementVoucher::Laid CashMovementVoucher::layOutCollection(const Collection& collection, const Business& business,
                                                                const QString& language, const QDateTime& printedAt,
                                                                const ReceiptRows& rows)
{
    const bool arabic = language == QLatin1String("ar");
    Laid laid;
    laid.direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    ReceiptBlocks& b = laid.blocks;
    addHeader(b, business, rows, kReceiptTitle.in(arabic));
    // The number, customer and method are printed even when they are empty, unlike the cashier and
    // the shift below, which are left out.
    b.push_back(rows.buildTotalRow(kNumber.in(arabic), collection.number, 9));
    b.push_back(rows.buildTotalRow(kDate.in(arabic), dateText(printedAt), 9));
    b.push_back(rows.buildTotalRow(kCustomer.in(arabic), collection.customer, 9));
    b.push_back(rows.buildTotalRow(kMethod.in(arabic), collection.method, 9));
    if (present(collection.cashier)) b.push_back(rows.buildTotalRow(kCashier.in(arabic), *collection.cashier, 9));
    if (present(collection.shift)) b.push_back(rows.buildTotalRow(kShift.in(arabic), *collection.shift, 9));
    b.push_back(divider());
    b.push_back(rows.buildTotalRow(kInvoice.in(arabic),
                                   kApplied.in(arabic) + QStringLiteral(" / ") + kRemaining.in(arabic), 9, true));
    // One row per invoice, in the order given, with the applied and remaining amounts joined by a
    // slash to match the heading above. A remainder of exactly half a unit still counts as
    // settled, and so does a negative one, so an overpaid invoice shows no negative balance.
    for (const Allocation& a : collection.allocations) {
        // Settled when less than half the currency's unit is left.
        const QString remaining = a.remaining <= MoneyScale::of(business.currencyDecimals).halfUnit()
                                      ? kSettled.in(arabic)
                                      : money(business, a.remaining);
        b.push_back(rows.buildTotalRow(a.invoice, money(business, a.applied) + QStringLiteral(" / ") + remaining, 9));
    }
    b.push_back(divider());
    // The total is taken from the collection and not added up from the allocations, so the caller
    // must keep the two in agreement. With no allocations the heading and this total are still
    // printed.
    b.push_back(rows.buildTotalRow(kTotalReceived.in(arabic), money(business, collection.totalReceived), 9, true));
    b.push_back(voucherSpace(8));
    b.push_back(rows.text(kThanks.in(arabic), 9));
    return laid;
}
