#pragma once

#include <QFrame>
#include <functional>

// A card of the sales documents' lists that opens its document when it is
// clicked.
class DocumentCard : public QFrame {
public:
    DocumentCard(const QString& objectName, std::function<void()> open, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> open_;
};
