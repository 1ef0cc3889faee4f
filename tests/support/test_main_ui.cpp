#include "core/l10n/localizations_scope.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests keep secrets in a file under their temporary folder, never in the
    // user's keyring.
    qputenv("VAXEL_SECURE_STORE", "file");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's texts in English, as the program installs them at start-up; a
    // test that walks a screen in another language puts its own scope over them.
    LocalizationsScope texts(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
