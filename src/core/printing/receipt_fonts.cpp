/*
 * Registers the two built-in fonts on the first successful load and keeps their family names for
 * the life of the process, with one mutex guarding both steps.
 */
#include "core/printing/receipt_fonts.h"

#include "core/common/pos_error.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <mutex>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence a static function at global scope.
static void initPrintingFonts() { Q_INIT_RESOURCE(printing_fonts); }

namespace {

QString familyOf(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) throw PosError(QStringLiteral("Could not load the font ") + path);
    return families.first();
}

}  // namespace

QString ReceiptFonts::regularPath() { return QStringLiteral(":/assets/fonts/Amiri-Regular.ttf"); }

QString ReceiptFonts::boldPath() { return QStringLiteral(":/assets/fonts/Amiri-Bold.ttf"); }

ReceiptFonts::Families ReceiptFonts::load()
{
    static std::mutex mutex;
    static std::optional<Families> loaded;
    std::lock_guard lock(mutex);
    if (!loaded) {
        initPrintingFonts();
        // If either font throws, loaded stays empty, which is what lets a later call try again.
        loaded = Families{familyOf(regularPath()), familyOf(boldPath())};
    }
    return *loaded;
}

QString ReceiptFonts::fallbackFamily() { return QFont().family(); }
