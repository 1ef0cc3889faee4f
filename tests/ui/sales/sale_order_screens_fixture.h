/*
 * Gives the sale order tests their ground: tables for units and taxes, the bundle of services the
 * screens are built from, and short builders for lines, stored orders and picked products. SetUp()
 * fills the tables, so a derived fixture has to call it before it stores orders or opens a screen.
 * Orders are stored through the real service, which numbers them in turn, so tests can name
 * SO/2026/001, 002 and so on by the order in which they were stored.
 */
#pragma once

#include "core/sales/sale_order_service.h"
#include "invoice_screens_fixture.h"
#include "ui/sales/sale_order_screen_services.h"

// The sale order screens over the invoice screens' graph, with three units
// (Units, Dozens of 12 and kg of another kind) and the taxes VAT 15 % and an
// included 5 %.
class SaleOrderScreensFixture : public InvoiceScreensFixture {
protected:
    // Bound when the fixture is built; the base class is constructed first, so graph already
    // exists by then.
    SaleOrderService& orders = graph.saleOrders;

    void SetUp() override
    {
        InvoiceScreensFixture::SetUp();
        // The category decides which units can stand in for one another, and the ratio scales the
        // price: 2.50 per unit is 30.00 per dozen. Some tests count on exactly two units in the
        // first category.
        store.writeTable("product_uom",
                         {Json{{"id", 1}, {"name", "Units"}, {"category_id", 1}, {"conversion_ratio", 1}},
                          Json{{"id", 2}, {"name", "Dozens"}, {"category_id", 1}, {"conversion_ratio", 12}},
                          Json{{"id", 3}, {"name", "kg"}, {"category_id", 2}, {"conversion_ratio", 1}}});
        store.writeTable(
            "taxes",
            {Json{{"id", 1}, {"name", "VAT 15"}, {"amount", 15}, {"amount_type", "percent"}},
             Json{
                 {"id", 2}, {"name", "VAT incl"}, {"amount", 5}, {"amount_type", "percent"}, {"price_include", true}}});
    }

    SaleOrderScreenServices orderServices(SaleOrderScreenServices::MakePdf makePdf = {})
    {
        const InvoiceScreenServices s = services();
        // The values are matched by position, so their order here has to follow
        // SaleOrderScreenServices. Without an argument makePdf is an empty function.
        return SaleOrderScreenServices{orders,
                                       graph.customerInvoices,
                                       store,
                                       graph.accounting,
                                       partners,
                                       graph.cloudOperations,
                                       graph.currencyFormat,
                                       s.picker,
                                       frameServices(),
                                       std::move(makePdf),
                                       {}};
    }

    static SaleOrderLine orderLine(long long product, const char* name, double qty, double price, double rate = 0)
    {
        SaleOrderLine l;
        l.productId = product;
        l.productName = QString::fromUtf8(name);
        l.quantity = qty;
        l.uomId = 1;
        l.uomName = QStringLiteral("Units");
        l.uomCategoryId = 1;
        l.priceUnit = price;
        l.taxRate = rate;
        // Comes last, because the line's amounts depend on the quantity, price and rate set above.
        l.recompute();
        return l;
    }

    // A quotation of Mona with these lines, stored and then moved to the stage.
    SaleOrder storedOrder(std::vector<SaleOrderLine> lines, const char* stage = "quotation", const QDateTime& date = {})
    {
        SaleOrder o;
        o.partnerId = 5;
        o.partnerName = QStringLiteral("Mona Adel");
        // A default QDateTime is invalid and stands for "now". Tests that depend on the order of
        // the list pass dates of their own.
        o.orderDate = date.isValid() ? date : now;
        o.stage = QString::fromLatin1(stage);
        o.lines = std::move(lines);
        // Needs the lines in place, and has to come before the order is stored so that the totals
        // go in with it.
        o.sumLines();
        const long long id = orders.createOrder(o, SaleOrderService::Numbering::TakeNext);
        // Reads the order back, so that the caller gets the id and the number given while storing,
        // which o does not have.
        return *orders.getOrderById(id);
    }

    // A product as the picker would hand it to the form. The form compares onHand with the
    // quantity already on the order, and negative lets the item in whatever the stock is.
    static ProductItem pickItem(long long id, const char* name, double price, double onHand, bool negative = false)
    {
        ProductItem i;
        i.id = id;
        i.name = QString::fromUtf8(name);
        i.type = QString::fromLatin1(ProductItem::kProduct);
        i.listPrice = price;
        i.uomId = 1;
        i.qtyAvailable = onHand;
        i.allowNegativeStock = negative;
        return i;
    }
};
