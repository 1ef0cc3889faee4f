#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;

// The card of the settings screen's tax section saying that the business
// reports its invoices to ZATCA: the mark, the two headings and notes (in
// Arabic and in English, whatever the language), and a line with the
// business name and the VAT number when either is given.
class ZatcaIntegrationBadge : public QFrame {
    Q_OBJECT
public:
    ZatcaIntegrationBadge(const std::optional<QString>& businessName, const QString& vatNumber,
                          QWidget* parent = nullptr);

    // The last line; empty when there is none.
    QString detailsLine() const;

    // The name, then "VAT / الرقم الضريبي: " with the number, joined by
    // "  •  ", each only when not blank.
    static QString detailsFor(const std::optional<QString>& businessName, const QString& vatNumber);

private:
    QLabel* details_;
};
