/*
 * Walks the request numbers by hand, with plain text standing for documents. request() notes that
 * the controls changed and says whether to start, start() hands out a number, and made() or
 * failed() brings that number back. The number is what tells the newest result from an outdated
 * one.
 */
#include "core/labels/label_document_requests.h"

#include <functional>
#include <gtest/gtest.h>

// The documents a label preview asks for: one made at a time, only the
// newest kept, and a print that waits for the document of the controls as
// they stand.
TEST(LabelDocumentRequests, OnlyTheNewestRequestsDocumentIsKept)
{
    LabelDocumentRequests requests;
    EXPECT_TRUE(requests.isSettled()) << "nothing asked for yet";
    ASSERT_TRUE(requests.request());
    const int first = requests.start();
    EXPECT_TRUE(requests.isMaking());
    EXPECT_FALSE(requests.isSettled());
    EXPECT_FALSE(requests.request()) << "one at a time";
    EXPECT_FALSE(requests.request());
    // Two requests came after the first start, so its document is refused. The caller then calls
    // start() again, with no further request().
    EXPECT_FALSE(requests.made(first, "old")) << "the controls changed meanwhile";
    EXPECT_TRUE(requests.document().isEmpty());
    EXPECT_FALSE(requests.isCurrent());
    const int newest = requests.start();
    EXPECT_NE(newest, first);
    EXPECT_TRUE(requests.made(newest, "new"));
    EXPECT_EQ(requests.document(), "new");
    EXPECT_TRUE(requests.isCurrent());
    EXPECT_TRUE(requests.isSettled());
    ASSERT_TRUE(requests.request());
    EXPECT_FALSE(requests.isCurrent()) << "the kept one is of older controls";
}

TEST(LabelDocumentRequests, AFailureSettlesOnlyTheNewestRequest)
{
    struct Case {
        const char* what;
        bool newerMeanwhile;
        bool settled;
    };
    const Case cases[] = {{"the newest fails", false, true}, {"an older one fails", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelDocumentRequests requests;
        requests.request();
        const int request = requests.start();
        // A newer request outdates the number being made. Its failure returns false and the state
        // stays unsettled, as the newer request still has to be made.
        if (c.newerMeanwhile) requests.request();
        EXPECT_EQ(requests.failed(request), !c.newerMeanwhile);
        EXPECT_FALSE(requests.isMaking());
        EXPECT_EQ(requests.isSettled(), c.settled);
        EXPECT_FALSE(requests.isCurrent());
    }
}

TEST(LabelDocumentRequests, APrintWaitsForTheDocumentAndIsTakenOnce)
{
    LabelDocumentRequests requests;
    EXPECT_TRUE(requests.printWhenMade()) << "nothing being made: start one";
    EXPECT_TRUE(requests.request());
    const int request = requests.start();
    EXPECT_FALSE(requests.printWhenMade()) << "one is being made: wait for it";
    EXPECT_TRUE(requests.made(request, "pdf"));
    // Two calls of printWhenMade() leave a single print to take.
    EXPECT_TRUE(requests.takePrint());
    EXPECT_FALSE(requests.takePrint());
}
