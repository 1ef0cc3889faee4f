/*
 * Checks how a product template is saved from an editing request together with its variants,
 * vendors and picture. The tests fill a store in a temporary folder, build a Request with the
 * fixture's helpers, call save and then read the tables back. Template and variant rows live in
 * one database service and vendor rows in another, so one part can succeed while the other fails.
 * A reference or barcode already in use, or an edited template that is gone, comes as an exception
 * and must leave the tables as they were, while trouble with vendors or the picture is reported
 * inside the Outcome. A request without a templateId makes a new template; one with it edits that
 * row.
 */
#include "core/catalog/product_template_saver.h"
#include "core/catalog/barcode_generator.h"
#include "core/catalog/variant_generator.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using Map = ProductVariant::AttributeMap;

class Saver : public ::testing::Test {
protected:
    // Runs on a newly built fixture before each test, so ids are predictable: with both tables
    // empty, the first template saved gets id 1, which the tests rely on.
    void SetUp() override
    {
        // The store's own start-up item is not part of these tables.
        store.writeTable("products", {});
        store.writeTable("product_variants", {});
    }

    // Builds the template row as a form would send it. The barcode is null, which makes the save
    // generate one, and qty_available is left out on purpose: a test below checks that an edit
    // leaves the stored quantity alone.
    static Json row(const char* name, const char* reference = nullptr)
    {
        // A null reference has to become a JSON null explicitly, because a null char pointer must
        // not be read as text.
        return Json{{"name", name},         {"default_code", reference ? Json(reference) : Json(nullptr)},
                    {"barcode", nullptr},   {"list_price", 12.0},
                    {"categ_id", 4},        {"categ_name", "Shirts"},
                    {"image_1920", nullptr}};
    }

    // Turns picked attribute values into variants, one for each combination: Color {Red, Blue}
    // with Size {L} gives two. The names start with "Shirt" from the inputs, as in "Shirt - Red
    // L", and each variant already carries a barcode before the save sees it.
    static std::vector<ProductVariant> generated(const VariantGenerator::Selection& selection)
    {
        VariantGenerator::Inputs in;
        in.name = QStringLiteral("Shirt");
        in.listPrice = QStringLiteral("12");
        BarcodeGenerator barcodes(1734264000123LL);
        return VariantGenerator::generate(selection, in, barcodes);
    }

    // Every vendor shares partner_id 3 and differs by name and price, so a test that expects three
    // stored rows also shows that rows with the same partner are not merged.
    static Json vendor(const char* name, double price)
    {
        return Json{{"partner_id", 3}, {"partner_name", name}, {"min_qty", 1.0}, {"price", price}, {"delay", 2}};
    }

    // Reads the variants straight from the store, so the checks do not depend on what the saver
    // reports. Tests index the result, so they also rely on the order of the rows.
    std::vector<Json> variantsOf(long long id)
    {
        return store.findRecords("product_variants", "product_tmpl_id", Json(id));
    }

    // The order of these members matters. The folder comes first because the services below take
    // their paths from it, and the saver comes last because it is built from the three services.
    // Destruction runs the other way round, so the folder outlives the services that use it.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    DatabaseService legacy{home.filePath(QStringLiteral("vaxel_pos"))};
    ImageStorageService images{home.filePath(QStringLiteral("vaxel_pos_images"))};
    ProductTemplateSaver saver{store, legacy, images};
};

}  // namespace

// Saves a new template and then saves it again as an edit, to cover both ways a vendor list
// reaches the database.
TEST_F(Saver, NewTemplateWithVariantsAndVendors)
{
    ProductTemplateSaver::Request request;
    request.row = row("Shirt", "SH");
    request.variants = generated({{"Color", {"Red", "Blue"}}, {"Size", {"L"}}});
    request.vendors = {vendor("Acme", 5.0), vendor("Bolt", 6.0), vendor("Cara", 7.0)};
    const ProductTemplateSaver::Outcome outcome = saver.save(request);

    EXPECT_EQ(outcome.templateId, 1);
    EXPECT_EQ(outcome.created, 2u);
    EXPECT_FALSE(outcome.vendorError.has_value());
    const Json stored = *store.findRecord("products", 1);
    // The returned row has to be the one in the table, with the generated barcode and created_at,
    // and not a copy of the request.
    EXPECT_EQ(outcome.storedRow, stored);
    EXPECT_EQ(stored["categ_id"], 4);
    EXPECT_EQ(stored["categ_name"], "Shirts");
    EXPECT_TRUE(BarcodeGenerator::isValidEan13(QString::fromStdString(stored["barcode"].get<std::string>())));
    EXPECT_TRUE(stored.contains("created_at"));

    const std::vector<Json> variants = variantsOf(1);
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0]["name"], "Shirt - Red L");
    EXPECT_EQ(variants[1]["attribute_values"], "{\"Color\":\"Blue\",\"Size\":\"L\"}");
    // The template's barcode is generated in the same save as the variants are stored, so it must
    // also avoid the codes they brought along.
    for (const Json& v : variants) EXPECT_NE(v["barcode"], stored["barcode"]);

    const std::vector<Json> vendors = legacy.getProductSupplierInfo(1);
    ASSERT_EQ(vendors.size(), 3u);
    EXPECT_EQ(vendors[0]["partner_name"], "Acme");

    // Saving again replaces the three rows with three under new ids.
    request.templateId = 1;
    // The request still holds the null barcode from the first save. Putting the stored one back
    // makes this an edit of the same template, whose own barcode must not count as taken.
    request.row["barcode"] = stored["barcode"];
    request.variants.clear();
    for (const Json& v : variants) request.variants.push_back(ProductVariant::fromMap(v));
    saver.save(request);
    const std::vector<Json> again = legacy.getProductSupplierInfo(1);
    ASSERT_EQ(again.size(), 3u);
    // Compares the first new id with the last old one, so with ids in ascending order no old row
    // can have survived.
    EXPECT_GT(again[0]["id"].get<long long>(), vendors[2]["id"].get<long long>());
}

// A kept variant keeps what identifies it and what was set on it; only its
// name and attribute values follow the pick.
TEST_F(Saver, KeptVariantsKeepTheirIdentity)
{
    // The quantity of 9.0 is something the request does not mention; it is checked again at the
    // end.
    store.appendRecords("products", {Json{{"id", 1}, {"name", "Shirt"}, {"qty_available", 9.0}}});
    store.appendRecords("product_variants",
                        {Json{{"id", 7},
                              {"odoo_id", 70},
                              {"external_id", "e-7"},
                              {"product_tmpl_id", 1},
                              {"name", "Old Red"},
                              {"default_code", "RED-7"},
                              {"barcode", "2000000000008"},
                              {"list_price", 15.0},
                              {"standard_price", 4.0},
                              {"attribute_values", "{\"Color\":\"Red\"}"},
                              {"qty_available", 5.0},
                              {"uom_id", 3},
                              {"uom_po_id", 3},
                              {"shelf", "A-1"}},
                         Json{{"id", 8}, {"product_tmpl_id", 1}, {"attribute_values", "{\"Color\":\"Green\"}"}}});

    ProductTemplateSaver::Request request;
    request.templateId = 1;
    request.row = row("Shirt");
    request.row["barcode"] = "1234";
    // The stored variants are Red (7) and Green (8), the pick is Red and Blue. Red matches by
    // attribute values and is kept, Blue has no match and is created, and Green is no longer
    // picked and is deleted: one of each.
    request.variants = generated({{"Color", {"Red", "Blue"}}});
    const ProductTemplateSaver::Outcome outcome = saver.save(request);
    EXPECT_EQ(outcome.kept, 1u);
    EXPECT_EQ(outcome.created, 1u);
    EXPECT_EQ(outcome.deleted, 1u);

    const Json red = *store.findRecord("product_variants", 7);
    EXPECT_EQ(red["name"], "Shirt - Red");
    // The generated Red comes with list price 12 and a barcode of its own, so finding 15.0 and the
    // old barcode here shows that the stored values win over the generated ones.
    for (const char* key : {"odoo_id", "external_id", "default_code", "barcode", "list_price", "standard_price",
                            "qty_available", "uom_id", "uom_po_id", "shelf"})
        EXPECT_EQ(red[key], (Json{{"odoo_id", 70},
                                  {"external_id", "e-7"},
                                  {"default_code", "RED-7"},
                                  {"barcode", "2000000000008"},
                                  {"list_price", 15.0},
                                  {"standard_price", 4.0},
                                  {"qty_available", 5.0},
                                  {"uom_id", 3},
                                  {"uom_po_id", 3},
                                  {"shelf", "A-1"}})[key])
            << key;
    EXPECT_FALSE(store.findRecord("product_variants", 8).has_value());
    const std::vector<Json> variants = variantsOf(1);
    ASSERT_EQ(variants.size(), 2u);
    // Ids 7 and 8 were in use when the save began, so Blue gets 9, and the id of the deleted Green
    // is not handed out again.
    EXPECT_EQ(variants[1]["id"], 9);
    EXPECT_EQ(variants[1]["name"], "Shirt - Blue");
    EXPECT_EQ(variants[1]["qty_available"], 0.0);
    // The template's on-hand quantity is not the form's to write.
    EXPECT_EQ(store.findRecord("products", 1)->at("qty_available"), 9.0);
}

// A variant's barcode is replaced at save time when another row already holds it or when it is not
// a valid EAN-13. The two variants here cover one reason each.
TEST_F(Saver, GeneratedBarcodesAreFreeOfEveryStoredOne)
{
    std::vector<ProductVariant> variants = generated({{"Color", {"Red", "Blue"}}});
    const QString red = *variants[0].barcode;
    // Another template now holds the code that was generated for Red, so Red's is a duplicate by
    // the time it is saved.
    store.appendRecords("products", {Json{{"id", 5}, {"name", "Other"}, {"barcode", red}}});
    // The weighted sum of the first twelve digits is 26 + 3 * 22 = 92, which calls for check digit
    // 8, but the last digit is 3.
    variants[1].barcode = QStringLiteral("1234567890123");  // not a valid EAN-13

    ProductTemplateSaver::Request request;
    request.row = row("Shirt");
    request.variants = variants;
    const ProductTemplateSaver::Outcome outcome = saver.save(request);
    const std::vector<Json> stored = variantsOf(outcome.templateId);
    ASSERT_EQ(stored.size(), 2u);
    // Starts with the code held by the other template, so the loop catches a clash with it as well
    // as one between the two variants.
    QSet<QString> seen{red};
    for (const Json& v : stored) {
        const QString barcode = QString::fromStdString(v["barcode"].get<std::string>());
        EXPECT_TRUE(BarcodeGenerator::isValidEan13(barcode)) << barcode.toStdString();
        EXPECT_FALSE(seen.contains(barcode)) << barcode.toStdString();
        seen.insert(barcode);
    }
    // By now the set holds three codes: the other template's and those of both variants. The new
    // template's own must differ from each.
    const QString own = QString::fromStdString(outcome.storedRow["barcode"].get<std::string>());
    EXPECT_TRUE(BarcodeGenerator::isValidEan13(own));
    EXPECT_FALSE(seen.contains(own));
}

// A reference is refused when another template or another template's variant has it. The
// comparison ignores blanks around the text but not letter case, and what belongs to the edited
// template itself does not count.
TEST_F(Saver, InternalReferenceMustBeFree)
{
    store.appendRecords("products", {Json{{"id", 1}, {"name", "Tea"}, {"default_code", "AB"}},
                                     Json{{"id", 2}, {"name", "Mug"}, {"default_code", "MUG"}}});
    store.appendRecords("product_variants", {Json{{"id", 1}, {"product_tmpl_id", 2}, {"default_code", "MUG-S1"}}});

    struct Case {
        const char* what;
        // The id of the template being edited, or none when the request is for a new one.
        std::optional<long long> own;
        const char* reference;
        bool taken;
    };
    // The cases share one store and build on each other, so their order matters. The last one
    // edits template 2 with no variants, which deletes the variant holding MUG-S1; the second case
    // needs that variant to be there still.
    for (const Case& c : std::vector<Case>{{"another template's, blanks around", std::nullopt, " AB ", true},
                                           {"another template's variant", 1, "MUG-S1", true},
                                           {"letter case matters", std::nullopt, "ab", false},
                                           {"its own", 1, "AB", false},
                                           {"its own variant's", 2, "MUG-S1", false}}) {
        ProductTemplateSaver::Request request;
        request.templateId = c.own;
        request.row = row("X", c.reference);
        try {
            saver.save(request);
            EXPECT_FALSE(c.taken) << c.what;
        } catch (const ProductTemplateSaver::ReferenceTaken& e) {
            EXPECT_TRUE(c.taken) << c.what;
            // The exception carries the trimmed reference: " AB " is reported as "AB".
            EXPECT_EQ(e.reference(), QString::fromLatin1(c.reference).trimmed()) << c.what;
        }
    }
    // Refusals wrote nothing.
    EXPECT_EQ(store.countRecords("products"), 3u);
}

// An edit must not bring a vanished template back as a new row, nor touch variants that still
// point to its id.
TEST_F(Saver, AnEditedTemplateThatIsGoneIsReported)
{
    store.appendRecords("product_variants", {Json{{"id", 3}, {"product_tmpl_id", 1}, {"attribute_values", nullptr}}});
    ProductTemplateSaver::Request request;
    request.templateId = 1;
    request.row = row("Shirt");
    EXPECT_THROW(saver.save(request), PosError);
    EXPECT_EQ(store.countRecords("products"), 0u);
    EXPECT_EQ(store.countRecords("product_variants"), 1u);
}

// An empty variant list on an edit means that none are wanted, not that they stay unchanged.
TEST_F(Saver, NoVariantsWantedDeletesTheStoredOnes)
{
    store.appendRecords("products", {Json{{"id", 1}, {"name", "Shirt"}}});
    // Row 4 holds its template id as the text "1" and still belongs to template 1, so two rows are
    // deleted. Row 5 belongs to template 2 and stays.
    store.appendRecords("product_variants",
                        {Json{{"id", 3}, {"product_tmpl_id", 1}}, Json{{"id", 4}, {"product_tmpl_id", "1"}},
                         Json{{"id", 5}, {"product_tmpl_id", 2}}});
    ProductTemplateSaver::Request request;
    request.templateId = 1;
    request.row = row("Shirt");
    EXPECT_EQ(saver.save(request).deleted, 2u);
    EXPECT_EQ(store.countRecords("product_variants"), 1u);
}

// The vendor list is replaced as a whole or not at all. Bolt is a valid row, but it must not be
// stored when the one after it fails, and Acme must not be lost.
TEST_F(Saver, AVendorFailureIsReportedAndChangesNoVendor)
{
    legacy.replaceProductSupplierInfo(1, {vendor("Acme", 5.0)});
    store.appendRecords("products", {Json{{"id", 1}, {"name", "Shirt"}}});
    ProductTemplateSaver::Request request;
    request.templateId = 1;
    request.row = row("Shirt");
    Json nameless = vendor("x", 1.0);
    nameless["partner_name"] = nullptr;  // the column is NOT NULL
    request.vendors = {vendor("Bolt", 6.0), nameless};
    const ProductTemplateSaver::Outcome outcome = saver.save(request);
    ASSERT_TRUE(outcome.vendorError.has_value());
    // The template is saved; the vendor list is the one stored before.
    EXPECT_EQ(store.findRecord("products", 1)->at("categ_name"), "Shirts");
    const std::vector<Json> vendors = legacy.getProductSupplierInfo(1);
    ASSERT_EQ(vendors.size(), 1u);
    EXPECT_EQ(vendors[0]["partner_name"], "Acme");
}

// A picked file is copied into the images folder and the row gets the path of the copy. If the
// copy fails, the template is still saved, with the address from imageUrl and a warning.
TEST_F(Saver, APickedPictureIsCopiedAndAFailedCopyWarns)
{
    const QString picture = home.filePath(QStringLiteral("shirt.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    // Writes to a QFile are buffered, so the file has to be closed before the saver copies it.
    file.close();

    ProductTemplateSaver::Request request;
    request.row = row("Shirt");
    request.pickedImage = picture;
    const ProductTemplateSaver::Outcome copied = saver.save(request);
    const QString path = QString::fromStdString(copied.storedRow["image_1920"].get<std::string>());
    EXPECT_TRUE(path.startsWith(home.filePath(QStringLiteral("vaxel_pos_images")))) << path.toStdString();
    EXPECT_FALSE(copied.imageWarning.has_value());

    // No templateId was set after the first save, so this one makes a second template and does not
    // edit the first.
    request.pickedImage = home.filePath(QStringLiteral("missing.png"));
    request.imageUrl = QStringLiteral("/typed/path.png");
    const ProductTemplateSaver::Outcome failed = saver.save(request);
    EXPECT_EQ(failed.imageWarning, QStringLiteral("Warning: Failed to save image file"));
    EXPECT_EQ(failed.storedRow["image_1920"], "/typed/path.png");
}

// A picture path that came from the stored row is copied again only from
// the images folder; any other path is never read and stays as it was.
TEST_F(Saver, AStoredPictureOutsideTheImagesFolderIsNotCopied)
{
    const QString outside = home.filePath(QStringLiteral("private.png"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    file.close();
    const QString imagesDir = home.filePath(QStringLiteral("vaxel_pos_images"));
    // QFile::copy does not create folders, so the images folder has to exist before a picture can
    // be placed in it.
    ASSERT_TRUE(QDir().mkpath(imagesDir));
    const QString inside = imagesDir + QStringLiteral("/product_1.png");
    ASSERT_TRUE(QFile::copy(outside, inside));

    ProductTemplateSaver::Request request;
    request.row = row("Shirt");
    request.storedImage = outside;
    EXPECT_EQ(saver.save(request).storedRow["image_1920"], outside.toStdString());
    // The folder listing shows that nothing was copied, which the unchanged path in the row could
    // not prove by itself.
    EXPECT_EQ(QDir(imagesDir).entryList(QDir::Files), QStringList{"product_1.png"});

    request.storedImage = inside;
    const QString copy = QString::fromStdString(saver.save(request).storedRow["image_1920"].get<std::string>());
    EXPECT_NE(copy, inside);
    // The slash is part of the prefix, so a neighbouring folder whose name merely begins the same
    // way would not pass.
    EXPECT_TRUE(copy.startsWith(imagesDir + QLatin1Char('/'))) << copy.toStdString();
}

// A barcode has one holder: a template's barcode and its unit barcodes are
// refused when another template, a variant or a unit barcode holds them, or
// when the template would hold one twice; nothing is written then.
TEST_F(Saver, BarcodesMustBeFree)
{
    // Builds the uom_barcodes list for a row. The unit is the same for each entry, so the cases
    // differ in their barcodes alone.
    const auto unitBarcodes = [](std::initializer_list<const char*> barcodes) {
        Json list = Json::array();
        for (const char* b : barcodes) list.push_back(Json{{"uomId", "2"}, {"uomName", "Box"}, {"barcode", b}});
        return list;
    };
    // Between them, these rows hold a barcode in each possible place: 111 and 444 on templates,
    // 222 on a unit of Tea and 333 on a variant of Tea.
    const std::vector<Json> products{
        Json{{"id", 1}, {"name", "Tea"}, {"barcode", "111"}, {"uom_barcodes", unitBarcodes({"222"})}},
        Json{{"id", 2}, {"name", "Mug"}, {"barcode", "444"}}};
    const std::vector<Json> variants{Json{{"id", 1}, {"product_tmpl_id", 1}, {"name", "Tea L"}, {"barcode", "333"}}};

    struct Case {
        const char* what;
        std::optional<long long> own;
        const char* barcode;
        Json units;
        const char* refusal;  // none: saved
    };
    // The refusal names the holder by kind and name. For 555 and 666 the clash is inside the
    // request itself, so the holder named is "X", the template being saved.
    const Case cases[] = {
        {"another template's", std::nullopt, "111", Json::array(),
         "Barcode \"111\" is already used by product \"Tea\""},
        {"a variant's", std::nullopt, "333", Json::array(), "Barcode \"333\" is already used by variant \"Tea L\""},
        {"a unit barcode", std::nullopt, "222", Json::array(),
         "Barcode \"222\" is already used by a unit of product \"Tea\""},
        {"a unit barcode that is another template's", std::nullopt, "", unitBarcodes({"444"}),
         "Barcode \"444\" is already used by product \"Mug\""},
        {"its own barcode as a unit barcode", std::nullopt, "555", unitBarcodes({"555"}),
         "Barcode \"555\" is already used by a unit of product \"X\""},
        {"one unit barcode for two units", std::nullopt, "", unitBarcodes({"666", "666"}),
         "Barcode \"666\" is already used by a unit of product \"X\""},
        {"its own, edited", 1, "111", unitBarcodes({"222"}), nullptr},
        {"a variant's of another template, edited", 2, "333", Json::array(),
         "Barcode \"333\" is already used by variant \"Tea L\""},
        {"a free one", std::nullopt, "777", unitBarcodes({"888"}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are written anew for each case, because a case that succeeds would otherwise
        // leave its barcodes behind for the next.
        store.writeTable("products", products);
        store.writeTable("product_variants", variants);
        ProductTemplateSaver::Request request;
        request.templateId = c.own;
        request.row = row("X");
        request.row["barcode"] = c.barcode;
        request.row["uom_barcodes"] = c.units;
        // An edit with an empty variant list deletes the stored variants, so Tea L is passed back
        // in.
        if (c.own) request.variants.push_back(ProductVariant::fromMap(variants.front()));
        try {
            saver.save(request);
            // Reached only when save did not throw, so the case must be one without a refusal.
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const ProductTemplateSaver::BarcodeTaken& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.refusal);
            // Compares whole tables and not row counts, so a changed field in an existing row
            // would show as well.
            EXPECT_EQ(store.readTable("products"), products);
            EXPECT_EQ(store.readTable("product_variants"), variants);
        }
    }
}

// A barcode made for the template or a variant is free of unit barcodes too.
TEST_F(Saver, BarcodeIsStoredCountsUnitBarcodes)
{
    store.appendRecords(
        "products",
        {Json{{"id", 1}, {"name", "Tea"}, {"uom_barcodes", Json::array({Json{{"uomId", "2"}, {"barcode", "222"}}})}}});
    // The lookup works on a StoreUnit, so both tables it may search are named when the unit is
    // opened.
    store.inUnit({"products", "product_variants"}, [](StoreUnit& unit) {
        EXPECT_TRUE(ProductTemplateSaver::barcodeStored(unit, QStringLiteral("222")));
        // "22" is part of the stored "222", but only a whole match counts.
        EXPECT_FALSE(ProductTemplateSaver::barcodeStored(unit, QStringLiteral("22")));
        // Neither the template row nor its unit entry has to be searched for a missing barcode: a
        // null string matches nothing, even though this template has no barcode.
        EXPECT_FALSE(ProductTemplateSaver::barcodeStored(unit, QString()));
    });
}
