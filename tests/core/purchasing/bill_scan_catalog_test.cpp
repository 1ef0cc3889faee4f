/*
 * Checks how a scanned code is resolved to a product, a unit and a quantity. A table of cases runs
 * against one product list, with the scale settings and the code varied. A scale code that does
 * not resolve falls through to the ordinary lookups, where a unit barcode goes before another
 * product's own barcode. A second test covers the log message for a weight that does not parse.
 */
#include "core/purchasing/bill_scan_catalog.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

// Some rows collide so that precedence shows: 6221000000024 is both Water's Pack and the barcode
// of product 5, and products 6 and 7 share a barcode. Others hold values of an unexpected type,
// such as scale_code 42 as a number, a string among the uom_barcodes and a barcode of false, which
// the catalog has to get past.
std::vector<Json> scannedProducts()
{
    return {
        Json{{"id", 1}, {"name", "Cheese"}, {"is_scale_product", true}, {"scale_code", "12345"}},
        Json{{"id", 2}, {"name", "Olives"}, {"is_scale_product", 1}, {"scale_code", 42}},
        Json{{"id", 3},
             {"name", "Water"},
             {"barcode", "6221000000017"},
             {"uom_barcodes",
              Json::array({Json{{"barcode", "6221000000024"}, {"uomId", "12"}, {"uomName", "Pack"}}, "not a map",
                           Json{{"barcode", "XYZ-9"}, {"uomId", "x"}, {"uomName", "Box"}}})}},
        Json{{"id", 4}, {"name", "Juice"}, {"barcode", "  abc-001 "}, {"default_code", "J-7"}},
        Json{{"id", 5}, {"name", "Pack bar"}, {"barcode", "6221000000024"}},
        Json{{"id", 6}, {"name", "Tea"}, {"barcode", "2012345012347"}, {"default_code", "tea"}},
        Json{{"id", 7}, {"name", "Second tea"}, {"barcode", "2012345012347"}},
        Json{{"id", 8}, {"name", "Flagged"}, {"barcode", false}, {"default_code", "false"}},
    };
}

struct ScanCase {
    const char* what;
    bool scaleOn;
    QStringList prefixes;
    const char* code;
    std::optional<long long> productId;  // none: not found
    // From here on the defaults describe a plain barcode match: quantity 1 and no unit. Cases
    // without a match leave them alone, as they are not compared then.
    BillScanCatalog::Kind kind = BillScanCatalog::Kind::barcode;
    double quantity = 1.0;
    std::optional<long long> uomId = std::nullopt;
};

// The scale code 2012345012507 splits into 20, 12345, 01250 and 7: 12345 finds product 1 and 01250
// thousandths give 1.25. A one-character prefix does not shift the split, so 2912345020003 still
// yields 12345 and 2.0.
TEST(BillScanCatalog, CodesResolveInTheBillFormsOrder)
{
    using Kind = BillScanCatalog::Kind;
    const QStringList standard{QStringLiteral("20"), QStringLiteral("21")};
    const ScanCase cases[] = {
        {"a scale barcode with the scale on", true, standard, "2012345012507", 1, Kind::scale, 1.25},
        {"the same code with the scale off: its own barcode", false, standard, "2012345012347", 6, Kind::barcode},
        {"no scale product of that code falls through", true, standard, "2099999012347", std::nullopt},
        {"a scale code stored as a number does not match", true, standard, "2000042012347", std::nullopt},
        {"a letter in the weight falls through to the barcode", true, standard, "20123450a2347", std::nullopt},
        {"a one-character prefix: the code from the third character",
         true,
         {QStringLiteral("2")},
         "2912345020003",
         1,
         Kind::scale,
         2.0},
        {"twelve characters are never a scale barcode", true, standard, "201234501250", std::nullopt},
        {"a unit barcode before another product's barcode", false, standard, "6221000000024", 3, Kind::unitBarcode, 1.0,
         12},
        {"a unit barcode whose unit id does not read", false, standard, "XYZ-9", 3, Kind::unitBarcode},
        {"a barcode stored in lower case with blanks", false, standard, "ABC-001", 4, Kind::barcode},
        {"a barcode, blanks and case aside", false, standard, " 6221000000017 ", 3, Kind::barcode},
        {"an internal reference", false, standard, "j-7", 4, Kind::internalReference},
        {"the first of two equal barcodes", true, {QStringLiteral("99")}, "2012345012347", 6, Kind::barcode},
        {"false is no barcode", false, standard, "false", 8, Kind::internalReference},
        {"nothing", false, standard, "777", std::nullopt},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScaleBarcodeParser::Settings scale;
        scale.enabled = c.scaleOn;
        scale.prefixes = c.prefixes;
        // Built anew for each case, because the scale settings are handed over at construction.
        const BillScanCatalog catalog(scannedProducts(), scale);
        const auto match = catalog.find(QString::fromLatin1(c.code));
        // An assertion and not an expectation, since productId is dereferenced below whenever
        // there is a match.
        ASSERT_EQ(match.has_value(), c.productId.has_value());
        if (!match) continue;
        // productIndex is a position in the catalog, not a product id, so the row is fetched
        // before its id is compared.
        EXPECT_EQ(catalog.at(match->productIndex)["id"], *c.productId);
        EXPECT_EQ(match->kind, c.kind);
        EXPECT_DOUBLE_EQ(match->quantity, c.quantity);
        // Compares two optionals, so the unit id "x" has to give no unit rather than 0.
        EXPECT_EQ(match->uomId, c.uomId);
    }
}

// After 20 and 12345 the weight part reads 0a234. The caller of find just sees no match, so the
// log is the only trace of the parsing error. The prefixes are left at their defaults, which must
// therefore admit a code starting with 20.
TEST(BillScanCatalog, AWeightThatIsNotANumberIsLogged)
{
    LogCapture log;
    ScaleBarcodeParser::Settings scale;
    scale.enabled = true;
    const BillScanCatalog catalog(scannedProducts(), scale);
    EXPECT_FALSE(catalog.find(QStringLiteral("20123450a2347")));
    EXPECT_TRUE(log.contains("Error parsing scale barcode: "));
}

}  // namespace
