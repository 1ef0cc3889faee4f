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
#include "ui/catalog/product_template_form_screen.h"
#include "ui/catalog/product_template_list_screen.h"
#include "ui/inventory/uom_dialog.h"
#include "ui/inventory/uom_screen.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

// A fresh data folder with the start-up defaults, the program's wiring and
// the default administrator signed in, with a window to show screens in.
struct FreshShop {
    BenchHome home;
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<AppWiring> wiring;
    std::unique_ptr<Navigator> navigator;

    FreshShop()
    {
        root = std::make_unique<CompositionRoot>(benchServiceOptions());
        wiring = std::make_unique<AppWiring>(*root);
        root->store.initialize();
        AppStartup::runDefaults(root->startupPlugins);
        (void)root->users.signInVerified(QStringLiteral("admin"));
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

// Runs until done() holds (at most half a minute), painting what changed.
void until(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// One measure: prepare (untimed) on a fresh shop, then the timed step.
void measure(benchmark::State& state, const char* name, const std::function<std::function<void()>(FreshShop&)>& prepare)
{
    static std::map<std::string, double> firsts;
    for (auto _ : state) {
        FreshShop shop;
        const std::function<void()> step = prepare(shop);
        QElapsedTimer clock;
        clock.start();
        step();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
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
            QObject::connect(list, &ProductTemplateListScreen::templatesLoaded, [&loaded] { loaded = true; });
            until([&] { return loaded; });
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
            until([&] { return (form = shop.navigator->top()->findChild<ProductTemplateFormScreen*>()) != nullptr; });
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
        QTest::keyClicks(form->nameField(), QStringLiteral("Green Tea 250g"));
        return [form] {
            bool saved = false;
            QObject::connect(form, &ProductTemplateFormScreen::saveFinished, [&saved] { saved = true; });
            form->saveButton()->click();
            until([&] { return saved; });
        };
    });
}

void BM_OpenUnits(benchmark::State& state)
{
    measure(state, "BM_OpenUnits", [](FreshShop& shop) {
        return [&shop] {
            auto* units = qobject_cast<UomScreen*>(shop.open("UomScreen"));
            until([&] { return !units->loading(); });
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
        dialog->nameField()->setText(QStringLiteral("Crate"));
        return [units, dialog] {
            bool loaded = false;
            QObject::connect(units, &UomScreen::uomsLoaded, [&loaded] { loaded = true; });
            dialog->confirmButton()->click();
            until([&] { return loaded; });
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
