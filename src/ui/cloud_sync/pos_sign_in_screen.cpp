#include "ui/cloud_sync/pos_sign_in_screen.h"

#include "core/common/time.h"
#include "ui/cloud_sync/pos_sign_in_texts.h"
#include "ui/pos_kit/brand_mark.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_ltr.h"
#include "ui/pos_kit/pos_row_rule.h"
#include "ui/pos_kit/pos_section_rule.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace PosColors;

constexpr QRgb kSignInError = 0xFFD0342C;
constexpr QRgb kSignInField = 0xFFFFFFFF;
constexpr QRgb kSignInMuted = 0xB32E3745;  // ink at 70 %: labels and meta lines
constexpr int kSignInFormWidth = 560;
constexpr int kSignInTaglineWidth = 1056;
constexpr int kSignInOfflineTextWidth = 460;
constexpr int kSignInFormStretch = 10;
constexpr int kSignInLedgerStretch = 6;

// A filled dot (or square) in one colour.
class SignInDot : public QWidget {
public:
    SignInDot(const QColor& color, int size, bool round, QWidget* parent = nullptr)
        : QWidget(parent),
          color_(color),
          round_(round)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        if (round_)
            painter.drawEllipse(QRectF(rect()));
        else
            painter.drawRect(rect());
    }

private:
    QColor color_;
    bool round_;
};

// A widget filled with one colour: the poster band, the offline band, the
// rule between the two columns. The poster's band ends in a green strip.
class SignInBand : public QWidget {
public:
    SignInBand(const QColor& fill, int greenStrip, QWidget* parent = nullptr)
        : QWidget(parent),
          fill_(fill),
          strip_(greenStrip)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(0, 0, 0, -strip_), fill_);
        if (strip_ > 0) painter.fillRect(QRect(0, height() - strip_, width(), strip_), color(kGreen));
    }

private:
    QColor fill_;
    int strip_;
};

// The remembered cashier's initial on a blue square.
class SignInInitial : public QWidget {
public:
    explicit SignInInitial(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(64, 64); }

    void setInitial(const QString& initial)
    {
        initial_ = initial;
        update();
    }
    QString initial() const { return initial_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(rect(), color(kBlue));
        painter.setFont(PosType::of(this).heading(28).font);
        painter.setPen(color(kPaper));
        painter.drawText(rect(), Qt::AlignCenter, initial_);
    }

private:
    QString initial_;
};

// Wrapped plain text at the start of its box. Its height is that of the
// lines at the width it will really have: never more than its maximum.
class SignInParagraph : public QLabel {
public:
    SignInParagraph(const QString& text, const PosTextStyle& style, QWidget* parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setFont(style.font);
        QPalette shades = palette();
        shades.setColor(QPalette::WindowText, style.color);
        setPalette(shades);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        alignToStart();
    }

    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, maximumWidth())); }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange) alignToStart();
    }

private:
    // A paragraph in the other script still starts where the page's lines do.
    void alignToStart() { setAlignment(PosText::startOf(*this) | Qt::AlignTop); }
};

// The remember-me box in the kit's colours: a square (blue with a tick when
// ticked, a ring when focused) and its label; a tap anywhere on it toggles.
class SignInCheck : public QCheckBox {
public:
    static constexpr int kBox = 20;
    static constexpr int kGap = 10;

    SignInCheck(const QString& text, QWidget* parent) : QCheckBox(text, parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {kBox + kGap + metrics.horizontalAdvance(text()) + 4, std::max(kBox + 4, metrics.height() + 4)};
    }
    QSize minimumSizeHint() const override { return {kBox + 4, sizeHint().height()}; }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QRectF box(rtl ? width() - kBox - 2 : 2, (height() - kBox) / 2.0, kBox, kBox);
        if (hasFocus()) {
            painter.setPen(QPen(color(kBlue), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(-2, -2, 2, 2));
        }
        painter.setPen(QPen(isChecked() ? color(kBlue) : color(kRule), 1));
        painter.setBrush(isChecked() ? color(kBlue) : color(kSignInField));
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        if (isChecked()) {
            painter.setPen(QPen(color(kPaper), 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            const QPointF tick[] = {{box.left() + 5, box.center().y()},
                                    {box.left() + 8.5, box.bottom() - 6},
                                    {box.right() - 4.5, box.top() + 6}};
            painter.drawPolyline(tick, 3);
        }
        QRect label = rect().adjusted(kBox + kGap + 2, 0, 0, 0);
        if (rtl) label = rect().adjusted(0, 0, -(kBox + kGap + 2), 0);
        painter.setPen(color(kInk));
        painter.setFont(font());
        painter.drawText(label, Qt::AlignVCenter | PosText::startOf(*this) | Qt::TextSingleLine, text());
    }
};

PosText* signInText(const QString& text, PosText::StyleOf style, QWidget* parent)
{
    return new PosText(text, std::move(style), parent);
}

// A small label in capitals, tracked out in Latin script only: spacing
// would break the joins of Arabic letters.
PosText* signInCaps(const QString& text, QWidget* parent, QRgb ink = kSignInMuted)
{
    return new PosText(
        text.toUpper(),
        [ink](const PosType& t) {
            PosTextStyle style = t.h6().withColor(color(ink));
            if (t.rightToLeft()) style.font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            return style;
        },
        parent);
}

// Wrapped plain text in a style of the kit.
QLabel* signInParagraph(const QString& text, const PosTextStyle& style, QWidget* parent)
{
    return new SignInParagraph(text, style, parent);
}

QScrollArea* signInScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click beside the fields leaves the keys where they are; the area
    // still scrolls to the field that takes the focus.
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

// The kit's colours for what the page draws with the platform's widgets, in
// both themes: the application's style sheet does not reach below it.
QString signInStyleSheet()
{
    const auto css = [](QRgb argb) { return color(argb).name(QColor::HexArgb); };
    return QStringLiteral(
               "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 0px;"
               " padding: 10px 12px; selection-background-color: %4; selection-color: %5; }"
               "QLineEdit:focus { border: 2px solid %4; padding: 9px 11px; }"
               "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
               "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
               "QScrollBar::handle:vertical { background: %3; min-height: 40px; border-radius: 2px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(css(kSignInField), css(kInk), css(kRule), css(kBlue), css(kPaper));
}

QPalette signInPalette(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, color(kPaper));
        palette.setColor(group, QPalette::WindowText, color(kInk));
        palette.setColor(group, QPalette::Base, color(kSignInField));
        palette.setColor(group, QPalette::Text, color(kInk));
        palette.setColor(group, QPalette::Button, color(kPaper));
        palette.setColor(group, QPalette::ButtonText, color(kInk));
        palette.setColor(group, QPalette::Highlight, color(kBlue));
        palette.setColor(group, QPalette::HighlightedText, color(kPaper));
        palette.setColor(group, QPalette::PlaceholderText, color(kSignInMuted));
    }
    return palette;
}

}  // namespace

PosSignInScreen::PosSignInScreen(PosSignInInputs inputs, Submit submit, LanguageCallback onLocaleChanged,
                                 QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      onSubmit_(std::move(submit)),
      onLocaleChanged_(std::move(onLocaleChanged)),
      fresh_(!inputs_.remembered.has_value())
{
    setObjectName(QStringLiteral("posSignInScreen"));
    setPalette(signInPalette(palette()));
    setStyleSheet(signInStyleSheet());

    top_ = new QWidget(this);
    auto* topColumn = new QVBoxLayout(top_);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    topColumn->addWidget(buildMasthead());
    topColumn->addWidget(buildPoster());
    formPane_ = buildForm();
    ledgerPane_ = buildLedger();

    // Side by side: the top across, then the form and the ledger, each
    // scrolling by itself, a rule on the form's end side.
    sideBySide_ = new QWidget(this);
    sideBySideTop_ = new QVBoxLayout(sideBySide_);
    sideBySideTop_->setContentsMargins(0, 0, 0, 0);
    sideBySideTop_->setSpacing(0);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    formScroll_ = signInScrollArea(sideBySide_);
    ledgerScroll_ = signInScrollArea(sideBySide_);
    endRule_ = new SignInBand(color(kRule), 0, sideBySide_);
    endRule_->setFixedWidth(1);
    columns->addWidget(formScroll_, kSignInFormStretch);
    columns->addWidget(endRule_);
    columns->addWidget(ledgerScroll_, kSignInLedgerStretch);
    sideBySideTop_->addLayout(columns, 1);

    // One column: everything below each other, scrolling together.
    columnScroll_ = signInScrollArea(this);
    auto* columnBody = new QWidget;
    column_ = new QVBoxLayout(columnBody);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    columnRule_ = new PosSectionRule(QMargins(40, 0, 40, 0), columnBody);
    column_->addWidget(columnRule_);
    column_->addStretch(1);
    columnScroll_->setWidget(columnBody);

    arrangements_ = new QStackedLayout(this);
    arrangements_->addWidget(sideBySide_);
    arrangements_->addWidget(columnScroll_);

    twoColumns_ = true;  // so that the first arrangement is made
    arrange(false);
    showForm(fresh_);
    refreshMasthead();
    refreshConnection();
    refreshRemembered();
    refreshBusyAndError();
    refreshLedger();
    refreshDirection();
}

QWidget* PosSignInScreen::buildMasthead()
{
    auto* masthead = new QWidget;
    auto* column = new QVBoxLayout(masthead);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(40, 18, 40, 18);
    row->setSpacing(16);
    mark_ = new BrandMark(masthead, QString::fromLatin1(BrandMark::kPicture), QSize(58, 74));
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    auto* name = new QVBoxLayout;
    name->setSpacing(4);
    name->addStretch(1);
    productName_ = signInText(
        {}, [](const PosType& t) { return t.heading(28); }, masthead);
    editionLabel_ = signInText(
        {}, [](const PosType& t) { return t.editionTag().withColor(color(kBlue)); }, masthead);
    name->addWidget(productName_);
    name->addWidget(editionLabel_);
    name->addStretch(1);
    row->addLayout(name, 1);
    auto* end = new QVBoxLayout;
    end->setSpacing(4);
    end->addStretch(1);
    identityLine_ = signInText(
        {}, [](const PosType& t) { return t.heading(14); }, masthead);
    mastheadEnd_ = end;
    end->addWidget(identityLine_, 0, Qt::AlignRight);
    buildLine_ = signInText(
        {}, [](const PosType& t) { return t.body12().withColor(color(kSignInMuted)); }, nullptr);
    auto* build = new PosLtr(buildLine_, masthead);
    end->addWidget(build);  // aligned with the page's direction below
    end->addStretch(1);
    row->addLayout(end, 1);
    column->addLayout(row);
    column->addWidget(new PosRowRule(masthead));
    return masthead;
}

QWidget* PosSignInScreen::buildPoster()
{
    auto* band = new SignInBand(color(kBlue), 4);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(40, 26, 40, 30);
    tagline_ = signInParagraph({}, PosType::of(this).heading(40, color(kPaper)), band);
    tagline_->setMaximumWidth(kSignInTaglineWidth);
    row->addWidget(tagline_, 1);
    row->addStretch(0);  // beyond its widest, the rest of the band stays empty at the end
    return band;
}

QWidget* PosSignInScreen::buildForm()
{
    const PosCopy& copy = PosCopy::of(this);
    const PosType type = PosType::of(this);
    auto* pane = new QWidget;
    auto* outer = new QHBoxLayout(pane);
    outer->setContentsMargins(40, 28, 40, 28);
    auto* form = new QWidget(pane);
    form->setMaximumWidth(kSignInFormWidth);
    outer->addWidget(form, 1);
    outer->addStretch(0);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    connectionHost_ = new QVBoxLayout;
    connectionHost_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(connectionHost_);
    column->addSpacing(6);
    column->addWidget(signInCaps(copy.signInTitle, form));

    // The remembered cashier's card.
    rememberedCard_ = new QWidget(form);
    auto* card = new QHBoxLayout(rememberedCard_);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(16);
    initialSquare_ = new SignInInitial(rememberedCard_);
    card->addWidget(initialSquare_, 0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    who->setSpacing(6);
    rememberedName_ = signInText(
        {}, [](const PosType& t) { return t.heading(24); }, rememberedCard_);
    rememberedMeta_ = signInText(
        {}, [](const PosType& t) { return t.body13().withColor(color(kSignInMuted)); }, rememberedCard_);
    who->addStretch(1);
    who->addWidget(rememberedName_);
    who->addWidget(rememberedMeta_);
    who->addStretch(1);
    card->addLayout(who, 1);
    column->addWidget(rememberedCard_);
    rememberedRule_ = new PosSectionRule({}, form);
    column->addWidget(rememberedRule_);

    // The fresh form's heading and its e-mail.
    freshHeading_ = signInText(
        copy.freshFormTitle, [](const PosType& t) { return t.heading(30); }, form);
    column->addWidget(freshHeading_);
    freshHint_ = signInParagraph({}, type.body14().withColor(color(kSignInMuted)), form);
    column->addWidget(freshHint_);
    emailBlock_ = new QWidget(form);
    auto* emailColumn = new QVBoxLayout(emailBlock_);
    emailColumn->setContentsMargins(0, 4, 0, 0);
    emailColumn->setSpacing(6);
    emailColumn->addWidget(signInCaps(copy.emailLabel, emailBlock_));
    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("signInEmail"));
    email_->setFont(PosType(false).body14().font);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    email_->setAccessibleName(copy.emailLabel);
    emailColumn->addWidget(new PosLtr(email_, emailBlock_));
    column->addWidget(emailBlock_);

    // The password, with "Show" beside it.
    auto* passwordBlock = new QWidget(form);
    auto* passwordColumn = new QVBoxLayout(passwordBlock);
    passwordColumn->setContentsMargins(0, 0, 0, 0);
    passwordColumn->setSpacing(6);
    passwordColumn->addWidget(signInCaps(copy.passwordLabel, passwordBlock));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(8);
    password_ = new QLineEdit(passwordBlock);
    password_->setObjectName(QStringLiteral("signInPassword"));
    password_->setFont(type.body14().font);
    password_->setEchoMode(QLineEdit::Password);
    // Its own rule, so that the bullet holds wherever the field is moved.
    password_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                   Qt::ImhNoAutoUppercase);
    password_->setAccessibleName(copy.passwordLabel);
    passwordRow->addWidget(password_, 1);
    showPassword_ = new PosButton(
        copy.showPassword,
        [this] {
            showingPassword_ = !showingPassword_;
            password_->setEchoMode(showingPassword_ ? QLineEdit::Normal : QLineEdit::Password);
        },
        PosButtonVariant::secondary, false, std::nullopt, 13, std::nullopt, passwordBlock);
    passwordRow->addWidget(showPassword_);
    passwordColumn->addLayout(passwordRow);
    column->addWidget(passwordBlock);

    remember_ = new SignInCheck(copy.rememberMe, form);
    remember_->setFont(type.body14().font);
    remember_->setChecked(true);
    column->addWidget(remember_, 0, Qt::AlignLeft);

    submit_ = new PosButton(
        copy.signInTitle, [this] { submitNow(); }, PosButtonVariant::primary, true, 56, 16,
        PosButton::Arrow{color(kPaper), 18}, form);
    column->addSpacing(4);
    column->addWidget(submit_);

    errorRow_ = new QWidget(form);
    auto* errorLine = new QHBoxLayout(errorRow_);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->setSpacing(10);
    errorLine->addWidget(new SignInDot(color(kSignInError), 8, false, errorRow_), 0, Qt::AlignTop);
    errorLabel_ = signInParagraph({}, type.body13().withColor(color(kSignInError)), errorRow_);
    errorLine->addWidget(errorLabel_, 1);
    column->addWidget(errorRow_);

    backToRemembered_ = new PosButton(
        copy.backToRemembered,
        [this] {
            password_->clear();
            showForm(false);
        },
        PosButtonVariant::ghost, false, 36, 13, std::nullopt, form);
    column->addWidget(backToRemembered_, 0, Qt::AlignLeft);
    useAnother_ = new PosButton(
        copy.useAnotherAccount,
        [this] {
            password_->clear();
            showForm(true);
        },
        PosButtonVariant::ghost, false, 36, 13, std::nullopt, form);
    column->addWidget(useAnother_, 0, Qt::AlignLeft);

    // The footer: the language segment.
    column->addSpacing(10);
    column->addWidget(new PosSectionRule({}, form));
    auto* footer = new QHBoxLayout;
    footer->setSpacing(0);
    english_ = new PosButton(
        copy.languageEnglish,
        [this] {
            if (onLocaleChanged_) onLocaleChanged_(QStringLiteral("en"));
        },
        PosButtonVariant::ghost, false, 34, 13, std::nullopt, form);
    arabic_ = new PosButton(
        copy.languageArabic,
        [this] {
            if (onLocaleChanged_) onLocaleChanged_(QStringLiteral("ar"));
        },
        PosButtonVariant::ghost, false, 34, 13, std::nullopt, form);
    auto* divider = new SignInBand(color(kRule), 0, form);
    divider->setFixedSize(1, 20);
    footer->addWidget(english_);
    footer->addSpacing(4);
    footer->addWidget(divider, 0, Qt::AlignVCenter);
    footer->addSpacing(4);
    footer->addWidget(arabic_);
    footer->addStretch(1);
    column->addLayout(footer);
    column->addStretch(1);

    connect(email_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(Qt::OtherFocusReason); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { submitNow(); });
    return pane;
}

QWidget* PosSignInScreen::buildLedger()
{
    auto* pane = new QWidget;
    ledgerColumn_ = new QVBoxLayout(pane);
    ledgerColumn_->setContentsMargins(32, 28, 32, 28);
    ledgerColumn_->setSpacing(0);
    return pane;
}

void PosSignInScreen::arrange(bool twoColumns)
{
    if (twoColumns == twoColumns_) return;
    twoColumns_ = twoColumns;
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused)) focused = nullptr;
    if (twoColumns) {
        sideBySideTop_->insertWidget(0, top_);
        formScroll_->setWidget(formPane_);
        ledgerScroll_->setWidget(ledgerPane_);
        arrangements_->setCurrentWidget(sideBySide_);
    } else {
        formScroll_->takeWidget();
        ledgerScroll_->takeWidget();
        column_->insertWidget(0, top_);
        column_->insertWidget(1, formPane_);
        column_->insertWidget(3, ledgerPane_);
        arrangements_->setCurrentWidget(columnScroll_);
    }
    for (QWidget* moved : {top_, formPane_, ledgerPane_}) {
        moved->setAutoFillBackground(false);
        moved->show();
    }
    columnRule_->setVisible(!twoColumns);
    // One column: the ledger's edges line up with the form's.
    const int ledgerSide = twoColumns ? 32 : 40;
    ledgerColumn_->setContentsMargins(ledgerSide, 28, ledgerSide, 28);
    tagline_->setFont(PosType::of(this).heading(twoColumns ? 40 : 32).font);
    if (focused) focused->setFocus(Qt::OtherFocusReason);
}

void PosSignInScreen::showForm(bool fresh)
{
    const bool switched = fresh_ != (fresh || !inputs_.remembered);
    fresh_ = fresh || !inputs_.remembered;
    const bool remembered = !fresh_;
    rememberedCard_->setVisible(remembered);
    rememberedRule_->setVisible(remembered);
    useAnother_->setVisible(remembered);
    freshHeading_->setVisible(fresh_);
    freshHint_->setVisible(fresh_ && !freshHint_->text().isEmpty());
    emailBlock_->setVisible(fresh_);
    remember_->setVisible(fresh_);
    backToRemembered_->setVisible(fresh_ && inputs_.remembered.has_value());
    refreshBusyAndError();
    // A rebuild of the same form leaves the keys where the user has them.
    if (switched) (fresh_ ? email_ : password_)->setFocus(Qt::OtherFocusReason);
}

void PosSignInScreen::setInputs(PosSignInInputs inputs)
{
    const bool hadRemembered = inputs_.remembered.has_value();
    inputs_ = std::move(inputs);
    if (!inputs_.remembered) {
        showForm(true);
    } else if (!hadRemembered && fresh_ && !typing()) {
        showForm(false);  // the remembered cashier arrived before anything was typed
    } else {
        showForm(fresh_);
    }
    refreshMasthead();
    refreshConnection();
    refreshRemembered();
    refreshLedger();
}

bool PosSignInScreen::typing() const { return !email_->text().isEmpty() || !password_->text().isEmpty(); }

void PosSignInScreen::submitNow()
{
    if (inputs_.busy || !onSubmit_) return;
    const QString email = fresh_ || !inputs_.remembered ? email_->text().trimmed() : inputs_.remembered->email;
    onSubmit_(email, password_->text(), remember_->isChecked());
}

void PosSignInScreen::refreshMasthead()
{
    const PosCopy& copy = PosCopy::of(this);
    productName_->setText(copy.productName);
    editionLabel_->setText(copy.editionName(inputs_.edition).toUpper());
    identityLine_->setText(inputs_.identity.terminalName + QStringLiteral(" · ") + inputs_.identity.storeName);
    const QString build = inputs_.identity.buildText.value_or(QString());
    buildLine_->setText(build);
    buildLine_->parentWidget()->setVisible(!build.isEmpty());
    tagline_->setText(copy.tagline(inputs_.edition));
    const QString host = inputs_.facts ? inputs_.facts->host.trimmed() : QString();
    freshHint_->setText(host.isEmpty() ? QString() : copy.freshFormHint(host));
    freshHint_->setVisible(fresh_ && !host.isEmpty());
}

void PosSignInScreen::refreshConnection()
{
    const PosCopy& copy = PosCopy::of(this);
    const PosType type = PosType::of(this);
    if (connectionContent_) {
        connectionHost_->removeWidget(connectionContent_);
        connectionContent_->deleteLater();
    }
    auto* content = new QWidget;
    if (inputs_.backend.online) {
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new SignInDot(color(kGreen), 8, true, content), 0, Qt::AlignVCenter);
        row->addWidget(signInCaps(copy.connectionOnline, content, kInk));
        connectionText_ = copy.connectionOnline;
        if (inputs_.backend.lastSync) {
            const QString age = PosSignInTexts::connectionAge(copy, *inputs_.backend.lastSync, Clock::now());
            row->addWidget(signInText(
                age, [](const PosType& t) { return t.body12().withColor(color(kSignInMuted)); }, content));
            connectionText_ += QLatin1Char(' ') + age;
        }
        row->addStretch(1);
    } else {
        auto* band = new SignInBand(color(kStrip), 0, content);
        auto* bandColumn = new QVBoxLayout(band);
        bandColumn->setContentsMargins(16, 12, 16, 12);
        bandColumn->setSpacing(6);
        auto* title = new QHBoxLayout;
        title->setSpacing(10);
        title->addWidget(new SignInDot(color(kSignInError), 8, true, band), 0, Qt::AlignVCenter);
        title->addWidget(
            signInText(
                copy.connectionOffline, [](const PosType& t) { return t.heading(15, color(kPaper)); }, band),
            1);
        bandColumn->addLayout(title);
        QLabel* explanation = signInParagraph(copy.offlineExplanation, type.body12().withColor(color(kLight)), band);
        explanation->setMaximumWidth(kSignInOfflineTextWidth);
        bandColumn->addWidget(explanation);
        auto* holder = new QVBoxLayout(content);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addWidget(band);
        connectionText_ = copy.connectionOffline + QLatin1Char(' ') + copy.offlineExplanation;
    }
    connectionContent_ = content;
    connectionHost_->addWidget(content);
}

void PosSignInScreen::refreshRemembered()
{
    auto* square = static_cast<SignInInitial*>(initialSquare_);
    if (!inputs_.remembered) {
        square->setInitial({});
        rememberedName_->setText({});
        rememberedMeta_->setText({});
        return;
    }
    const PosRememberedCashier& cashier = *inputs_.remembered;
    square->setInitial(cashier.initial());
    rememberedName_->setText(cashier.displayName.trimmed().isEmpty() ? cashier.email : cashier.displayName);
    QString meta = cashier.email;
    if (cashier.lastSignIn && cashier.lastSignIn->isValid())
        meta += QStringLiteral(" · ") + PosSignInTexts::lastSeen(PosCopy::of(this), *cashier.lastSignIn, Clock::now());
    rememberedMeta_->setText(meta);
}

void PosSignInScreen::refreshBusyAndError()
{
    const PosCopy& copy = PosCopy::of(this);
    const QString label = fresh_ ? copy.signInTitle : copy.continueShift;
    if (inputs_.busy) {
        submit_->setText(label + QStringLiteral("…"));
        submit_->setTrailingArrow(std::nullopt);
        submit_->setOnPressed({});
    } else {
        submit_->setText(label);
        submit_->setTrailingArrow(PosButton::Arrow{color(kPaper), 18});
        submit_->setOnPressed([this] { submitNow(); });
    }
    const QString error = inputs_.error.value_or(QString());
    errorLabel_->setText(error);
    errorRow_->setVisible(!error.isEmpty());
}

void PosSignInScreen::refreshLedger()
{
    const PosCopy& copy = PosCopy::of(this);
    const PosType type = PosType::of(this);
    if (ledgerContent_) {
        ledgerColumn_->removeWidget(ledgerContent_);
        ledgerContent_->deleteLater();
    }
    ledgerValues_.clear();
    openedLine_ = nullptr;
    auto* content = new QWidget(ledgerPane_);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const auto addRow = [&](const QString& label, const QString& value, qreal valueSize, QRgb valueInk) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(12);
        row->addWidget(signInCaps(label, content), 1, Qt::AlignVCenter);
        PosText* shown = signInText(
            value, [valueSize, valueInk](const PosType& t) { return t.heading(valueSize, color(valueInk)); }, nullptr);
        auto* ltr = new PosLtr(shown, content);
        ltr->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        row->addWidget(ltr, 0, Qt::AlignVCenter);
        column->addLayout(row);
        column->addWidget(new PosRowRule(content));
        ledgerValues_.insert(label, shown);
    };

    if (inputs_.openShift) {
        const PosOpenShiftSummary& shift = *inputs_.openShift;
        column->addWidget(signInCaps(copy.openShiftHeading, content, kInk));
        column->addSpacing(6);
        openedLine_ = signInText(
            PosSignInTexts::shiftOpened(copy, shift),
            [](const PosType& t) { return t.body13().withColor(color(kSignInMuted)); }, content);
        column->addWidget(openedLine_);
        column->addSpacing(8);
        addRow(copy.summaryOrders, QString::number(shift.paidOrders), 30, kInk);
        addRow(copy.summaryTaken, PosSignInTexts::shiftTaken(shift), 30, kInk);
        addRow(copy.summaryDrafts, QString::number(shift.draftOrders), 30, kBlue);
        column->addSpacing(20);
        column->addWidget(new PosSectionRule({}, content));
        column->addSpacing(20);
    }
    column->addWidget(signInCaps(copy.ledgerBackend, content, kInk));
    column->addSpacing(6);
    if (inputs_.facts) addRow(copy.odooRowLabel, inputs_.facts->host, 16, kInk);
    addRow(copy.ledgerTerminal, inputs_.identity.terminalName, 16, kInk);
    addRow(copy.ledgerStore, inputs_.identity.storeName, 16, kInk);
    column->addSpacing(20);
    column->addWidget(signInParagraph(copy.ledgerPromise, type.body13().withColor(color(kSignInMuted)), content));
    column->addStretch(1);

    ledgerContent_ = content;
    ledgerColumn_->addWidget(content);
}

void PosSignInScreen::refreshDirection()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The build line runs left to right, so its place at the end is given as a side.
    mastheadEnd_->setAlignment(buildLine_->parentWidget(), Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight));
    english_->setVariant(rtl ? PosButtonVariant::ghost : PosButtonVariant::primary);
    arabic_->setVariant(rtl ? PosButtonVariant::primary : PosButtonVariant::ghost);
}

QString PosSignInScreen::connectionText() const { return connectionText_; }

QString PosSignInScreen::errorText() const { return errorRow_->isVisibleTo(this) ? errorLabel_->text() : QString(); }

QString PosSignInScreen::rememberedInitial() const { return static_cast<SignInInitial*>(initialSquare_)->initial(); }

QString PosSignInScreen::rememberedName() const { return rememberedName_->text(); }

QString PosSignInScreen::rememberedMeta() const { return rememberedMeta_->text(); }

QString PosSignInScreen::mastheadIdentity() const { return identityLine_->text(); }

QString PosSignInScreen::mastheadBuild() const { return buildLine_->text(); }

QWidget* PosSignInScreen::buildLineWidget() const { return buildLine_; }

std::optional<QString> PosSignInScreen::ledgerValue(const QString& label) const
{
    const auto found = ledgerValues_.constFind(label);
    if (found == ledgerValues_.cend()) return std::nullopt;
    return (*found)->text();
}

QString PosSignInScreen::openedLine() const { return openedLine_ ? openedLine_->text() : QString(); }

QWidget* PosSignInScreen::ledgerValueWidget(const QString& label) const
{
    const auto found = ledgerValues_.constFind(label);
    return found == ledgerValues_.cend() ? nullptr : *found;
}

void PosSignInScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color(kPaper));
}

void PosSignInScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width() >= kTwoColumnWidth);
}

void PosSignInScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) refreshDirection();
}

void PosSignInScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The form's first field takes the keys, unless the user is already in one.
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused)) (fresh_ ? email_ : password_)->setFocus(Qt::OtherFocusReason);
}
