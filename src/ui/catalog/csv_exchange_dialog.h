#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;

// The three CSV actions of a list screen: download the template, import
// from a file, export every row. Choosing one closes the dialog with that
// choice (chosen()); "Close" closes it with none. The screen gives the
// title and the lines under the import and the export.
class CsvExchangeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { none, downloadTemplate, importFile, exportFile };

    struct Wording {
        QString title;
        QString importLine;
        QString exportLine;
    };

    // What each choice runs.
    struct Actions {
        std::function<void()> downloadTemplate;
        std::function<void()> importFile;
        std::function<void()> exportFile;
    };

    CsvExchangeDialog(QWidget* parent, const Wording& wording);

    // Opens the dialog (deleted when it closes); once it is gone, so that
    // what the choice opens stands alone, runs the chosen action on the
    // parent's thread, unless the parent has gone meanwhile.
    void openThen(Actions actions);

    Choice chosen() const { return chosen_; }
    QPushButton* entry(Choice choice) const;
    QPushButton* closeButton() const { return close_; }

private:
    QPushButton* addEntry(Choice choice, const QString& icon, const QColor& color, const QString& title,
                          const QString& line);

    Choice chosen_ = Choice::none;
    QPushButton* template_;
    QPushButton* import_;
    QPushButton* export_;
    QPushButton* close_;
};
