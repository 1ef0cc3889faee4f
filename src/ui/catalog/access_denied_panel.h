#pragma once

#include <QWidget>

class QLabel;

// What a catalogue screen shows in place of itself to a user who lacks its
// right: a red block sign, a heading and a sentence, centred.
class AccessDeniedPanel : public QWidget {
    Q_OBJECT
public:
    explicit AccessDeniedPanel(QWidget* parent = nullptr);

    void setTexts(const QString& heading, const QString& text);
    QLabel* text() const { return text_; }

private:
    QLabel* heading_;
    QLabel* text_;
};
