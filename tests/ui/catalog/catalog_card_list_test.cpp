/*
 * Checks how a card list switches between its cards, its empty panel and its loading state.
 * Clearing alone does not bring up the empty panel; only showing an empty set of cards does.
 */
#include "ui/catalog/catalog_card_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

TEST(CatalogCardList, ShowsTheCardsInOrderOrTheEmptyPanelAndClearsThemWithoutLeavingThePage)
{
    CatalogCardList list(QStringLiteral("category"), nullptr);
    list.resize(500, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.searchField()->objectName(), QStringLiteral("searchField"));

    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QFrame;
    list.showCards({first, second});
    EXPECT_EQ(list.cards<QFrame>(), (QList<QFrame*>{first, second}));
    // A QLabel is also a QFrame, so asking for frames returns both cards and asking for labels
    // filters out the plain one.
    EXPECT_EQ(list.cards<QLabel>(), QList<QLabel*>{first});
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(list.emptyTitle()->isVisible());

    // Cleared while a load runs: the cards go, what is shown stays.
    QPointer<QFrame> gone = second;
    list.clearCards();
    EXPECT_TRUE(list.cards<QFrame>().isEmpty());
    EXPECT_FALSE(list.emptyTitle()->isVisible());
    QTest::qWait(0);
    // Objects released with deleteLater() die only when this event is delivered, so it is flushed
    // before the guarded pointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    list.showCards({});
    EXPECT_TRUE(list.emptyTitle()->isVisible());
    EXPECT_TRUE(list.emptyLine()->isVisible());

    list.showLoading();
    EXPECT_FALSE(list.emptyTitle()->isVisible());
}
