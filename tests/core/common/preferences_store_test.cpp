/*
 * Exercises a preferences store that keeps typed values in a JSON file and sends secret keys to a
 * SecureStore instead. The fixture gives each test a temporary folder with a path for both files.
 * A restart is imitated by building a second store on the same path, and the files are also read
 * or damaged directly to compare memory with disk. The tests cover kinds, failed writes, damaged
 * files that load once mended, and moving secrets found in the preferences file.
 */
#include "core/common/preferences_store.h"
#include "core/common/pos_error.h"
#include "core/common/secure_store.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include "support/test_graph.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PreferencesStoreTest : public ::testing::Test {
protected:
    QString prefsPath() const { return folder.filePath("config/preferences.json"); }
    QString secretsPath() const { return folder.filePath("config/secrets.json"); }

    // Must be declared before secure, whose initializer asks it for a path; members are built in
    // the order declared.
    TempDataFolder folder;
    SecureStore secure{SecureStore::Backend::File, folder.filePath("config/secrets.json")};
};

}  // namespace

TEST_F(PreferencesStoreTest, KindsSurviveARestart)
{
    {
        // This store is gone at the end of the block, so the one below can know the values from
        // disk alone.
        PreferencesStore store(prefsPath(), secure);
        store.setString("name", QString::fromUtf8("متجر"));
        store.setInt("port", 8080);
        // One more than 2 to the power 53, which a double cannot hold, so the value survives only
        // if it stays an integer throughout.
        store.setInt("big", 9007199254740993LL);
        // A whole number stored as a double must come back as one: had the file kept it as the
        // integer 40, getDouble would report a type error.
        store.setDouble("rate", 40.0);
        store.setBool("dark", true);
        store.setStringList("prefixes", {"20", "21"});
        store.setStringList("empty", {});
    }
    PreferencesStore store(prefsPath(), secure);
    EXPECT_EQ(store.getString("name"), QString::fromUtf8("متجر"));
    EXPECT_EQ(store.getInt("port"), 8080);
    EXPECT_EQ(store.getInt("big"), 9007199254740993LL);
    EXPECT_EQ(store.getDouble("rate"), 40.0);
    EXPECT_EQ(store.getBool("dark"), true);
    EXPECT_EQ(store.getStringList("prefixes"), QStringList({"20", "21"}));
    // A stored empty list is a value, unlike an absent key, which gives nullopt.
    EXPECT_EQ(store.getStringList("empty"), QStringList());
    EXPECT_EQ(store.getString("absent"), std::nullopt);
    EXPECT_FALSE(store.contains("absent"));
}

TEST_F(PreferencesStoreTest, ReadingAnotherKindIsATypeError)
{
    ASSERT_TRUE(TestFiles::write(
        prefsPath(), R"({"text":"5","int":5,"double":5.0,"bool":false,"list":["a"],"mixed":["a",1],"null":null})"));
    PreferencesStore store(prefsPath(), secure);
    struct Case {
        const char* key;
        // The read is wrapped in a function so that it throws inside the try block of the loop
        // below.
        std::function<void()> read;
    };
    // Kinds are not converted into one another, not even an integer to a double. One number in a
    // list fails the whole list, and a stored null is a type error, not an absent key.
    const std::vector<Case> cases = {
        {"text as int", [&] { (void)store.getInt("text"); }},
        {"int as double", [&] { (void)store.getDouble("int"); }},
        {"double as int", [&] { (void)store.getInt("double"); }},
        {"bool as text", [&] { (void)store.getString("bool"); }},
        {"list as text", [&] { (void)store.getString("list"); }},
        {"list with a number", [&] { (void)store.getStringList("mixed"); }},
        {"text as list", [&] { (void)store.getStringList("text"); }},
        {"null as bool", [&] { (void)store.getBool("null"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            c.read();
            ADD_FAILURE() << "no type error";
        } catch (const PosError& e) {
            EXPECT_TRUE(e.message().startsWith("Type error")) << e.what();
        }
    }
    // The stored values are untouched.
    EXPECT_EQ(store.getString("text"), "5");
    EXPECT_EQ(store.getStringList("list"), QStringList({"a"}));
}

TEST_F(PreferencesStoreTest, RemoveDeletesFromMemoryAndDisk)
{
    PreferencesStore store(prefsPath(), secure);
    store.setString("printer", "p1");
    store.remove("printer");
    // Removing a key that does not exist is no error.
    store.remove("never-there");
    EXPECT_FALSE(store.contains("printer"));
    EXPECT_FALSE(PreferencesStore(prefsPath(), secure).contains("printer"));
}

TEST_F(PreferencesStoreTest, AWriteThatCannotReachTheDiskFailsAndChangesNothing)
{
    PreferencesStore store(prefsPath(), secure);
    store.setString("business_name", "Before");
    // Kept so that the original file can be put back once the folder is out of the way.
    const QByteArray onDisk = TestFiles::read(prefsPath());
    // Swap the file for a folder: the atomic rename can no longer land.
    ASSERT_TRUE(QFile::remove(prefsPath()));
    ASSERT_TRUE(QDir().mkpath(prefsPath()));

    EXPECT_THROW(store.setString("business_name", "After"), PosError);
    EXPECT_THROW(store.setInt("new_key", 1), PosError);
    EXPECT_THROW(store.remove("business_name"), PosError);
    // Memory still matches the last successful write, so a failed change is not seen by later
    // reads.
    EXPECT_EQ(store.getString("business_name"), "Before");
    EXPECT_FALSE(store.contains("new_key"));

    ASSERT_TRUE(QDir(prefsPath()).removeRecursively());
    ASSERT_TRUE(TestFiles::write(prefsPath(), onDisk));
    EXPECT_EQ(PreferencesStore(prefsPath(), secure).getString("business_name"), "Before");
}

TEST_F(PreferencesStoreTest, NonFiniteNumbersAreRefused)
{
    PreferencesStore store(prefsPath(), secure);
    // JSON has no notation for not-a-number or infinity, so the store refuses them before anything
    // is kept.
    EXPECT_THROW(store.setDouble("tax_rate", std::numeric_limits<double>::quiet_NaN()), PosError);
    EXPECT_THROW(store.setDouble("tax_rate", std::numeric_limits<double>::infinity()), PosError);
    EXPECT_FALSE(store.contains("tax_rate"));
}

TEST_F(PreferencesStoreTest, ADamagedFileFailsTheLoadAndIsLeftAlone)
{
    // Well-formed JSON, but 65,000 arrays deep, so it must fail through the depth limit.
    const QByteArray deep = "{\"a\":" + QByteArray(65000, '[') + QByteArray(65000, ']') + "}";
    // Besides broken text, the set holds an array where a record is needed and an empty file,
    // which counts as damaged and not as a store without values.
    for (const QByteArray& text : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray(""), deep}) {
        SCOPED_TRACE(text.left(20).toStdString());
        ASSERT_TRUE(TestFiles::write(prefsPath(), text));
        // Building the store on a damaged file does not throw; the failure comes with the load.
        PreferencesStore store(prefsPath(), secure);
        try {
            store.load();
            ADD_FAILURE() << "loaded";
        } catch (const PosError& e) {
            // The message names the file and what to do.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The preferences file ") + prefsPath() +
                                               QStringLiteral(" is damaged (")))
                << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Put back a good copy of it"))) << e.what();
        }
        // Later calls fail as well, and the write must not replace the damaged file, which someone
        // may still want to mend.
        EXPECT_THROW((void)store.getString("a"), PosError);
        EXPECT_THROW(store.setString("a", "b"), PosError);
        EXPECT_EQ(TestFiles::read(prefsPath()), text);
        // The failed load is not remembered: the mended file loads.
        ASSERT_TRUE(TestFiles::write(prefsPath(), R"({"a":"b"})"));
        // The read itself loads the mended file; no new store or further call to load is needed.
        EXPECT_EQ(store.getString("a"), "b");
    }
}

TEST_F(PreferencesStoreTest, TheGraphsStoreRetriesAFailedLoad)
{
    // Repeats the retry on the store owned by the service graph, which reads from the default
    // path.
    TestGraph<CommonServices> graph;
    PreferencesStore& store = graph.preferences;
    ASSERT_TRUE(TestFiles::write(PreferencesStore::defaultFilePath(), "{broken"));
    EXPECT_THROW(store.load(), PosError);
    EXPECT_THROW((void)store.getString("a"), PosError);
    ASSERT_TRUE(TestFiles::write(PreferencesStore::defaultFilePath(), R"({"a":"b"})"));
    EXPECT_EQ(store.getString("a"), "b");
}

TEST_F(PreferencesStoreTest, SecretsNeverReachThePreferencesFile)
{
    PreferencesStore store(prefsPath(), secure);
    store.setString("business_name", "Shop");
    // Goes through the same call as an ordinary value; the key alone decides which file it lands
    // in.
    store.setString("auth_token", "tok-123");
    EXPECT_EQ(store.getString("auth_token"), "tok-123");
    EXPECT_TRUE(store.contains("auth_token"));
    EXPECT_FALSE(TestFiles::read(prefsPath()).contains("tok-123"));
    EXPECT_TRUE(TestFiles::read(secretsPath()).contains("tok-123"));

    store.remove("auth_token");
    EXPECT_EQ(store.getString("auth_token"), std::nullopt);
    EXPECT_FALSE(store.contains("auth_token"));
    EXPECT_FALSE(TestFiles::read(secretsPath()).contains("tok-123"));
}

TEST_F(PreferencesStoreTest, ASecretLeftInTheClearMovesOnFirstRead)
{
    ASSERT_TRUE(TestFiles::write(prefsPath(), R"({"business_name":"Shop","auth_token":"old-token"})"));
    PreferencesStore store(prefsPath(), secure);
    // The read returns the value and moves it: afterwards the secure store holds it and the
    // preferences file does not.
    EXPECT_EQ(store.getString("auth_token"), "old-token");
    EXPECT_FALSE(TestFiles::read(prefsPath()).contains("old-token"));
    EXPECT_EQ(secure.read("auth_token"), "old-token");
    EXPECT_EQ(store.getString("business_name"), "Shop");
    // With the clear copy gone, this second read is answered from the secure store.
    EXPECT_EQ(store.getString("auth_token"), "old-token");
}

TEST_F(PreferencesStoreTest, EverySecretLeftInTheClearMovesAtStartUp)
{
    ASSERT_TRUE(TestFiles::write(
        prefsPath(),
        R"({"business_name":"Shop","auth_token":"old-token","odoo_upload_key":"old-key","test_password_cashier":7})"));
    PreferencesStore store(prefsPath(), secure);
    LogCapture log;
    // Moves the secrets without waiting for a read of each key. The password holds the number 7,
    // so it cannot move as text.
    store.moveSecretsToSecureStore();
    const QByteArray file = TestFiles::read(prefsPath());
    EXPECT_FALSE(file.contains("old-token"));
    EXPECT_FALSE(file.contains("old-key"));
    EXPECT_EQ(secure.read("auth_token"), "old-token");
    EXPECT_EQ(secure.read("odoo_upload_key"), "old-key");
    EXPECT_EQ(store.getString("business_name"), "Shop");
    // A secret that is not text is left where it is, with a line saying so.
    EXPECT_TRUE(file.contains("test_password_cashier"));
    EXPECT_TRUE(log.contains(QStringLiteral("Preferences: \"test_password_cashier\" holds no text")));
    // Log lines may name a key but must not contain its value.
    EXPECT_FALSE(log.contains(QStringLiteral("old-token")));
}

TEST_F(PreferencesStoreTest, EverySecretKeyIsKeptOutOfTheFile)
{
    PreferencesStore store(prefsPath(), secure);
    for (const char* key : {"auth_token", "store_server_device_token", "odoo_upload_key"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(PreferencesStore::isSecretKey(key));
        store.setString(key, QStringLiteral("secret-") + key);
        EXPECT_EQ(secure.read(key), QStringLiteral("secret-") + key);
        // A secret key accepts text alone; other kinds throw instead of ending up in the
        // preferences file.
        EXPECT_THROW(store.setInt(key, 1), PosError);
        EXPECT_THROW(store.setStringList(key, {"x"}), PosError);
    }
    EXPECT_FALSE(PreferencesStore::isSecretKey("business_name"));
    EXPECT_FALSE(TestFiles::read(prefsPath()).contains("secret-"));
}

TEST_F(PreferencesStoreTest, TheSecureCopyWinsOverAStaleClearOne)
{
    // Both places hold a token, as they would if an older preferences file were put back.
    secure.write("auth_token", "current");
    ASSERT_TRUE(TestFiles::write(prefsPath(), R"({"auth_token":"stale"})"));
    PreferencesStore store(prefsPath(), secure);
    EXPECT_EQ(store.getString("auth_token"), "current");
    // The losing clear copy is also deleted by the read.
    EXPECT_FALSE(TestFiles::read(prefsPath()).contains("stale"));
}

TEST_F(PreferencesStoreTest, ASecretThatCannotMoveIsStillReadAndKept)
{
    ASSERT_TRUE(TestFiles::write(prefsPath(), R"({"auth_token":"old-token"})"));
    ASSERT_TRUE(TestFiles::write(secretsPath(), "{damaged"));
    // A store of its own, opened after the file was damaged, rather than the fixture's.
    SecureStore damaged(SecureStore::Backend::File, secretsPath());
    PreferencesStore store(prefsPath(), damaged);
    // Reading the damaged secure store itself fails loudly.
    EXPECT_THROW(store.getString("auth_token"), PosError);
    EXPECT_TRUE(TestFiles::read(prefsPath()).contains("old-token"));

    // A secure store whose writes fail (its folder is a plain file): the clear
    // value is returned and kept.
    ASSERT_TRUE(TestFiles::write(folder.filePath("blocked"), "x"));
    // The path runs through a plain file, so neither its folder nor the secrets file can be
    // created.
    SecureStore unwritable(SecureStore::Backend::File, folder.filePath("blocked/secrets.json"));
    PreferencesStore again(prefsPath(), unwritable);
    LogCapture log;
    // The clear copy is given up only after the secure write succeeds; here that write fails, so
    // the value is still returned and the user stays signed in.
    EXPECT_EQ(again.getString("auth_token"), "old-token");
    EXPECT_TRUE(TestFiles::read(prefsPath()).contains("old-token"));
    EXPECT_TRUE(log.contains("⚠️ Preferences: could not move \"auth_token\""));
    for (const auto& line : log.lines()) EXPECT_FALSE(line.contains("old-token")) << line.toStdString();
}
