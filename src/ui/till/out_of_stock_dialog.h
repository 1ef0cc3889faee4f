#pragma once

#include <QDialog>
#include <QString>

// Said when a product that branch stock marks as sold out was not
// authorised: the product has nothing left in this branch's warehouse and
// cannot be sold. One "OK" closes it.
class OutOfStockDialog : public QDialog {
    Q_OBJECT

public:
    OutOfStockDialog(const QString& productName, QWidget* parent = nullptr);

    static void inform(QWidget* parent, const QString& productName);

    // The body for that name, in the current language (the short English
    // text without localized texts).
    QString bodyText() const { return body_; }

private:
    QString body_;
};
