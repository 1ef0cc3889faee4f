#pragma once

#include <QDialog>

class QPushButton;

// The three CSV actions of the categories screen: download the template,
// import from a file, export every category. Choosing one closes the dialog
// with that choice (chosen()); "Close" closes it with none.
class CategoryImportExportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { none, downloadTemplate, importFile, exportFile };

    explicit CategoryImportExportDialog(QWidget* parent);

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
