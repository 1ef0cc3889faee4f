#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AppLocalizations;

// Why a row is rejected or taken with a warning: a text of the text table,
// written in the language it is asked for, or the text of an error the row
// raised, the same in every language.
class CsvRowReason {
public:
    using Text = std::function<QString(const AppLocalizations&)>;

    // The error's own text (implicit: an error's text serves as a reason as it stands).
    CsvRowReason(QString text);
    // A plain text of the table, e.g. &AppLocalizations::paymentMethodFormNameRequired.
    CsvRowReason(QString (AppLocalizations::*text)() const);
    // A text of the table with arguments.
    explicit CsvRowReason(Text text) : text_(std::move(text)) {}

    QString in(const AppLocalizations& texts) const { return text_(texts); }

private:
    Text text_;
};

// The rejected rows of one import, and the rows taken with a warning (taken
// without something they named). Each text begins with "Row ", the row
// number and ": " (csvRowText of the text table); texts() and warnings()
// give them in row order, whichever step of the import wrote them. They are
// written in the language of the application's texts when the import began
// (the user's); the console gets them in English.
//
// Threads: one thread at a time.
class CsvRowErrors {
public:
    // Written in these texts (English when none); with trace on, every
    // rejection is also written to the console. An import passes its
    // source's texts, taken on the UI thread.
    explicit CsvRowErrors(std::shared_ptr<const AppLocalizations> texts, bool trace = false);
    // In the texts of the nearest localizations scope: call on the UI thread.
    CsvRowErrors();

    void reject(int rowNumber, const CsvRowReason& reason);
    int count() const { return static_cast<int>(rejected_.size()); }
    QStringList texts() const;

    // The row was taken, but not whole: the warning says what it lacks.
    void warn(int rowNumber, const CsvRowReason& warning);
    QStringList warnings() const;

private:
    // The row's text for the user, after its English text is logged when `log`.
    QString rowText(int rowNumber, const CsvRowReason& reason, bool log, bool failure) const;

    bool trace_;
    std::shared_ptr<const AppLocalizations> texts_;
    std::vector<std::pair<int, QString>> rejected_;
    std::vector<std::pair<int, QString>> warned_;
};
