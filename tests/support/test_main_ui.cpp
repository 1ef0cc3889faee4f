#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests keep secrets in a file under their temporary folder, never in the
    // user's keyring.
    qputenv("VAXEL_SECURE_STORE", "file");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
