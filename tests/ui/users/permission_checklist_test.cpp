/*
 * Proves that the permission checklist offers every right the program asks for, and that its group
 * boxes, key boxes and headers keep the edited map right. The first test reads the source tree
 * with regular expressions, adds the rights the menu requires, and compares the result with the
 * keys in the checklist's groups. The other tests build a checklist from a RightsMap, click its
 * boxes and headers, and read the outcome back through permissions(), the count texts and the
 * changed signal. Keys that belong to no group get no box but must pass through edits untouched.
 */
#include "ui/users/permission_checklist.h"
#include "core/users/access_rights.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_item.h"
#include "ui/users/role_dialog.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Lets a RightsMap travel inside a QVariant, which value<RightsMap>() needs when a test reads the
// argument recorded by the signal spy.
Q_DECLARE_METATYPE(RightsMap)

namespace {

// Looks a group up by its exact name, case included. An unknown name gives -1, which is no valid
// group index, so the names used by the tests must follow the group table.
int groupIndex(const char* name)
{
    const auto groups = PermissionChecklist::groups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (std::string(groups[i].name) == name) return static_cast<int>(i);
    return -1;
}

// Whether a quoted text names a right: a dotted key, or a key of the rights
// catalogue (the flat keys are single words).
bool namesARight(const QString& text)
{
    // Accepts lower-case words joined by at least one dot: "pos.operations.refund" matches, while
    // "reports" does not and has to be found in one of the two key lists below.
    static const QRegularExpression dotted(QStringLiteral(R"re(^[a-z_]+(\.[a-z_]+)+$)re"));
    return dotted.match(text).hasMatch() || AccessRights::catalogue().contains(text) ||
           AccessRights::outsideCatalogue().contains(text);
}

void addQuotedRights(const QString& code, QSet<QString>& rights)
{
    // The raw string needs the delimiter re because the pattern itself contains a closing
    // parenthesis followed by a quote, which would end a plain raw string. Literals with a
    // backslash in them are not matched as a whole.
    static const QRegularExpression quoted(QStringLiteral(R"re("([^"\\]*)")re"));
    for (auto it = quoted.globalMatch(code); it.hasNext();) {
        const QString text = it.next().captured(1);
        if (namesARight(text)) rights.insert(text);
    }
}

// The rights the sources ask for, as they ask: a constant or a variable
// whose name says it holds a right (kRight, kCloseRight, options.rights), a
// key handed straight to a check, and every key of a file of rights
// (catalog_rights.h).
QSet<QString> rightsCheckedInTheSources()
{
    // Captures all that stands between the equals sign and the next semicolon, over several lines
    // if need be, so a list of keys assigned to one variable is read whole. For kCloseRight =
    // QStringLiteral("a.b"); the capture is QStringLiteral("a.b"), and addQuotedRights then takes
    // a.b out of it.
    static const QRegularExpression assigned(QStringLiteral(R"re(\b\w*[Rr]ights?\w*\s*=\s*([^;]*);)re"));
    // Allows one simple argument before the key and an optional QStringLiteral around it, so both
    // check("reports") and hasAccess(user, QStringLiteral("reports")) match. The capture keeps the
    // quotes, because addQuotedRights looks for quoted text.
    static const QRegularExpression asked(QStringLiteral(
        R"re(\b(?:hasAccess|hasRight|check|holds)\(\s*(?:[\w&*>.-]+\s*,\s*)?(?:QStringLiteral\()?("[^"]*"))re"));
    QSet<QString> rights;
    // The sources are read at run time, so the tree that VAXEL_SOURCE_DIR names must exist on the
    // machine that runs the test.
    QDirIterator files(QStringLiteral(VAXEL_SOURCE_DIR), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Where the keys are defined, listed and labelled, not checked.
        if (path.endsWith(QLatin1String("/access_rights.cpp")) || path.endsWith(QLatin1String("/role.cpp")) ||
            path.endsWith(QLatin1String("/permission_checklist.cpp")) ||
            path.endsWith(QLatin1String("/rights_grid.cpp")) || path.endsWith(QLatin1String("/cashier_identity.cpp")))
            continue;
        QFile file(path);
        // An unreadable file adds nothing and raises no error here; the known keys and the minimum
        // count in the test below are what reveal a scan that read too little.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString code = QString::fromUtf8(file.readAll());
        // In such a file each quoted right counts, whatever the name it is assigned to; the two
        // patterns below still run over it, and the set absorbs the repeats.
        if (path.endsWith(QLatin1String("_rights.h"))) addQuotedRights(code, rights);
        for (auto it = assigned.globalMatch(code); it.hasNext();) addQuotedRights(it.next().captured(1), rights);
        for (auto it = asked.globalMatch(code); it.hasNext();) addQuotedRights(it.next().captured(1), rights);
    }
    return rights;
}

// Walks the menu tree depth first. An item without a required permission adds nothing itself, but
// its children are still visited.
void addMenuRights(const std::vector<MenuItem>& items, QSet<QString>& rights)
{
    for (const MenuItem& item : items) {
        if (item.requiredPermission) rights.insert(*item.requiredPermission);
        addMenuRights(item.children, rights);
    }
}

}  // namespace

// A right that a screen or a service asks for but that no role can be given
// holds for administrators alone (supplier returns once did). Every right
// the program checks can be ticked here, itself or as the dotted partner of
// an older flat key.
TEST(PermissionChecklist, OffersEveryRightTheProgramChecks)
{
    QSet<QString> checked = rightsCheckedInTheSources();
    // The scan sees the checks it is meant to see.
    for (const char* known : {"purchasing.return", "products.delete", "pos.operations.refund", "settings.full_access"})
        EXPECT_TRUE(checked.contains(QString::fromLatin1(known))) << known;
    // Guards against a pass by default: an empty scan would leave nothing missing. The menu's
    // rights are added only afterwards, so this count speaks for the source scan alone.
    EXPECT_GT(checked.size(), 30);
    addMenuRights(MenuConfig::mainMenu(), checked);

    QSet<QString> offered;
    for (const auto& group : PermissionChecklist::groups())
        for (const auto& entry : group.entries) offered.insert(QString::fromLatin1(entry.key));
    QStringList missing;
    for (const QString& right : checked) {
        // A right counts as offered when it has a box itself or when its partner has one; a right
        // without a partner must be there under its own key.
        const std::optional<QString> partner = AccessRights::partnerOf(right);
        if (!offered.contains(right) && !(partner && offered.contains(*partner))) missing << right;
    }
    // A QSet has no fixed order, so sorting keeps the failure message the same from run to run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(PermissionChecklist, OffersFiftyFiveKeysInNineClosedGroups)
{
    const char* const names[] = {"Point of Sale", "Inventory", "Products", "Sales", "Purchasing",
                                 "Accounting",    "Partners",  "Reports",  "System"};
    const std::size_t sizes[] = {19, 11, 7, 4, 5, 1, 2, 3, 3};
    const auto groups = PermissionChecklist::groups();
    // Stops the test here on a mismatch, since the loop uses the group index to read the two
    // nine-element arrays.
    ASSERT_EQ(groups.size(), 9u);
    std::size_t keys = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_STREQ(groups[i].name, names[i]);
        EXPECT_EQ(groups[i].entries.size(), sizes[i]) << names[i];
        keys += groups[i].entries.size();
    }
    EXPECT_EQ(keys, 55u);

    // Three granted keys lie in the first group, giving 3/19. The key stored as false does not
    // count, so the second group reads 0/11, and pos.refund changes neither number.
    RightsMap given{{QStringLiteral("pos.access"), true},
                    {QStringLiteral("pos.session.open"), true},
                    {QStringLiteral("pos.session.view"), true},
                    {QStringLiteral("pos.refund"), true},  // in no group
                    {QStringLiteral("inventory.view"), false}};
    PermissionChecklist checklist(given);
    ASSERT_EQ(checklist.groupCount(), 9);
    for (int g = 0; g < checklist.groupCount(); ++g) EXPECT_FALSE(checklist.isGroupOpen(g));
    EXPECT_EQ(checklist.groupCountText(0), "3/19 enabled");
    EXPECT_EQ(checklist.groupCountText(1), "0/11 enabled");
    EXPECT_FALSE(checklist.groupBox(0)->isChecked());
    EXPECT_TRUE(checklist.keyBox(QStringLiteral("pos.access"))->isChecked());
    EXPECT_EQ(checklist.keyBox(QStringLiteral("pos.refund")), nullptr);
}

TEST(PermissionChecklist, AGroupBoxTurnsTheWholeGroupOnThenOff)
{
    // The spy keeps signal arguments as QVariants, so the type is registered before the spy is
    // built.
    qRegisterMetaType<RightsMap>();
    const int pos = groupIndex("Point of Sale");
    RightsMap given{{QStringLiteral("pos.access"), true}, {QStringLiteral("pos_access"), true}};
    PermissionChecklist checklist(given);
    QSignalSpy changed(&checklist, &PermissionChecklist::changed);

    // Some keys on: the box is off, and a tap turns every key on.
    ASSERT_FALSE(checklist.groupBox(pos)->isChecked());
    checklist.groupBox(pos)->click();
    EXPECT_TRUE(checklist.groupBox(pos)->isChecked());
    EXPECT_EQ(checklist.groupCountText(pos), "19/19 enabled");
    for (const auto& entry : PermissionChecklist::groups()[pos].entries)
        EXPECT_TRUE(checklist.permissions().granted(QString::fromLatin1(entry.key))) << entry.key;
    // One click that changes many keys must send one signal, carrying the finished map.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().value(0).value<RightsMap>(), checklist.permissions());

    // Again: every key off; the key outside the groups goes through.
    checklist.groupBox(pos)->click();
    EXPECT_FALSE(checklist.groupBox(pos)->isChecked());
    EXPECT_EQ(checklist.groupCountText(pos), "0/19 enabled");
    // Turning keys off stores them as false instead of removing them: 19 group keys plus
    // pos_access make 20 entries.
    EXPECT_EQ(checklist.permissions().size(), 20);
    EXPECT_TRUE(checklist.permissions().granted(QStringLiteral("pos_access")));
    EXPECT_EQ(changed.count(), 2);
}

TEST(PermissionChecklist, TickingTheSystemGroupOfANewRoleSetsItsKeys)
{
    const int system = groupIndex("System");
    PermissionChecklist checklist(RoleDialog::startingPermissions());
    checklist.groupBox(system)->click();
    EXPECT_EQ(checklist.groupCountText(system), "3/3 enabled");
    // Comparing whole maps also shows that the click altered no key outside the System group.
    RightsMap expected = RoleDialog::startingPermissions();
    expected.set(QStringLiteral("system.settings"), true);
    expected.set(QStringLiteral("settings.full_access"), true);
    expected.set(QStringLiteral("settings.users_management"), true);
    EXPECT_EQ(checklist.permissions(), expected);
}

TEST(PermissionChecklist, TickingAKeyAddsItAndTheLastOneTicksTheGroup)
{
    const int partners = groupIndex("Partners");
    PermissionChecklist checklist(RightsMap{{QStringLiteral("warehouse"), true}});
    checklist.keyBox(QStringLiteral("partners.customers"))->click();
    EXPECT_EQ(checklist.groupCountText(partners), "1/2 enabled");
    EXPECT_FALSE(checklist.groupBox(partners)->isChecked());
    checklist.keyBox(QStringLiteral("partners.suppliers"))->click();
    EXPECT_TRUE(checklist.groupBox(partners)->isChecked());
    // Only the clicked keys were added to the map; keys never touched are not filled in as false.
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(checklist.permissions(), (RightsMap{{QStringLiteral("warehouse"), true},
                                                  {QStringLiteral("partners.customers"), true},
                                                  {QStringLiteral("partners.suppliers"), true}}));
}

TEST(PermissionChecklist, TheArrowAndTheHeaderOpenAndCloseAGroup)
{
    PermissionChecklist checklist(RightsMap{});
    checklist.resize(400, 900);
    checklist.show();
    // isVisible() is true only when the whole chain of parents is shown, so the checklist must be
    // on screen before the visibility checks mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&checklist));
    QCheckBox* first = checklist.keyBox(QStringLiteral("pos.dashboard"));
    EXPECT_FALSE(first->isVisible());
    QTest::mouseClick(checklist.groupArrow(0), Qt::LeftButton);
    EXPECT_TRUE(checklist.isGroupOpen(0));
    EXPECT_TRUE(first->isVisible());
    QWidget* header = checklist.groupHeader(0);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
    EXPECT_FALSE(checklist.isGroupOpen(0));
    EXPECT_FALSE(first->isVisible());
    // The header's own box ticks, it does not open.
    checklist.groupBox(1)->click();
    EXPECT_FALSE(checklist.isGroupOpen(1));
}
