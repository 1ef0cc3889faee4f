/*
 * Gives recipe screen tests a window to work in and the helpers that carry them over loads and
 * dialogs. SetUp prepares the services, currency and user that services() then hands to each
 * screen. The usual order in a test is storedRecipe, openList, a click, then topForm for the form
 * that opened. answerNextQuestion is called before the action that asks, since it answers from a
 * timer.
 */
#pragma once

#include "core/catalog/catalog_services.h"
#include "core/l10n/localizations_scope.h"
#include "core/manufacturing/recipe_fixture.h"
#include "core/shell/shell_services.h"
#include "core/users/rights_map.h"
#include "core/users/users_services.h"
#include "ui/manufacturing/recipe_form_screen.h"
#include "ui/manufacturing/recipe_list_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// The recipe fixture with texts, a signed-in manager holding the recipes'
// right, and a navigator in a window to open the screens in.
class RecipeScreenTest : public RecipeFixtureOf<CatalogServices, UsersServices, ShellServices> {
public:
    // Fixes the language to English, which the tests' literal texts rely on. Declared before the
    // navigator, it is destroyed after it.
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    Navigator navigator;

    void SetUp() override
    {
        // The base comes first, as the lines below already use graph.
        RecipeFixtureOf::SetUp();
        graph.currencyFormat.setSymbol(QStringLiteral("EGP"));
        // Puts the symbol behind the amount, as in "5.00 EGP".
        graph.currencyFormat.setPosition(QStringLiteral("after"));
        signIn({QStringLiteral("inventory.recipes")});
        navigator.resize(1000, 760);
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }
    void TearDown() override
    {
        while (navigator.depth() > 1) navigator.pop();
        // Lets events still queued by the popped screens run while the user and the services are
        // in place.
        QCoreApplication::processEvents();
        graph.signedInUser.clear();
        RecipeFixtureOf::TearDown();
    }

    // Sets a whole new user, so rights from an earlier call are dropped rather than added to.
    void signIn(const QStringList& rights)
    {
        User user;
        user.id = 3;
        user.username = QStringLiteral("salma");
        user.name = QStringLiteral("Salma");
        user.accessRights = RightsMap::allOf(rights, true);
        graph.signedInUser.set(user);
    }

    RecipeScreenServices services()
    {
        return {graph.recipes, graph.products, graph.signedInUser, graph.currencyFormat,
                FrameServices{graph.users, graph.notifications, graph.versions}};
    }

    // The list, pushed onto the navigator, once its first load has ended.
    RecipeListScreen* openList(std::optional<long long> productId = std::nullopt,
                               std::optional<long long> variantId = std::nullopt,
                               std::optional<QString> productName = std::nullopt)
    {
        auto* list = new RecipeListScreen(services(), productId, variantId, std::move(productName));
        navigator.push(list);
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value. After a timeout the list is returned still loading.
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isLoading(); }, 10000));
        QCoreApplication::processEvents();
        return list;
    }

    // The form framed at the navigator's top, once it has loaded.
    RecipeFormScreen* topForm()
    {
        RecipeFormScreen* form = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The form is the body of a scaffold, not the top screen itself. While something
                // else is on top the casts give null and the wait goes on; if it runs out, the
                // result may be null, so callers assert it.
                auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
                form = frame ? qobject_cast<RecipeFormScreen*>(frame->body()) : nullptr;
                return form && !form->isLoading();
            },
            10000));
        return form;
    }

    // Answers the next question dialog (yes or no) once it shows, within
    // ten seconds, checking its text.
    void answerNextQuestion(bool yes, std::function<void(const QString& text)> check = {})
    {
        auto* poll = new QTimer(&navigator);
        // Shared because the lambda cannot change a value it has captured by copy.
        auto tries = std::make_shared<int>(0);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, yes, check] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<ConfirmationDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                // Stopped before the click, so that one call answers one question and leaves a
                // following one alone.
                poll->stop();
                poll->deleteLater();
                if (check) {
                    QString text;
                    // All labels are joined, so a check can look for text anywhere in the dialog.
                    for (QLabel* label : dialog->findChildren<QLabel*>()) text += label->text() + QLatin1Char('\n');
                    check(text);
                }
                (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
                return;
            }
            // 500 tries at 20 ms each make the ten seconds.
            if (++*tries < 500) return;
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no question was asked";
        });
        poll->start();
    }

    // Gives an empty text when no bar is showing, so a comparison fails instead of crashing.
    QString snackText(QWidget* host)
    {
        SnackBar* bar = SnackBar::current(host);
        return bar ? bar->text() : QString();
    }

    std::optional<long long> storedRecipe(const QString& name, long long product,
                                          std::vector<RestaurantBomLine> lines = {},
                                          std::optional<long long> variant = std::nullopt)
    {
        return recipes.saveRecipe(recipeOf(name, product, std::move(lines), variant));
    }
};
