/*
 * Checks which picture references may be read and what reading them yields. The fixture lays out a
 * temporary images folder, a second folder beside it and a local web server, then builds the
 * source under test over the images folder with a tight time and size cap. The one test walks a
 * table of references, asking first for the kind of each and then for its bytes. A reference can
 * be accepted by where it points and still give nothing, because its content, size or answer time
 * fails.
 */
#include "core/data/product_picture_source.h"
#include "core/data/image_storage_service.h"
#include "support/local_http_server.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <QFile>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The lengths are given because the second literal starts with NUL bytes, where a conversion
// without a length would stop. The two parts make 8 + 15 = 23 bytes, well under the 1024-byte cap
// of the source.
const QByteArray kPngBytes = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray("\0\0\0\rIHDR-bytes", 15);

using Kind = ProductPictureSource::Kind;

class PictureSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(images());
        QDir().mkpath(home.filePath(QStringLiteral("elsewhere")));
        write(images() + QStringLiteral("/product_1.png"), kPngBytes);
        write(images() + QStringLiteral("/notes.png"), "plain text, not a picture");
        write(home.filePath(QStringLiteral("elsewhere/secret.png")), kPngBytes);
        // The link lies inside the images folder but its target does not, so a check of the path
        // text alone would let it through.
        QFile::link(home.filePath(QStringLiteral("elsewhere/secret.png")), images() + QStringLiteral("/link.png"));
        server.http().Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPngBytes.toStdString(), "image/png");
        });
        // The content type claims a picture while the body is HTML, so only a look at the bytes
        // can tell them apart.
        server.http().Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>sign in</html>", "image/png");
        });
        server.http().Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content((kPngBytes + QByteArray(4096, 'x')).toStdString(), "image/png");
        });
        // Holds its answer until TearDown sets release, or for ten seconds at most, which is far
        // beyond the 500 ms the source waits.
        server.http().Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(10), [this] { return release; });
            res.set_content(kPngBytes.toStdString(), "image/png");
        });
        server.start();
        // 23 + 2000 = 2023 bytes with a valid picture start, so size is the only reason for it not
        // to load.
        write(images() + QStringLiteral("/huge.png"), kPngBytes + QByteArray(2000, 'x'));
    }
    void TearDown() override
    {
        {
            // The slow handler may still be waiting after the fetch has given up. Setting the flag
            // under its mutex and waking it before the server stops spares the ten-second wait.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failed open is reported but returns from this helper only; SetUp carries on with its
        // next step.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString images() const { return home.filePath(QStringLiteral("vaxel_pos_images")); }

    // The order matters: home gives storage its path and storage is passed to source. The server
    // comes after the mutex, condition variable and flag, so it is destroyed before the things its
    // slow handler uses.
    TempDataFolder home;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    LocalHttpServer server;
    ImageStorageService storage{home.filePath(QStringLiteral("vaxel_pos_images"))};
    const ProductPictureSource source{storage, {std::chrono::milliseconds(500), 1024}};
};

// Where a picture named by data may come from, and what reading it gives.
TEST_F(PictureSource, OnlyTheImagesFolderAndWebAddressesAreRead)
{
    struct Case {
        const char* name;
        QString reference;
        Kind kind;
        bool loads;
    };
    // The file elsewhere is a real picture, so its refusal rests on location alone. A missing file
    // in the images folder is still Kind::file, since the kind does not depend on the file being
    // there.
    const Case cases[] = {
        {"empty", QString(), Kind::none, false},
        {"file in the images folder", images() + QStringLiteral("/product_1.png"), Kind::file, true},
        {"text file in the images folder", images() + QStringLiteral("/notes.png"), Kind::file, false},
        {"missing file in the images folder", images() + QStringLiteral("/gone.png"), Kind::file, false},
        {"file over the size cap", images() + QStringLiteral("/huge.png"), Kind::file, false},
        {"file elsewhere", home.filePath(QStringLiteral("elsewhere/secret.png")), Kind::refused, false},
        {"climbing out with ..", images() + QStringLiteral("/../elsewhere/secret.png"), Kind::refused, false},
        {"link leading out", images() + QStringLiteral("/link.png"), Kind::refused, false},
        {"relative path", QStringLiteral("vaxel_pos_images/product_1.png"), Kind::refused, false},
        {"system file", QStringLiteral("/etc/passwd"), Kind::refused, false},
        {"file address", QStringLiteral("file:///etc/passwd"), Kind::refused, false},
        {"ftp address", QStringLiteral("ftp://127.0.0.1/pic.png"), Kind::refused, false},
        {"web picture", server.baseUrl() + QStringLiteral("/pic.png"), Kind::web, true},
        {"web page posing as a picture", server.baseUrl() + QStringLiteral("/page.png"), Kind::web, false},
        {"web picture over the size cap", server.baseUrl() + QStringLiteral("/big.png"), Kind::web, false},
        {"web picture over the time cap", server.baseUrl() + QStringLiteral("/slow.png"), Kind::web, false},
        {"web address that answers 404", server.baseUrl() + QStringLiteral("/none.png"), Kind::web, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(source.kindOf(c.reference), c.kind);
        // Refused references are fetched too: fetch itself has to turn them down, without relying
        // on the caller having asked for the kind.
        const std::optional<QByteArray> bytes = source.fetch(c.reference);
        EXPECT_EQ(bytes.has_value(), c.loads);
        if (bytes) {
            EXPECT_EQ(*bytes, kPngBytes);
        }
    }
}

}  // namespace
