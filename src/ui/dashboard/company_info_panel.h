#pragma once

#include "ui/dashboard/pos_dashboard_services.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QFrame;
class QLabel;

// The business on the home dashboard, centred on its card: the logo (the
// business icon when there is none or it cannot be read), the name ("Vaxel
// POS" without one), the currency's symbol on a chip and the address with
// its divider when one is set. The settings and the logo are read off the UI
// thread each time the panel is shown; until then, and when they cannot be
// read, it shows the icon, "Vaxel POS" and the text of currencyEGP.
class CompanyInfoPanel : public QWidget {
    Q_OBJECT
public:
    struct Shown {
        QString name;
        QString currency;  // empty: the text of currencyEGP
        QString address;
        QImage logo;  // null: the business icon
    };

    explicit CompanyInfoPanel(PosDashboardServices services, QWidget* parent = nullptr);
    ~CompanyInfoPanel() override;

    QLabel* logoLabel() const { return logo_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* currencyLabel() const { return currency_; }
    QLabel* addressLabel() const { return address_; }
    bool showsLogo() const { return !shown_.logo.isNull(); }

    void reload();

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showCompany();

    PosDashboardServices services_;
    Shown shown_;
    std::vector<QFuture<void>> reads_;

    QLabel* logo_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* currency_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* addressRow_ = nullptr;
    QLabel* address_ = nullptr;
};
