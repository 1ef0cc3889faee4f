#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

// What a second copy of the program shows while the first one holds the data
// folder: fixed texts in English and Arabic and a button that ends it.
class AlreadyRunningScreen : public QWidget {
    Q_OBJECT
public:
    using Exit = std::function<void(int code)>;

    // exit ends the program with a code; by default the application's event loop.
    explicit AlreadyRunningScreen(QWidget* parent = nullptr, Exit exit = {});

    QPushButton* closeButton() const { return close_; }

private:
    QPushButton* close_;
};
