#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QPushButton;

// A row of two or more segments of which one is chosen, each standing for a
// value; a value no segment stands for leaves every segment unchosen.
// chosen is sent only when the user picks a segment.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString value;
        QString text;
    };

    SegmentedChoice(const QString& objectName, const std::vector<Segment>& segments, QWidget* parent = nullptr);
    // The choice of a label's size ("labelSize"), as the label screens offer
    // it: the wide label and the square one.
    static SegmentedChoice* labelSizes(QWidget* parent);

    void setValue(const QString& value);
    // The chosen segment's value; empty when none is chosen.
    QString value() const;
    QPushButton* segment(const QString& value) const;

Q_SIGNALS:
    void chosen(const QString& value);

private:
    QButtonGroup* group_;
    std::vector<std::pair<QString, QPushButton*>> buttons_;
};
