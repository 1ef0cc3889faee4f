#pragma once

#include <QString>
#include <optional>

class SettingsService;

// The shop as its A4 documents name it, read afresh for every document so
// that a change in the settings shows on the next one.
struct CompanyInfo {
    QString name;
    QString address;
    QString phone;
    QString email;
    // The logo image's path, when one is set.
    std::optional<QString> logo;
    double taxRate = 0;
    bool taxIncluded = false;
    QString vatNumber;
    bool enableZatca = false;

    static CompanyInfo read(const SettingsService& settings);
};
