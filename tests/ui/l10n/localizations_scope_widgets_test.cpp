// Screens below the root read their texts again when the application's locale changes.

#include "core/l10n/app_localizations.h"
#include "core/l10n/localizations_scope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A label that shows one text of the text object above it, as screens do.
class RefreshLabel : public QLabel {
public:
    explicit RefreshLabel(QWidget* parent) : QLabel(parent) { retranslate(); }

    int languageChanges = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++languageChanges;
            retranslate();
        }
        QLabel::changeEvent(event);
    }

private:
    void retranslate() { setText(AppLocalizations::in(this).refresh()); }
};

}  // namespace

TEST(LocalizationsScopeWidgets, EveryWindowBelowTheApplicationReadsTheNewTexts)
{
    LocalizationsScope scope(nullptr, QLocale(QStringLiteral("en")));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new QWidget(&window);
    layout->addWidget(panel);
    auto* label = new RefreshLabel(new QWidget(panel));
    QWidget secondWindow;
    auto* other = new RefreshLabel(&secondWindow);
    EXPECT_EQ(label->text(), "Refresh");

    scope.setLocale(QLocale(QStringLiteral("ar_SA")));
    QCoreApplication::processEvents();  // the application posts the change to each window
    EXPECT_GE(label->languageChanges, 1);
    EXPECT_EQ(label->text(), "تحديث");
    EXPECT_EQ(other->text(), "تحديث");

    scope.setLocale(QLocale(QStringLiteral("en_US")));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->text(), "Refresh");
}

TEST(LocalizationsScopeWidgets, AScopeOnAWidgetServesOnlyItsOwnTree)
{
    QWidget window;
    auto* arabicPanel = new QWidget(&window);
    auto* englishPanel = new QWidget(&window);
    LocalizationsScope arabic(arabicPanel, QLocale(QStringLiteral("ar")));
    auto* inArabic = new RefreshLabel(arabicPanel);
    auto* outside = new RefreshLabel(englishPanel);
    EXPECT_EQ(inArabic->text(), "تحديث");
    EXPECT_EQ(outside->text(), "Refresh");  // the program's own scope above it

    arabic.setLocale(QLocale(QStringLiteral("en")));  // sent at once through the panel's children
    EXPECT_EQ(inArabic->languageChanges, 1);
    EXPECT_EQ(inArabic->text(), "Refresh");
    EXPECT_EQ(outside->languageChanges, 0);
}
