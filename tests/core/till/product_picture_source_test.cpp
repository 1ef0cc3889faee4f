/*
 * Checks where a product picture may come from and how much of it is read. A local HTTP server
 * plays the web side with a small, a large, a missing and a slow picture, while a temporary folder
 * holds the files. kindOf sorts a path without reading it, and fetch returns the bytes or nothing.
 * Both tests use the same caps, 500 ms and 1000 bytes.
 */
#include "core/till/product_picture_source.h"
#include "core/data/image_storage_service.h"
#include "support/local_http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

struct PictureSourceTest : ::testing::Test {
    // The order of these members matters: imagesDir is built from home, and images from imagesDir.
    QTemporaryDir home;
    QString imagesDir = home.path() + "/vaxel_pos_images";
    ImageStorageService images{imagesDir};
    LocalHttpServer server;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;

    void SetUp() override
    {
        QDir().mkpath(imagesDir);
        server.http().Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100, 'x'), "image/png");
        });
        server.http().Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "image/png");
        });
        server.http().Get("/missing.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.http().Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The handler holds its answer well past the 500 ms cap. The release flag lets it go
            // early, also when the notification came before the wait began.
            released.wait_for(lock, std::chrono::seconds(10), [this] { return release; });
            res.set_content("late", "image/png");
        });
        server.start();
    }
    // The waiting handler is released before the server stops, so that it can finish at once
    // instead of sitting out its ten seconds.
    void TearDown() override
    {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

}  // namespace

TEST_F(PictureSourceTest, WebPicturesWithinTheirCaps)
{
    const ProductPictureSource source(images, {std::chrono::milliseconds(500), 1000});
    EXPECT_EQ(source.kindOf(server.baseUrl() + "/pic.png"), ProductPictureSource::Kind::web);
    // 100 bytes are under the cap of 1000, while the 5000 of big.png are over it.
    EXPECT_EQ(source.fetch(server.baseUrl() + "/pic.png"), QByteArray(100, 'x'));
    EXPECT_FALSE(source.fetch(server.baseUrl() + "/big.png"));      // over the size cap
    EXPECT_FALSE(source.fetch(server.baseUrl() + "/missing.png"));  // not 200
    EXPECT_FALSE(source.fetch(server.baseUrl() + "/slow.png"));     // over the time cap
}

TEST_F(PictureSourceTest, FilesOnlyInsideTheImagesFolder)
{
    const ProductPictureSource source(images, {std::chrono::milliseconds(500), 1000});
    const QString inside = imagesDir + "/product_1.png";
    const QString outside = home.path() + "/secret.png";
    writeFile(inside, "picture");
    writeFile(outside, "secret");
    EXPECT_EQ(source.kindOf(inside), ProductPictureSource::Kind::file);
    EXPECT_EQ(source.fetch(inside), QByteArray("picture"));
    EXPECT_EQ(source.kindOf(outside), ProductPictureSource::Kind::refused);
    EXPECT_FALSE(source.fetch(outside));
    // The text of this path begins with the images folder but leads out of it. The file exists, so
    // the refusal comes from where it lies and not from a failed read.
    EXPECT_FALSE(source.fetch(imagesDir + "/../secret.png"));
    EXPECT_FALSE(source.fetch("ftp://example.invalid/a.png"));
    EXPECT_EQ(source.kindOf(QString()), ProductPictureSource::Kind::none);
    // The size cap holds for files as well: 2000 bytes are refused even inside the folder.
    writeFile(imagesDir + "/huge.png", QByteArray(2000, 'x'));
    EXPECT_FALSE(source.fetch(imagesDir + "/huge.png"));
}
