#pragma once

#include <QLineEdit>

class QLabel;

// A one-line field with a fixed text before what is typed (a currency
// symbol), at the leading edge in either direction.
class PrefixedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PrefixedLineEdit(QWidget* parent = nullptr);

    // An empty prefix shows none.
    void setPrefix(const QString& prefix);
    QString prefix() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    QLabel* prefix_;
};
