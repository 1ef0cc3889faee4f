/*
 * Shows the till's state in one row that keeps its left-to-right order in every language, because
 * the row sits inside a PosLtr. The constructor creates the lasting widgets but leaves the row's
 * layout empty; rebuild fills it once a scope is found, and again when the scope, the language or
 * the direction changes. Between rebuilds, setNow alone moves the clock on, using the stored time
 * that rebuild also reads.
 */
#include "ui/pos_kit/pos_system_strip.h"

#include "ui/pos_kit/backend_pill.h"
#include "ui/pos_kit/brand_mark.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_ltr.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_tag.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"
#include "ui/widgets/clock_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

PosTextStyle stripBody(const PosType& type) { return type.body12().withColor(PosColors::color(PosColors::kLight)); }

}  // namespace

PosSystemStrip::PosSystemStrip(const QDateTime& now, QWidget* parent) : QWidget(parent), now_(now)
{
    setObjectName(QStringLiteral("posSystemStrip"));
    // Created without a parent; the PosLtr below takes it over when it lays it out.
    row_ = new QWidget;
    layout_ = new QHBoxLayout(row_);
    layout_->setContentsMargins(16, 8, 16, 8);
    layout_->setSpacing(12);
    mark_ = new BrandMark(row_);
    product_ = new PosText(
        PosCopy::english().productName,
        [](const PosType& type) { return type.heading(13, PosColors::color(PosColors::kLight)); }, row_);
    product_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    identity_ = new PosText(QString(), stripBody, row_);
    identity_->setObjectName(QStringLiteral("stripIdentity"));
    // A placeholder state, replaced by the scope's own in rebuild.
    pill_ = new BackendPill(PosBackendState{}, PosCopy::english(), false, row_);
    clock_ = new PosText(clockText(now), stripBody, row_);
    clock_->setObjectName(QStringLiteral("stripClock"));
    clock_->setOpacity(0.7);
    auto* ltr = new PosLtr(row_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(ltr);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // This stays last because it may call rebuild at once, which uses the widgets and the layout
    // made above.
    PosScope::follow(this, [this](const PosScope& scope) { rebuild(scope); });
}

QString PosSystemStrip::clockText(const QDateTime& now, bool arabic)
{
    const QDate date = now.date();
    const QTime time = now.time();
    // An invalid date gives an empty text rather than a half-filled pattern.
    if (!date.isValid()) return {};
    return QStringLiteral("%1 · %2:%3")
        .arg(ClockTexts::shortDate(date, arabic))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

void PosSystemStrip::setNow(const QDateTime& now)
{
    // Kept so that a later rebuild can format the same moment again, for instance in another
    // language.
    now_ = now;
    clock_->setText(clockText(now, PosCopy::of(this).isArabic()));
}

// Asks the strip itself, since row_ and what it holds inherit the forced left-to-right direction
// and would not show the one around them.
bool PosSystemStrip::arabicAround() const { return layoutDirection() == Qt::RightToLeft; }

void PosSystemStrip::rebuild(const PosScope& scope)
{
    ++rebuilds_;
    const PosCopy& copy = PosCopy::of(this);
    while (layout_->count() > 0) delete layout_->takeAt(0);
    // The layout was emptied first; deleting a layout item leaves its widget alive, so the lasting
    // widgets can be added again while the tag and the e-mail are made anew.
    delete tag_;
    tag_ = new PosTag(copy.editionName(scope.edition()), PosColors::color(PosColors::kBlue),
                      PosColors::color(PosColors::kPaper), row_);
    tag_->setObjectName(QStringLiteral("stripEdition"));
    const PosScope::Identity& identity = scope.identity();
    identity_->setText(identity ? identity->terminalName + QStringLiteral(" · ") + identity->storeName : QString());
    pill_->set(scope.backend(), copy, arabicAround());
    clock_->setText(clockText(now_, copy.isArabic()));
    delete email_;
    // Cleared because a new label is made only when an e-mail is present, and the code below tests
    // this pointer.
    email_ = nullptr;
    if (identity && identity->signedInEmail) {
        email_ = new PosText(*identity->signedInEmail, stripBody, row_);
        email_->setObjectName(QStringLiteral("stripEmail"));
    }
    layout_->addWidget(mark_, 0, Qt::AlignVCenter);
    layout_->addWidget(product_, 0, Qt::AlignVCenter);
    layout_->addWidget(tag_, 0, Qt::AlignVCenter);
    // The identity, the gap, the clock and the e-mail share what is left.
    layout_->addWidget(identity_, 1, Qt::AlignVCenter);
    layout_->addWidget(pill_, 0, Qt::AlignVCenter);
    layout_->addStretch(1);
    layout_->addWidget(clock_, 1, Qt::AlignVCenter);
    if (email_) layout_->addWidget(email_, 1, Qt::AlignVCenter);
    for (PosText* text : {identity_, clock_, email_}) {
        if (text) text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The caps must follow the new texts, as they come from their size hints. A text can then
    // shrink in a narrow window but not grow past its content, so spare width goes to the stretch.
    clock_->setMaximumWidth(clock_->sizeHint().width());
    identity_->setMaximumWidth(identity_->sizeHint().width());
    if (email_) email_->setMaximumWidth(email_->sizeHint().width());
}

QList<QWidget*> PosSystemStrip::items() const
{
    QList<QWidget*> found;
    for (int i = 0; i < layout_->count(); ++i) {
        // The stretch is a layout item without a widget and is left out; the rest come in display
        // order.
        if (QWidget* w = layout_->itemAt(i)->widget()) found << w;
    }
    return found;
}

void PosSystemStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PosColors::color(PosColors::kStrip));
}

void PosSystemStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    const bool relevant = event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange;
    if (relevant) {
        // Without a scope yet there is nothing to show; the follower calls rebuild when it finds
        // one.
        if (const PosScope* scope = PosScope::nearest(this)) rebuild(*scope);
    }
}
