/*
 * Checks the optional-update notice both ways: built from a version check's state and written as
 * JSON, then read back from JSON that may have another shape. The first test fixes the exact text;
 * the other two fix which JSON is a notice and how its fields are read.
 */
#include "core/shell/update_notice.h"
#include "core/shell/version_check_service.h"

#include <gtest/gtest.h>

TEST(UpdateNotice, WritesItsFourKeysInOrderAndReadsThemBack)
{
    VersionCheckState state;
    state.updateAvailable = true;
    state.latestVersion = QStringLiteral("1.1.0");
    state.downloadUrl = QStringLiteral("https://example.com/1.1.0");
    const UpdateNotice notice = UpdateNotice::of(state);
    // The text is compared whole, so the order of the keys counts too. It is not alphabetical,
    // since type comes before download_url. The state never had releaseNotes set, and it is
    // written as null, not left out.
    EXPECT_EQ(notice.toJson().dump(),
              R"({"type":"optional_update","version":"1.1.0","download_url":"https://example.com/1.1.0",)"
              R"("release_notes":null})");

    const std::optional<UpdateNotice> read = UpdateNotice::fromJson(notice.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, "1.1.0");
    EXPECT_EQ(read->downloadUrl, "https://example.com/1.1.0");
    EXPECT_FALSE(read->releaseNotes);
}

TEST(UpdateNotice, ReadsOnlyAnOptionalUpdate)
{
    struct Case {
        const char* what;
        Json metadata;
        bool isNotice;
    };
    // Metadata of another shape must give an empty optional, not an exception: a throw would end
    // the loop and fail the test.
    const std::vector<Case> cases{
        {"optional update", Json{{"type", "optional_update"}}, true},
        {"other type", Json{{"type", "promotion"}, {"version", "2.0"}}, false},
        {"type of another kind", Json{{"type", 1}}, false},
        {"no type", Json{{"version", "2.0"}}, false},
        {"not an object", Json::array({"optional_update"}), false},
        {"text", Json("optional_update"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateNotice::fromJson(c.metadata).has_value(), c.isNotice) << c.what;
}

TEST(UpdateNotice, NullIsAbsentAndOtherKindsAreReadInTheirJsonForm)
{
    const std::optional<UpdateNotice> notice = UpdateNotice::fromJson(
        Json{{"type", "optional_update"}, {"version", 2}, {"download_url", nullptr}, {"release_notes", ""}});
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->version, "2");
    EXPECT_FALSE(notice->downloadUrl);
    EXPECT_EQ(notice->releaseNotes, "");  // present and empty: the dialog still shows its heading
}
