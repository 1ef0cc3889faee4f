#pragma once

#include <QDateTime>
#include <QWidget>

class BackendPill;
class BrandMark;
class PosScope;
class PosTag;
class PosText;
class QHBoxLayout;

// The dark strip across the top of a till page, left to right in every
// language: the brand mark, the product name, the edition, the terminal and
// store, the backend pill, then at the end the clock and the signed-in
// e-mail. It shows the time it is given and does not tick by itself. It
// must sit below a PosScope.
class PosSystemStrip : public QWidget {
public:
    explicit PosSystemStrip(const QDateTime& now, QWidget* parent = nullptr);

    // "Mon 14 Dec · 09:05", with the Arabic names of the day and month in Arabic.
    static QString clockText(const QDateTime& now, bool arabic = false);

    void setNow(const QDateTime& now);
    // The strip's items from the start (left), for tests: the mark, the
    // product name, the tag, the identity, the pill, the clock and, when
    // there is one, the e-mail.
    QList<QWidget*> items() const;
    BackendPill* pill() const { return pill_; }
    PosText* identityText() const { return identity_; }
    PosText* clock() const { return clock_; }
    PosText* email() const { return email_; }
    int rebuilds() const { return rebuilds_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild(const PosScope& scope);
    bool arabicAround() const;

    QDateTime now_;
    QWidget* row_;
    QHBoxLayout* layout_;
    BrandMark* mark_;
    PosText* product_;
    PosTag* tag_ = nullptr;
    PosText* identity_;
    BackendPill* pill_;
    PosText* clock_;
    PosText* email_ = nullptr;
    int rebuilds_ = 0;
};
