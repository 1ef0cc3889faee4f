#pragma once

#include "core/accounting/accounting_service.h"
#include "core/accounting/accounting_services.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/shell/shell_services.h"
#include "support/look_setup.h"
#include "ui/accounting/ledger_list_page.h"
#include "ui/accounting/ledger_screen_services.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/users/users_fixture.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The ledger's screens over a fresh till: the service graph of the ledger,
// the users and the shell on a temporary folder, an administrator signed in,
// and a window's page stack whose root is "home". Screens open framed on it
// as the menu opens them.
class LedgerScreensFixture : public UsersFixtureOf<AccountingServices, ShellServices> {
protected:
    static inline const QDateTime kLedgerNow{QDate(2025, 6, 10), QTime(14, 25)};

    void SetUp() override
    {
        Clock::setFixed(kLedgerNow);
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

    LedgerScreenServices ledgerServices() { return {accounting, journalEntries, frameServices()}; }

    // Pushes the screen framed as the accounting menu does and waits until
    // its signal (its first load) has come.
    template <typename Screen, typename Signal>
    Screen* openFramed(Screen* screen, Signal loadedSignal, const QString& title = QStringLiteral("Accounting"))
    {
        QSignalSpy loaded(screen, loadedSignal);
        navigator.push(new OdooScaffold([title](const QObject*) { return title; },
                                        QString::fromLatin1(LedgerListPage::kApplicationId), screen, frameServices()));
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

    // The form on top of the navigator (inside its frame), if it is one.
    template <typename Form>
    Form* topForm()
    {
        auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
        return frame ? qobject_cast<Form*>(frame->body()) : nullptr;
    }

    // A label's text without the marks that keep codes left to right.
    static QString plain(const QLabel* label) { return BidiText::withoutMarks(label->text()); }
    static QString plain(const QString& text) { return BidiText::withoutMarks(text); }
    // The item of the box whose text, without those marks, is or starts with `text`; -1 when none.
    static int itemIndex(const QComboBox* box, const QString& text, bool startsWith = false)
    {
        for (int i = 0; i < box->count(); ++i) {
            const QString item = BidiText::withoutMarks(box->itemText(i));
            if (startsWith ? item.startsWith(text) : item == text) return i;
        }
        return -1;
    }
    static QString currentItem(const QComboBox* box) { return BidiText::withoutMarks(box->currentText()); }

    static QStringList cardTitles(const LedgerListPage* page)
    {
        QStringList titles;
        for (const QFrame* card : page->cards()) titles << plain(card->findChild<QLabel*>(QStringLiteral("cardTitle")));
        return titles;
    }
    static QStringList cardSubtitles(const LedgerListPage* page)
    {
        QStringList subtitles;
        for (const QFrame* card : page->cards())
            subtitles << card->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text();
        return subtitles;
    }
    static QFrame* cardTitled(const LedgerListPage* page, const QString& title)
    {
        for (QFrame* card : page->cards()) {
            if (plain(card->findChild<QLabel*>(QStringLiteral("cardTitle"))) == title) return card;
        }
        return nullptr;
    }

    // Clicks Delete on the card and confirms in the dialog.
    template <typename Screen>
    static bool deleteCard(Screen* screen, const QString& title)
    {
        QFrame* card = cardTitled(screen->page(), title);
        if (!card) return false;
        return waitFor(screen, &Screen::loaded, [&] {
            QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
            ConfirmationDialog* dialog = screen->page()->deleteDialog();
            if (dialog) QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        });
    }

    QString snack() { return snackText(&navigator); }

    AccountingService& accounting = graph.accounting;
    JournalEntryService& journalEntries = graph.journalEntries;
    Navigator navigator;
};

// One language and theme of the ledger's look tests.
struct LedgerLookParam {
    const char* language;
    bool dark;
};

// The ledger's screens in the language and theme of the test's parameter;
// suffix ends the names of its pictures.
class LedgerLooksFixture : public LedgerScreensFixture, public ::testing::WithParamInterface<LedgerLookParam> {
public:
    static std::string lookName(const ::testing::TestParamInfo<LedgerLookParam>& look)
    {
        return std::string(look.param.language) + (look.param.dark ? "_dark" : "_light");
    }

protected:
    void SetUp() override
    {
        LedgerScreensFixture::SetUp();
        const QString code = QString::fromLatin1(GetParam().language);
        const ThemeMode mode = GetParam().dark ? ThemeMode::dark : ThemeMode::light;
        (void)applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
    }
    void TearDown() override
    {
        resetLook();
        LedgerScreensFixture::TearDown();
    }

    QString suffix;
};

inline const auto kLedgerLooks = ::testing::Values(LedgerLookParam{"en", false}, LedgerLookParam{"en", true},
                                                   LedgerLookParam{"ar", false}, LedgerLookParam{"ar", true});
