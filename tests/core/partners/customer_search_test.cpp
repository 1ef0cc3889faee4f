#include "core/partners/customer_search.h"

#include <gtest/gtest.h>

namespace {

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
    for (const char* text : {"1", "12", "123", "12", "2", "", "01004", "customer 4", "customer 49"}) {
        CustomerSearch fresh(many);
        EXPECT_EQ(typed.filter(QString::fromUtf8(text)), fresh.filter(QString::fromUtf8(text))) << text;
    }
}

}  // namespace
