#include "ui/users/permission_checklist.h"
#include "ui/users/role_dialog.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

Q_DECLARE_METATYPE(RightsMap)

namespace {

int groupIndex(const char* name)
{
    const auto groups = PermissionChecklist::groups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (std::string(groups[i].name) == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(PermissionChecklist, OffersFiftyOneKeysInNineClosedGroups)
{
    const char* const names[] = {"Point of Sale", "Inventory", "Products", "Sales", "Purchasing",
                                 "Accounting",    "Partners",  "Reports",  "System"};
    const std::size_t sizes[] = {19, 10, 7, 4, 4, 1, 2, 3, 1};
    const auto groups = PermissionChecklist::groups();
    ASSERT_EQ(groups.size(), 9u);
    std::size_t keys = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_STREQ(groups[i].name, names[i]);
        EXPECT_EQ(groups[i].entries.size(), sizes[i]) << names[i];
        keys += groups[i].entries.size();
    }
    EXPECT_EQ(keys, 51u);

    RightsMap given{{QStringLiteral("pos.access"), true},
                    {QStringLiteral("pos.session.open"), true},
                    {QStringLiteral("pos.session.view"), true},
                    {QStringLiteral("pos.refund"), true},  // in no group
                    {QStringLiteral("inventory.view"), false}};
    PermissionChecklist checklist(given);
    ASSERT_EQ(checklist.groupCount(), 9);
    for (int g = 0; g < checklist.groupCount(); ++g) EXPECT_FALSE(checklist.isGroupOpen(g));
    EXPECT_EQ(checklist.groupCountText(0), "3/19 enabled");
    EXPECT_EQ(checklist.groupCountText(1), "0/10 enabled");
    EXPECT_FALSE(checklist.groupBox(0)->isChecked());
    EXPECT_TRUE(checklist.keyBox(QStringLiteral("pos.access"))->isChecked());
    EXPECT_EQ(checklist.keyBox(QStringLiteral("pos.refund")), nullptr);
}

TEST(PermissionChecklist, AGroupBoxTurnsTheWholeGroupOnThenOff)
{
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
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().value(0).value<RightsMap>(), checklist.permissions());

    // Again: every key off; the key outside the groups goes through.
    checklist.groupBox(pos)->click();
    EXPECT_FALSE(checklist.groupBox(pos)->isChecked());
    EXPECT_EQ(checklist.groupCountText(pos), "0/19 enabled");
    EXPECT_EQ(checklist.permissions().size(), 20);
    EXPECT_TRUE(checklist.permissions().granted(QStringLiteral("pos_access")));
    EXPECT_EQ(changed.count(), 2);
}

TEST(PermissionChecklist, TickingTheSystemGroupOfANewRoleSetsOneKey)
{
    const int system = groupIndex("System");
    PermissionChecklist checklist(RoleDialog::startingPermissions());
    checklist.groupBox(system)->click();
    EXPECT_EQ(checklist.groupCountText(system), "1/1 enabled");
    RightsMap expected = RoleDialog::startingPermissions();
    expected.set(QStringLiteral("system.settings"), true);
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
    EXPECT_EQ(checklist.permissions(), (RightsMap{{QStringLiteral("warehouse"), true},
                                                  {QStringLiteral("partners.customers"), true},
                                                  {QStringLiteral("partners.suppliers"), true}}));
}

TEST(PermissionChecklist, TheArrowAndTheHeaderOpenAndCloseAGroup)
{
    PermissionChecklist checklist(RightsMap{});
    checklist.resize(400, 900);
    checklist.show();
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
