// The back-office screens a new shop opens first, on an almost empty data
// folder, wired as the program wires them: the product template list, the
// form of a new product, the units of measure, and the saves of a product
// and of a unit. Each measure is the wall time from the tap to the screen
// shown with its data in (or the save's answer shown), on a fresh folder and
// a fresh service graph each time, so that every run meets the folder as a
// new shop does. The counter "first_ms" is the first run of the process,
// which also pays for what the program does once (fonts, styles); the
// target for each is 300 ms.
#include "app_wiring.h"
#include "bench_fixtures.h"
#include "composition_root.h"
#include "core/common/log.h"
#include "core/common/process_tuning.h"
#include "core/shell/app_startup.h"
#include "core/users/user.h"
#include "core/users/user_service.h"
#include "ui/catalog/general_information_tab.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/catalog/product_template_list_screen.h"
#include "ui/inventory/uom_dialog.h"
#include "ui/inventory/uom_screen.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A fresh data folder with the start-up defaults, the program's wiring and
// the default administrator signed in, with a window to show screens in.
struct FreshShop {
    BenchHome home;
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<AppWiring> wiring;
    std::unique_ptr<Navigator> navigator;
    bool signedIn = false;

    FreshShop()
    {
        root = std::make_unique<CompositionRoot>(benchServiceOptions());
        wiring = std::make_unique<AppWiring>(*root);
        root->store.initialize();
        AppStartup::runDefaults(root->startupPlugins);
        // The sign-in screen makes the first administrator of a new folder.
        root->users.initializeDefaultUser();
        signedIn = root->users.signInVerified(QStringLiteral("admin")).has_value();
        navigator = std::make_unique<Navigator>();
        navigator->resize(1366, 768);
        navigator->show();
        (void)QTest::qWaitForWindowExposed(navigator.get());
        settle();
    }
    ~FreshShop()
    {
        navigator.reset();
        QThreadPool::globalInstance()->waitForDone();
        root->users.logout();
        QThreadPool::globalInstance()->waitForDone();
        wiring.reset();
        root.reset();
    }
    static void settle()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    QWidget* open(const char* screen)
    {
        const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(screen));
        QWidget* page = build ? build() : nullptr;
        if (page) navigator->push(page);
        return page;
    }
};

// Runs until done() holds (at most half a minute), painting what changed;
// whether it came to hold.
bool until(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return done();
}

// A timed step: whether it saw what it waits for (the screen with its data,
// the save's answer).
using Step = std::function<bool()>;

// One measure: prepare (untimed) on a fresh shop, then the timed step. A
// step that never sees its answer is an error, not a figure.
void measure(benchmark::State& state, const char* name, const std::function<Step(FreshShop&)>& prepare)
{
    static std::map<std::string, double> firsts;
    for (auto _ : state) {
        FreshShop shop;
        if (!shop.signedIn) {
            state.SkipWithError("the administrator could not sign in");
            break;
        }
        const Step step = prepare(shop);
        QElapsedTimer clock;
        clock.start();
        const bool answered = step();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!answered) {
            state.SkipWithError("the step never saw its answer");
            break;
        }
        state.SetIterationTime(seconds);
        if (!firsts.count(name)) firsts[name] = seconds * 1000;
    }
    state.counters["first_ms"] = firsts[name];
}

void BM_OpenProductList(benchmark::State& state)
{
    measure(state, "BM_OpenProductList", [](FreshShop& shop) {
        return [&shop] {
            auto* list = qobject_cast<ProductTemplateListScreen*>(shop.open("ProductTemplateListScreen"));
            bool loaded = false;
            const QObject listening;  // the connection ends with the step
            QObject::connect(list, &ProductTemplateListScreen::templatesLoaded, &listening,
                             [&loaded] { loaded = true; });
            return until([&] { return loaded; });
        };
    });
}

void BM_OpenNewProductForm(benchmark::State& state)
{
    measure(state, "BM_OpenNewProductForm", [](FreshShop& shop) {
        auto* list = qobject_cast<ProductTemplateListScreen*>(shop.open("ProductTemplateListScreen"));
        until([&] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
        FreshShop::settle();
        auto* newProduct = list->findChild<QAbstractButton*>(QStringLiteral("newTemplateButton"));
        return [&shop, newProduct] {
            newProduct->click();
            ProductTemplateFormScreen* form = nullptr;
            return until([&] {
                       return (form = shop.navigator->top()->findChild<ProductTemplateFormScreen*>()) != nullptr;
                   }) &&
                   until([&] { return form->saveButton()->isEnabled(); });
        };
    });
}

void BM_SaveNewProduct(benchmark::State& state)
{
    measure(state, "BM_SaveNewProduct", [](FreshShop& shop) {
        auto* list = qobject_cast<ProductTemplateListScreen*>(shop.open("ProductTemplateListScreen"));
        FreshShop::settle();
        list->findChild<QAbstractButton*>(QStringLiteral("newTemplateButton"))->click();
        ProductTemplateFormScreen* form = nullptr;
        until([&] { return (form = shop.navigator->top()->findChild<ProductTemplateFormScreen*>()) != nullptr; });
        until([&] { return form->saveButton()->isEnabled(); });
        // A product is stored with its name and its sale price; without the
        // price the form shows its error and stores nothing.
        QTest::keyClicks(form->nameField(), QStringLiteral("Green Tea 250g"));
        auto* general = qobject_cast<GeneralInformationTab*>(form->formTabs().value(0));
        QTest::keyClicks(general->listPriceField(), QStringLiteral("12.50"));
        return [form] {
            std::optional<bool> stored;
            const QObject listening;  // the connection ends with the step
            QObject::connect(form, &ProductTemplateFormScreen::saveFinished, &listening,
                             [&stored](bool ok) { stored = ok; });
            form->saveButton()->click();
            return until([&] { return stored.has_value(); }) && *stored;
        };
    });
}

void BM_OpenUnits(benchmark::State& state)
{
    measure(state, "BM_OpenUnits", [](FreshShop& shop) {
        return [&shop] {
            auto* units = qobject_cast<UomScreen*>(shop.open("UomScreen"));
            return until([&] { return !units->loading(); });
        };
    });
}

void BM_SaveUnit(benchmark::State& state)
{
    measure(state, "BM_SaveUnit", [](FreshShop& shop) {
        auto* units = qobject_cast<UomScreen*>(shop.open("UomScreen"));
        until([&] { return !units->loading(); });
        units->showUomDialog(std::nullopt);
        UomDialog* dialog = units->openDialog();
        until([&] { return dialog && dialog->isVisible(); });
        // A unit is stored with its name and its category (a reference unit of it).
        dialog->nameField()->setText(QStringLiteral("Crate"));
        QComboBox* category = dialog->categoryBox();
        category->setCurrentIndex(category->count() - 1);
        Q_EMIT category->activated(category->currentIndex());
        return [units, dialog] {
            bool loaded = false;
            const QObject listening;  // the connection ends with the step
            QObject::connect(units, &UomScreen::uomsLoaded, &listening, [&loaded] { loaded = true; });
            dialog->confirmButton()->click();
            return until([&] { return loaded; });
        };
    });
}

}  // namespace

BENCHMARK(BM_OpenProductList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_OpenNewProductForm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SaveNewProduct)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_OpenUnits)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SaveUnit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    ProcessTuning::apply();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VAXEL_SECURE_STORE", "file");
    QApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
