#pragma once

#include "core/accounting/accounting_services.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/partners/partner_store.h"
#include "core/settings/settings_services.h"
#include "core/shell/shell_services.h"
#include "support/look_setup.h"
#include "ui/partners/partner_screen_services.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/users/snack_text.h"
#include "ui/users/users_fixture.h"
#include "ui/widgets/bidi_text.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The partner screens over a fresh till: the ledger, users, settings and
// shell parts of the graph on a temporary folder, an administrator signed in,
// and a window's page stack whose root is "home". Screens open framed on it
// as the menu opens them.
class PartnerScreensFixture : public UsersFixtureOf<AccountingServices, ShellServices, SettingsServices> {
protected:
    static inline const QDateTime kPartnersNow{QDate(2026, 4, 20), QTime(15, 45)};

    void SetUp() override
    {
        Clock::setFixed(kPartnersNow);
        store.initialize();
        UsersFixtureOf::SetUp();
        addAdmin();
        signIn(QStringLiteral("admin"));
        navigator.setHomeBuilder([] { return new QLabel(QStringLiteral("home")); });
        navigator.goHome();
        navigator.resize(1100, 800);
    }
    void TearDown() override
    {
        navigator.hide();
        // Pages go before the services they use.
        while (navigator.count() > 0) delete navigator.widget(0);
        UsersFixtureOf::TearDown();
        Clock::reset();
    }

    PartnerScreenServices partnerServices()
    {
        return {
            store,          graph.cloudOperations, graph.signedInUser, graph.currencyFormat, graph.accountingReports,
            frameServices()};
    }
    void addPartner(const Json& row) { store.appendRecords(PartnerStore::kTable, {row}); }
    Json partnerRow(long long id) { return store.findRecord(PartnerStore::kTable, id).value_or(Json()); }

    // Pushes the screen framed and waits (bounded) for its signal.
    template <typename Screen, typename Signal>
    Screen* openFramed(Screen* screen, Signal loadedSignal, const QString& app = QStringLiteral("pos_app"))
    {
        QSignalSpy loaded(screen, loadedSignal);
        navigator.push(
            new OdooScaffold([](const QObject*) { return QStringLiteral("Partners"); }, app, screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        return screen;
    }

    // Runs `action` and waits (bounded) for the signal it should bring.
    template <typename Sender, typename Signal, typename Action>
    static bool waitFor(Sender* sender, Signal signal, Action&& action)
    {
        QSignalSpy spy(sender, signal);
        action();
        return spy.count() > 0 || spy.wait(5000);
    }

    // The body of the framed page on top of the navigator, if it is a Page.
    template <typename Page>
    Page* topPage()
    {
        auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
        return frame ? qobject_cast<Page*>(frame->body()) : nullptr;
    }

    static QString plain(const QString& text) { return BidiText::withoutMarks(text); }
    QString snack() { return snackText(&navigator); }

    Navigator navigator;
};

// One language and theme of the partner look tests.
struct PartnerLookParam {
    const char* language;
    bool dark;
};

class PartnerLooksFixture : public PartnerScreensFixture, public ::testing::WithParamInterface<PartnerLookParam> {
public:
    static std::string lookName(const ::testing::TestParamInfo<PartnerLookParam>& look)
    {
        return std::string(look.param.language) + (look.param.dark ? "_dark" : "_light");
    }

protected:
    void SetUp() override
    {
        PartnerScreensFixture::SetUp();
        const QString code = QString::fromLatin1(GetParam().language);
        const ThemeMode mode = GetParam().dark ? ThemeMode::dark : ThemeMode::light;
        (void)applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
    }
    void TearDown() override
    {
        resetLook();
        PartnerScreensFixture::TearDown();
    }

    QString suffix;
};

inline const auto kPartnerLooks = ::testing::Values(PartnerLookParam{"en", false}, PartnerLookParam{"en", true},
                                                    PartnerLookParam{"ar", false}, PartnerLookParam{"ar", true});
