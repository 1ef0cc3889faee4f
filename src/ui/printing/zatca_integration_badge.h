#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;

// The settings card saying that the company reports its invoices to the tax
// authority (ZATCA): the logo beside two lines in Arabic and English, two
// sentences in each language and, when there is one, a line with the company
// name and the VAT number. The company's data is shown as plain text.
class ZatcaIntegrationBadge : public QFrame {
    Q_OBJECT
public:
    ZatcaIntegrationBadge(const std::optional<QString>& companyName, const QString& vatNumber,
                          QWidget* parent = nullptr);

    // The company line, or none when both the name and the VAT number are
    // blank: the parts present joined by "  •  ".
    static std::optional<QString> companyLine(const std::optional<QString>& companyName, const QString& vatNumber);

    // The label of the company line; none when it is not shown.
    QLabel* companyLabel() const { return companyLabel_; }

private:
    QLabel* companyLabel_ = nullptr;
};
