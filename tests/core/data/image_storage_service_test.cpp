/*
 * Exercises saving product pictures, either downloaded from an address or copied from a local
 * file, into the images folder of a temporary home. Downloads go over real HTTP to a server in the
 * same process, whose routes answer normally, with a wrong status, with too many bytes or not in
 * time. The clock is fixed, so file names can be predicted and saves in one test share the same
 * stamp. Failures come back as an empty optional plus a log line, so most tests check the returned
 * value, the captured log and the folder's contents together.
 */
#include "core/data/image_storage_service.h"
#include "core/common/time.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <gtest/gtest.h>

namespace {

// The lengths are given because the second literal begins with zero bytes, at which a plain C
// string would end. The result is 8 + 21 = 29 bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\rIHDR-picture-bytes", 21);
// The same instant as kStamp, which is the number the service is expected to put in its file
// names.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1738332309123LL);
const QString kStamp = QStringLiteral("1738332309123");

// The remote side of a download: a real HTTP server on the loopback address.
class PictureServer {
public:
    PictureServer()
    {
        server_.http().Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.http().Get("/created.png", [](const httplib::Request&, httplib::Response& res) {
            // A success code with a genuine picture as body, so a refusal can come from the status
            // alone.
            res.status = 201;
            res.set_content(kPng, "image/png");
        });
        server_.http().Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
            // Labelled as a picture but holding HTML, so the declared type and the content
            // disagree.
            res.set_content("<html><body>Sign in first</body></html>", "image/png");
        });
        server_.http().Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
            // set_content announces the full length in the headers, so the size is known before
            // the body arrives.
            res.set_content(kPng + std::string(64 * 1024, 'x'), "image/png");
        });
        server_.http().Get("/big-chunked.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [](size_t offset, httplib::DataSink& sink) {
                // Here no length is announced; offset is the number of bytes sent so far. With a
                // cap of 16384, 29 + 8192 = 8221 bytes still fit, and the next chunk makes 16413,
                // which is over.
                if (offset >= 256 * 1024) {
                    sink.done();
                    return true;
                }
                const std::string chunk = offset == 0 ? kPng : std::string(8 * 1024, 'x');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.http().Get("/stall.png", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Waits without sending even a status line. The predicate guards against spurious
            // wake-ups and against a release that came before the wait, and the 10 seconds bound
            // the handler if nobody releases it.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content(kPng, "image/png");
        });
        server_.http().Get("/stall-body.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [this](size_t offset, httplib::DataSink& sink) {
                // The headers and the first 29 bytes go out at once and the stall comes
                // afterwards, so a limit on the wait for the first answer would not be enough to
                // end this download.
                if (offset == 0) return sink.write(kPng.data(), kPng.size());
                std::unique_lock lock(mutex_);
                released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
                sink.done();
                return true;
            });
        });
        // Handlers are tried in the order they were registered, so this catch-all must stay last
        // or it would answer for the special routes above.
        server_.http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads lastTarget() from its own,
            // hence the lock on both sides.
            std::lock_guard lock(mutex_);
            lastTarget_ = req.target;
            res.set_content(kPng, "image/png");
        });
        server_.start();
    }

    ~PictureServer()
    {
        {
            // The flag is set under the mutex so that a handler between its check and its wait
            // cannot miss the wake-up. The lock is dropped before stop(), because a woken handler
            // needs it to finish.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
    }

    QString url(const QString& target) const { return server_.baseUrl() + target; }
    std::string lastTarget()
    {
        std::lock_guard lock(mutex_);
        return lastTarget_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::string lastTarget_;
    LocalHttpServer server_;  // stopped before the state its handlers use
};

// Fixes the clock for each test and resets it afterwards, so that the fixed time does not leak
// into other tests. The helpers look at the images folder directly, not through the service.
class ImageStorageTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixed(kNow); }
    void TearDown() override { Clock::reset(); }

    QString imagesDir() const { return home.filePath("vaxel_pos_images"); }
    QStringList savedFiles() const { return QDir(imagesDir()).entryList(QDir::Files); }

    TempDataFolder home;
    LogCapture log;
    // Built after home and given no path, yet the tests expect its files under home.
    ImageStorageService service;
};

// The bytes of a literal, inner zero bytes included.
template <size_t N>
QByteArray bytesOf(const char (&text)[N])
{
    // N counts the terminating zero that the compiler adds, which is not part of the picture.
    return QByteArray(text, N - 1);
}

}  // namespace

// The remote name contributes nothing but its last extension, and that only when it is an image
// extension with a name before it; otherwise .jpg is used. So "/photo.PNG" keeps PNG, while
// "/photo.png.exe" and "/.png" become .jpg. Encoded slashes cannot steer the path, as the rest of
// the name comes from the clock.
TEST_F(ImageStorageTest, DownloadNamesTheFileFromTheClockAndAnImageExtension)
{
    PictureServer server;
    struct Case {
        const char* target;
        const char* fileName;
    };
    const Case cases[] = {
        {"/pictures/photo.png?size=large&v=2#top", "product_url_1738332309123.png"},
        {"/photo.PNG", "product_url_1738332309123.PNG"},
        {"/pictures/image", "product_url_1738332309123.jpg"},
        {"/pictures/", "product_url_1738332309123.jpg"},
        {"/.png", "product_url_1738332309123.jpg"},
        {"/tool.sh", "product_url_1738332309123.jpg"},
        {"/photo.png.exe", "product_url_1738332309123.jpg"},
        {"/a%2F..%2F..%2Fescape.png", "product_url_1738332309123.png"},
        {"/x.png%00.sh", "product_url_1738332309123.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto path = service.saveImageFromUrl(server.url(QString::fromUtf8(c.target)));
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, imagesDir() + "/" + c.fileName);
        EXPECT_EQ(TestFiles::read(*path), QByteArray::fromStdString(kPng));
        EXPECT_TRUE(log.contains("Image downloaded and saved to: " + *path));
        // Several cases share one file name under the fixed clock, so a file left behind could
        // pass for the next case's result.
        EXPECT_TRUE(QFile::remove(*path));
    }
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_TRUE(log.contains("Images directory initialized at: " + imagesDir()));
}

TEST_F(ImageStorageTest, DownloadSendsThePathAndQueryButNoFragment)
{
    PictureServer server;
    ASSERT_TRUE(service.saveImageFromUrl(server.url("/p/photo.png?size=large#top")).has_value());
    EXPECT_EQ(server.lastTarget(), "/p/photo.png?size=large");
}

TEST_F(ImageStorageTest, AnswerOtherThan200SavesNothing)
{
    PictureServer server;
    for (const auto& [target, code] : {std::pair{"/missing.png", "404"}, std::pair{"/created.png", "201"}}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(service.saveImageFromUrl(server.url(target)).has_value());
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to download image: ") + code));
    }
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(ImageStorageTest, RefusedDownloadsSaveNothing)
{
    PictureServer server;
    // The first value is the time limit, the second the size cap in bytes: 16 * 1024 is the 16384
    // in the expected messages.
    service.setDownloadLimits({std::chrono::milliseconds(5000), 16 * 1024});
    const std::pair<QString, QString> refused[] = {
        {server.url("/page.png"), "the answer is not an image"},
        {server.url("/big.png"), "Answer larger than 16384 bytes"},          // announced length
        {server.url("/big-chunked.png"), "Answer larger than 16384 bytes"},  // grows past the cap
        {"file:///etc/hostname", "Invalid address: file:///etc/hostname"},
        {"ftp://127.0.0.1/photo.png", "Invalid address: ftp://127.0.0.1/photo.png"},
        {"photo.png", "Invalid address: photo.png"},
        {"http://", "Invalid address: http://"},
        {"not an address at all", "Invalid address: not an address at all"},
    };
    for (const auto& [address, reason] : refused) {
        SCOPED_TRACE(address.toStdString());
        // The log keeps growing over the cases, so only lines added by this one are looked at; an
        // earlier refusal must not satisfy the check.
        const auto before = log.lines().size();
        EXPECT_FALSE(service.saveImageFromUrl(address).has_value());
        const QStringList lines = log.lines().mid(before);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Error downloading and saving image: ") + reason))
            << lines.last().toStdString();
    }
    EXPECT_TRUE(savedFiles().isEmpty());
}

// The server speaks plain HTTP, so the TLS handshake cannot succeed. The failure must end as an
// empty result and a log line, not as an exception leaving the service.
TEST_F(ImageStorageTest, HttpsToAPlainServerFailsCleanly)
{
    PictureServer server;
    QString address = server.url("/photo.png");
    address.replace("http://", "https://");
    EXPECT_FALSE(service.saveImageFromUrl(address).has_value());
    EXPECT_TRUE(log.contains("Error downloading and saving image: "));
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(ImageStorageTest, StalledServerIsCutByTheTimeOut)
{
    PictureServer server;
    // The size cap is far above the 29 bytes served, so the 300 ms limit is what ends these
    // downloads.
    service.setDownloadLimits({std::chrono::milliseconds(300), 20LL * 1024 * 1024});
    for (const char* target : {"/stall.png", "/stall-body.png"}) {
        SCOPED_TRACE(target);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto before = log.lines().size();
        EXPECT_FALSE(service.saveImageFromUrl(server.url(target)).has_value());
        // The bound lies well above the 300 ms limit and below the 10 seconds a handler may stall,
        // so waiting for the server to give up would fail here.
        EXPECT_LT(elapsed.elapsed(), 5000);
        const QStringList lines = log.lines().mid(before);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains("Error downloading and saving image: ")) << lines.last().toStdString();
    }
    // The log still holds both downloads, so it is enough that one of them gave this exact reason.
    EXPECT_TRUE(log.contains("Error downloading and saving image: Request timed out after 300 ms"));
    EXPECT_TRUE(savedFiles().isEmpty());
}

// Unlike a download, a copy without a usable extension gets none instead of .jpg: "notes.txt" is
// still saved, as "product_1738332309123".
TEST_F(ImageStorageTest, CopyKeepsOnlyAnImageExtension)
{
    struct Case {
        const char* source;
        const char* fileName;
    };
    const Case cases[] = {
        {"cake.JPEG", "product_1738332309123.JPEG"}, {"shot.png", "product_1738332309123.png"},
        {"noextension", "product_1738332309123"},    {".png", "product_1738332309123"},
        {"notes.txt", "product_1738332309123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = home.filePath(QStringLiteral("picked/") + c.source);
        // The source name is appended to the bytes, so a copy can be matched to the case it came
        // from.
        ASSERT_TRUE(TestFiles::write(source, QByteArray::fromStdString(kPng) + c.source));

        const auto path = service.saveImageFile(source);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, imagesDir() + "/" + c.fileName);
        EXPECT_EQ(TestFiles::read(*path), QByteArray::fromStdString(kPng) + c.source);
        EXPECT_TRUE(QFileInfo::exists(source));
        EXPECT_TRUE(log.contains("Image saved to: " + *path));
        EXPECT_TRUE(QFile::remove(*path));
    }
}

// The name is built from the millisecond alone, so under the fixed clock the second save has the
// same target and must overwrite it. The contents are plain words, which also shows that a local
// copy is not refused for lacking a picture header.
TEST_F(ImageStorageTest, SavesInTheSameMillisecondReplaceEachOther)
{
    const QString source = home.filePath("picked/cake.png");
    for (const char* content : {"first", "second"}) {
        ASSERT_TRUE(TestFiles::write(source, content));
        ASSERT_TRUE(service.saveImageFile(source).has_value());
    }
    EXPECT_EQ(savedFiles(), QStringList{"product_" + kStamp + ".png"});
    EXPECT_EQ(TestFiles::read(imagesDir() + "/product_" + kStamp + ".png"), "second");
}

TEST_F(ImageStorageTest, MissingSourceIsReportedNotThrown)
{
    EXPECT_FALSE(service.saveImageFile(home.filePath("picked/none.png")).has_value());
    EXPECT_TRUE(log.contains("Error saving image file: "));
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(ImageStorageTest, FolderThatCannotBeMadeIsTriedAgainNextTime)
{
    // A plain file takes the folder's path, so the folder cannot be created there.
    ASSERT_TRUE(TestFiles::write(imagesDir(), "a file where the folder should be"));
    const QString source = home.filePath("cake.png");
    ASSERT_TRUE(TestFiles::write(source, QByteArray::fromStdString(kPng)));

    EXPECT_FALSE(service.saveImageFile(source).has_value());
    EXPECT_TRUE(log.contains("Error initializing images directory: "));
    EXPECT_TRUE(log.contains("Error saving image file: "));

    ASSERT_TRUE(QFile::remove(imagesDir()));
    // The same service object is used again, so a failed set-up must not be remembered as done or
    // as hopeless.
    EXPECT_TRUE(service.saveImageFile(source).has_value());
}

// A short signature is not enough by itself: "BM" counts only with more bytes after it, and RIFF
// only when the format name after the size is WEBP, not WAVE. SVG text and empty input are not
// accepted.
TEST(ImageBytes, KnownPictureHeadersAreImages)
{
    const std::pair<QByteArray, bool> cases[] = {
        {bytesOf("\xFF\xD8\xFF\xE0"), true},
        {QByteArray::fromStdString(kPng), true},
        {"GIF89a....", true},
        {bytesOf("RIFF\x10\0\0\0WEBPVP8 "), true},
        {"BM" + QByteArray(30, '\0'), true},
        {"BM", false},
        {bytesOf("RIFF\x10\0\0\0WAVEfmt "), false},
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", false},
        {"", false},
    };
    for (const auto& [bytes, image] : cases)
        EXPECT_EQ(ImageStorageService::looksLikeImage(bytes), image) << bytes.toHex().toStdString();
}
