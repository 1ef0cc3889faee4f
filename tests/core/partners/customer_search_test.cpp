/*
 * Checks the customer search that works on a list in memory. filter() answers with positions in
 * partners(), not with partners, so names() turns them into text for comparison. pickerList() and
 * byName() prepare the ordered list, while put() and remove() change it one partner at a time and
 * must keep the current matches in step. The usual yardstick is a second search built afresh from
 * the same partners, which has no earlier typing or writes to be misled by.
 */
#include "core/partners/customer_search.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A null phone or e-mail leaves the field as none, and the partner has no id; numbered() adds one
// where put() and remove() need it.
Partner customer(const char* name, const char* phone = nullptr, const char* email = nullptr, bool active = true)
{
    Partner p(std::nullopt, QString::fromUtf8(name));
    if (phone) p.phone = QString::fromUtf8(phone);
    if (email) p.email = QString::fromUtf8(email);
    p.isActive = active;
    return p;
}

QStringList names(const CustomerSearch& search, const std::vector<std::size_t>& positions)
{
    QStringList out;
    for (std::size_t i : positions) out << search.partners()[i].name;
    return out;
}

TEST(CustomerSearchTest, ThePickerListsActiveCustomersByNameAsPlainText)
{
    const auto list =
        CustomerSearch::pickerList({customer("ali"), customer("Zed"), customer("Old", nullptr, nullptr, false),
                                    customer("Basma"), customer("ali")});
    QStringList shown;
    for (const Partner& p : list) shown << p.name;
    // Plain text order puts capitals before small letters, so "Zed" comes before "ali". Equal
    // names are both kept, and the inactive "Old" is left out.
    EXPECT_EQ(shown, (QStringList{"Basma", "Zed", "ali", "ali"}));
}

TEST(CustomerSearchTest, MatchesNamePhoneOrEmailIgnoringCase)
{
    CustomerSearch search({customer("Mona Adel", "0100 555 1234", "mona@example.com"), customer("Karim", "0122 999"),
                           customer("Laila", nullptr, "LAILA@Shop.eg"), customer("Omar")});
    struct Case {
        const char* text;
        QStringList expected;
    };
    // An empty text matches everyone, in the order the list was given, which here is not by name.
    // Spaces in the text count: "555 12" is found inside "0100 555 1234".
    const std::vector<Case> cases{
        {"", {"Mona Adel", "Karim", "Laila", "Omar"}},
        {"MONA", {"Mona Adel"}},
        {"555 12", {"Mona Adel"}},
        {"0122", {"Karim"}},
        {"shop.EG", {"Laila"}},
        {"a", {"Mona Adel", "Karim", "Laila", "Omar"}},
        {"ar", {"Karim", "Omar"}},
        {"xyz", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(search, search.filter(QString::fromUtf8(c.text))), c.expected) << c.text;
    }
}

TEST(CustomerSearchTest, TypingOnAndBackGivesWhatAFreshSearchGives)
{
    std::vector<Partner> many;
    for (int i = 0; i < 500; ++i) {
        many.push_back(customer(("Customer " + std::to_string(i)).c_str(), ("0100" + std::to_string(i * 7)).c_str()));
    }
    CustomerSearch typed(many);
    // One search object takes all the texts in turn. Going from "123" back to "12", or from "12"
    // to "2", must bring back customers the earlier text had ruled out.
    for (const char* text : {"1", "12", "123", "12", "2", "", "01004", "customer 4", "customer 49"}) {
        CustomerSearch fresh(many);
        EXPECT_EQ(typed.filter(QString::fromUtf8(text)), fresh.filter(QString::fromUtf8(text))) << text;
    }
}

Partner numbered(long long id, const char* name, const char* phone = nullptr)
{
    Partner p = customer(name, phone);
    p.id = id;
    return p;
}

// Writes followed one at a time leave the list and its matches as a list
// built afresh from the same partners would have them.
TEST(CustomerSearchTest, PutAndRemoveKeepTheListByNameAndItsMatches)
{
    CustomerSearch search(CustomerSearch::byName(
        {numbered(1, "Mona"), numbered(2, "Adel"), numbered(3, "karim", "0122"), numbered(4, "Adel")}));
    // Sets the text that the later writes must keep the matches for; nothing filters this object
    // again.
    search.filter(QStringLiteral("a"));
    // The steps run in order on the same search, so each expected list builds on the one before it
    // and a step cannot be moved or dropped alone.
    const struct {
        const char* step;
        std::function<void()> write;
        QStringList list;
    } cases[] = {
        {"a new partner between",
         [&] { search.put(numbered(5, "Basma")); },
         {"Adel", "Adel", "Basma", "Mona", "karim"}},
        {"a new one that does not match",
         [&] { search.put(numbered(6, "Omer")); },
         {"Adel", "Adel", "Basma", "Mona", "Omer", "karim"}},
        {"renamed, after its equals",
         [&] { search.put(numbered(2, "Adel")); },
         {"Adel", "Adel", "Basma", "Mona", "Omer", "karim"}},
        {"renamed to the end",
         [&] { search.put(numbered(1, "zed")); },
         {"Adel", "Adel", "Basma", "Omer", "karim", "zed"}},
        {"a match removed", [&] { EXPECT_TRUE(search.remove(5)); }, {"Adel", "Adel", "Omer", "karim", "zed"}},
        {"another removed", [&] { EXPECT_TRUE(search.remove(6)); }, {"Adel", "Adel", "karim", "zed"}},
        {"an absent one", [&] { EXPECT_FALSE(search.remove(99)); }, {"Adel", "Adel", "karim", "zed"}},
    };
    for (const auto& c : cases) {
        c.write();
        QStringList list;
        for (const Partner& p : search.partners()) list << p.name;
        EXPECT_EQ(list, c.list) << c.step;
        CustomerSearch fresh(search.partners());
        // matches() is read without a new filter(). After "renamed to the end" the positions are
        // 0, 1, 2 and 4, as "Omer" and "zed" have no "a"; removing "Basma" then makes them 0, 1
        // and 3, since "karim" moves up by one.
        EXPECT_EQ(search.matches(), fresh.filter(QStringLiteral("a"))) << c.step;
        for (const char* text : {"ad", "0122", "", "z"}) {
            // Typing goes into a copy, because filtering the search itself would replace the "a"
            // that the next step's matches are checked against.
            CustomerSearch typed(search);
            EXPECT_EQ(typed.filter(QString::fromUtf8(text)), fresh.filter(QString::fromUtf8(text)))
                << c.step << " " << text;
        }
    }
    // The second "Adel" stays after the first (renamed in place, it went after its equal).
    EXPECT_EQ(search.partners()[0].id, 4);
    EXPECT_EQ(search.partners()[1].id, 2);
}

}  // namespace
