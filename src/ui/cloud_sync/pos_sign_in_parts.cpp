/*
 * Draws the parts of the cashier sign-in page: the top band, the form, the ledger panel and the
 * small hand-painted widgets they share. The top and the form create their widgets once, empty of
 * state, and each showState call then fills in texts read from a PosSignInState; the form's
 * connection line and the ledger's content are instead thrown away and built anew each time. The
 * form decides nothing itself: its buttons and Enter call the callbacks in its Actions, and the
 * caller answers with showForm, showState or showBusyAndError. No constructor or showState here
 * calls followDirection or setTwoColumns, so the owner has to call them when the page is set up
 * and whenever its direction or width class changes.
 */
#include "ui/cloud_sync/pos_sign_in_parts.h"

#include "core/common/time.h"
#include "ui/cloud_sync/pos_sign_in_state.h"
#include "ui/pos_kit/brand_mark.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_ltr.h"
#include "ui/pos_kit/pos_row_rule.h"
#include "ui/pos_kit/pos_section_rule.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"
#include "ui/widgets/layout_builder.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace PosColors;
using namespace LayoutBuilder;

constexpr QRgb kSignInError = 0xFFD0342C;
constexpr QRgb kSignInField = 0xFFFFFFFF;
constexpr QRgb kSignInMuted = 0xB32E3745;  // ink at 70 %: labels and meta lines
// The widest the form's inner column gets. In a page 700 px wide the 40 px side margins leave 620,
// of which the column takes 560 and the rest stays empty at the end.
constexpr int kSignInFormWidth = 560;
constexpr int kSignInTaglineWidth = 1056;
constexpr int kSignInOfflineTextWidth = 460;

// A filled dot (or square) in one colour.
class SignInDot : public QWidget {
public:
    // The size is fixed, so a layout can neither stretch nor squeeze the mark. The connection line
    // uses the round form, the error row the square one.
    SignInDot(const QColor& color, int size, bool round, QWidget* parent = nullptr)
        : QWidget(parent),
          color_(color),
          round_(round)
    {
        setFixedSize(size, size);
    }

protected:
    // Without a pen there is no outline, so the shape fills the widget's rectangle exactly, to its
    // edges.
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

// The remembered cashier's initial on a blue square.
class SignInInitial : public QWidget {
public:
    explicit SignInInitial(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(64, 64); }

    // The letter is painted by hand, so nothing is redrawn unless update() asks for it.
    void setInitial(const QString& initial)
    {
        initial_ = initial;
        update();
    }
    QString initial() const { return initial_; }

protected:
    // The font is looked up at each paint and not stored, so it follows whatever type applies to
    // the widget at that moment.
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
    // The text is forced to plain so that a message containing something like <b> is shown as
    // written and not read as markup. The colour goes into the label's own palette and stays there
    // when a caller later changes only the font, as PosSignInTop::setTwoColumns does. The Minimum
    // vertical policy makes the height hint a floor, so a tight layout does not cut off lines.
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

    // A layout may ask with the width of the whole cell, though the label stops at its maximum.
    // With a maximum of 460 and a cell of 700, measuring at 700 would count too few lines and clip
    // the last ones; the smaller of the two, 460, is measured instead.
    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, maximumWidth())); }

protected:
    // The constructor sets the alignment once, for the direction of that moment, so it is worked
    // out again when the direction turns. Changing the alignment does not change the direction, so
    // this does not call itself again.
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

    // The Maximum width policy keeps the widget no wider than its hint, so the area that reacts to
    // a tap ends with the label and does not run across the form.
    SignInCheck(const QString& text, QWidget* parent) : QCheckBox(text, parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    // Box, gap, text and 4 px of room: a text 100 px wide gives 20 + 10 + 100 + 4 = 134. The
    // height is at least 24, which leaves 2 px on each side of the 20 px box for the focus ring.
    // The numbers must agree with the positions used in paintEvent.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {kBox + kGap + metrics.horizontalAdvance(text()) + 4, std::max(kBox + 4, metrics.height() + 4)};
    }
    // When space is short the label may be cut, but the box and its ring keep their full 24 px.
    QSize minimumSizeHint() const override { return {kBox + 4, sizeHint().height()}; }

protected:
    // The base class takes its clickable area from the platform style, which knows nothing of the
    // box and label painted here, so the whole widget is made to count.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The box sits 2 px in from the starting edge. In a widget 134 by 24 it begins at x = 2
        // left to right, or at 134 - 20 - 2 = 112 right to left, and at y = 2 in both.
        QRectF box(rtl ? width() - kBox - 2 : 2, (height() - kBox) / 2.0, kBox, kBox);
        if (hasFocus()) {
            painter.setPen(QPen(color(kBlue), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(-2, -2, 2, 2));
        }
        painter.setPen(QPen(isChecked() ? color(kBlue) : color(kRule), 1));
        painter.setBrush(isChecked() ? color(kBlue) : color(kSignInField));
        // Moving the edges in by half a pixel keeps the 1 px outline inside the 20 px square
        // instead of straddling its border.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        if (isChecked()) {
            painter.setPen(QPen(color(kPaper), 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            // The points are measured from the box, so the tick moves with it and is not mirrored.
            // For a box at (2, 2) they are (7, 12), (10.5, 16) and (17.5, 8).
            const QPointF tick[] = {{box.left() + 5, box.center().y()},
                                    {box.left() + 8.5, box.bottom() - 6},
                                    {box.right() - 4.5, box.top() + 6}};
            painter.drawPolyline(tick, 3);
        }
        // The label starts after the 2 px inset, the box and the gap, at 32 px; right to left the
        // same 32 px are taken off the other end.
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
    // The capitals are made once, from the text passed in. A caller that replaces the text later
    // has to convert it itself, as PosSignInTop::showState does for the edition. The ink is
    // captured by value because the style function can be called after this one has returned.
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

PosButton* ghostButton(const QString& text, std::function<void()> onPressed, int height, QWidget* parent)
{
    return new PosButton(text, std::move(onPressed), PosButtonVariant::ghost, false, height, 13, std::nullopt, parent);
}

}  // namespace

PosSignInBand::PosSignInBand(const QColor& fill, int greenStrip, QWidget* parent)
    : QWidget(parent),
      fill_(fill),
      strip_(greenStrip)
{}

void PosSignInBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill stops where the strip begins: at a height of 100 with a strip of 4, it covers the
    // upper 96 px and the strip the last 4. A strip of 0 leaves the fill the whole widget.
    painter.fillRect(rect().adjusted(0, 0, 0, -strip_), fill_);
    if (strip_ > 0) painter.fillRect(QRect(0, height() - strip_, width(), strip_), color(kGreen));
}

namespace PosSignInLook {

// Colours are written as #AARRGGBB so that a translucent one keeps its alpha. In the focus rule
// the border grows by 1 px and the padding shrinks by 1 px, 1 + 10 = 2 + 9 and 1 + 12 = 2 + 11, so
// the text does not jump when a field gains or loses the keys.
QString styleSheet()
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

QPalette palette(QPalette base)
{
    // The same colours go into the three groups, so the page looks alike when its window loses
    // focus or a widget is disabled. Roles not named here keep what the base palette had.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        base.setColor(group, QPalette::Window, color(kPaper));
        base.setColor(group, QPalette::WindowText, color(kInk));
        base.setColor(group, QPalette::Base, color(kSignInField));
        base.setColor(group, QPalette::Text, color(kInk));
        base.setColor(group, QPalette::Button, color(kPaper));
        base.setColor(group, QPalette::ButtonText, color(kInk));
        base.setColor(group, QPalette::Highlight, color(kBlue));
        base.setColor(group, QPalette::HighlightedText, color(kPaper));
        base.setColor(group, QPalette::PlaceholderText, color(kSignInMuted));
    }
    return base;
}

QScrollArea* scrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the area, so paragraphs wrap again when it narrows. This
    // matters because the horizontal bar is off: whatever stuck out at the side could not be
    // scrolled to.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click beside the fields leaves the keys where they are; the area
    // still scrolls to the field that takes the focus.
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

}  // namespace PosSignInLook

// The top.

PosSignInTop::PosSignInTop(QWidget* parent) : QWidget(parent)
{
    Column{buildMasthead(), buildPoster()}.spacing(0).noMargins().attachTo(this);
}

// The texts start empty and are filled by showState. The name column and the end column share the
// free width equally, and the stretches above and below their lines keep each pair centred beside
// the mark.
QWidget* PosSignInTop::buildMasthead()
{
    auto* masthead = new QWidget;
    mark_ = new BrandMark(masthead, QString::fromLatin1(BrandMark::kPicture), QSize(58, 74));
    productName_ = signInText(
        {}, [](const PosType& t) { return t.heading(28); }, masthead);
    editionLabel_ = signInText(
        {}, [](const PosType& t) { return t.editionTag().withColor(color(kBlue)); }, masthead);
    identityLine_ = signInText(
        {}, [](const PosType& t) { return t.heading(14); }, masthead);
    buildLine_ = signInText(
        {}, [](const PosType& t) { return t.body12().withColor(color(kSignInMuted)); }, nullptr);
    // The wrapper, not the line itself, is the item in the end column. showState hides it and
    // followDirection aligns it through buildLine_->parentWidget(), so the line must remain a
    // direct child of it.
    auto* build = new PosLtr(buildLine_, masthead);
    end_ = Column{Stretch{}, Aligned{identityLine_, Qt::AlignRight}, build, Stretch{}}.spacing(4).make();
    // The build line is aligned with the page's direction (followDirection).
    Column{
        Row{Aligned{mark_, Qt::AlignVCenter},
            Stretched{Column{Stretch{}, productName_, editionLabel_, Stretch{}}.spacing(4).make(), 1},
            Stretched{end_, 1}}
            .spacing(16)
            .margins(40, 18, 40, 18),
        new PosRowRule(masthead),
    }
        .spacing(0)
        .noMargins()
        .attachTo(masthead);
    return masthead;
}

QWidget* PosSignInTop::buildPoster()
{
    auto* band = new PosSignInBand(color(kBlue), 4);
    // The paper colour is set here for good; setTwoColumns later replaces the font alone.
    tagline_ = signInParagraph({}, PosType::of(this).heading(40, color(kPaper)), band);
    tagline_->setMaximumWidth(kSignInTaglineWidth);
    // Beyond its widest, the rest of the band stays empty at the end.
    Row{Stretched{tagline_, 1}, Stretch{0}}.margins(40, 26, 40, 30).attachTo(band);
    return band;
}

void PosSignInTop::showState(const PosSignInState& state)
{
    const PosCopy& copy = PosCopy::of(this);
    const PosEdition edition = state.inputs().edition;
    productName_->setText(copy.productName);
    editionLabel_->setText(copy.editionName(edition).toUpper());
    identityLine_->setText(state.identityLine());
    const QString build = state.buildLine();
    buildLine_->setText(build);
    // Hiding the wrapper takes the whole item out of the column, so an empty build line leaves no
    // gap and the identity line is centred alone.
    buildLine_->parentWidget()->setVisible(!build.isEmpty());
    tagline_->setText(copy.tagline(edition));
}

// Changes the size between 40 and 32 without rebuilding the label, so its text and colour stay as
// they are.
void PosSignInTop::setTwoColumns(bool twoColumns)
{
    tagline_->setFont(PosType::of(this).heading(twoColumns ? 40 : 32).font);
}

// Qt mirrors an item's alignment by the item's own direction, and this one runs left to right even
// on a right-to-left page, so a plain AlignRight would leave it on the wrong side there. The side
// is therefore picked from the page's direction, and AlignAbsolute keeps Qt from turning it again.
// The identity line needs no such care.
void PosSignInTop::followDirection()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    end_->setAlignment(buildLine_->parentWidget(), Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight));
}

QString PosSignInTop::identity() const { return identityLine_->text(); }

QString PosSignInTop::build() const { return buildLine_->text(); }

QWidget* PosSignInTop::buildLineWidget() const { return buildLine_; }

// The form.

PosSignInForm::PosSignInForm(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions))
{
    // Widgets are created in the order in which they appear, and Qt's default tab order follows
    // creation: e-mail, password, Show, remember me, submit, the switch buttons, the languages.
    // Keep that order when adding a field, or set the tab order explicitly. The widgets of both
    // forms are built here and share one column; showForm picks which are seen.
    const PosCopy& copy = PosCopy::of(this);
    const PosType type = PosType::of(this);
    auto* form = new QWidget(this);
    form->setMaximumWidth(kSignInFormWidth);
    Row{Stretched{form, 1}, Stretch{0}}.margins(40, 28, 40, 28).attachTo(this);

    // An empty layout that holds the place of the connection line at the top, so that
    // showConnection can swap its content without touching the rest of the column.
    connectionHost_ = Column{}.noMargins().make();
    QWidget* title = signInCaps(copy.signInTitle, form);
    QWidget* card = buildRememberedCard(form);
    rememberedRule_ = new PosSectionRule({}, form);
    freshHeading_ = signInText(
        copy.freshFormTitle, [](const PosType& t) { return t.heading(30); }, form);
    freshHint_ = signInParagraph({}, type.body14().withColor(color(kSignInMuted)), form);
    QWidget* email = buildEmail(form);
    QWidget* password = buildPassword(form);
    remember_ = new SignInCheck(copy.rememberMe, form);
    remember_->setFont(type.body14().font);
    remember_->setChecked(true);
    // showBusyAndError replaces this handler and arrow while busy and puts them back afterwards,
    // so a change to either here has to be made there too.
    submit_ = new PosButton(
        copy.signInTitle, [this] { actions_.submit(); }, PosButtonVariant::primary, true, 56, 16,
        PosButton::Arrow{color(kPaper), 18}, form);
    QWidget* error = buildError(form);
    // The switch buttons only pass on the wish. The form changes when the caller comes back with
    // showForm and a new state.
    backToRemembered_ = ghostButton(
        copy.backToRemembered, [this] { actions_.switchTo(false); }, 36, form);
    useAnother_ = ghostButton(
        copy.useAnotherAccount, [this] { actions_.switchTo(true); }, 36, form);
    QWidget* footerRule = new PosSectionRule({}, form);
    QLayout* footer = buildFooter(form);
    Column{connectionHost_,
           Space{6},
           title,
           card,
           rememberedRule_,
           freshHeading_,
           freshHint_,
           email,
           password,
           Aligned{remember_, Qt::AlignLeft},
           Space{4},
           submit_,
           error,
           Aligned{backToRemembered_, Qt::AlignLeft},
           Aligned{useAnother_, Qt::AlignLeft},
           Space{10},
           footerRule,
           footer,
           Stretch{}}
        .spacing(14)
        .noMargins()
        .attachTo(form);

    // Enter in the e-mail field moves on to the password, since the form is not complete until
    // that is filled in.
    connect(email_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(Qt::OtherFocusReason); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { actions_.submit(); });
}

// The square stays at the top of the card while the stretches centre the name and the line below
// it. Contents come from showState, visibility from showForm.
QWidget* PosSignInForm::buildRememberedCard(QWidget* form)
{
    rememberedCard_ = new QWidget(form);
    initialSquare_ = new SignInInitial(rememberedCard_);
    rememberedName_ = signInText(
        {}, [](const PosType& t) { return t.heading(24); }, rememberedCard_);
    rememberedMeta_ = signInText(
        {}, [](const PosType& t) { return t.body13().withColor(color(kSignInMuted)); }, rememberedCard_);
    Row{Aligned{initialSquare_, Qt::AlignTop},
        Stretched{Column{Stretch{}, rememberedName_, rememberedMeta_, Stretch{}}.spacing(6).make(), 1}}
        .spacing(16)
        .noMargins()
        .attachTo(rememberedCard_);
    return rememberedCard_;
}

QWidget* PosSignInForm::buildEmail(QWidget* form)
{
    const PosCopy& copy = PosCopy::of(this);
    emailBlock_ = new QWidget(form);
    QWidget* label = signInCaps(copy.emailLabel, emailBlock_);
    // Created without a parent because it goes into the PosLtr wrapper below, which keeps the
    // address left to right on a right-to-left page. Its font is likewise chosen without regard to
    // the page, unlike the password's.
    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("signInEmail"));
    email_->setFont(PosType(false).body14().font);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    email_->setAccessibleName(copy.emailLabel);
    Column{label, new PosLtr(email_, emailBlock_)}.spacing(6).margins(0, 4, 0, 0).attachTo(emailBlock_);
    return emailBlock_;
}

// The password, with "Show" beside it.
QWidget* PosSignInForm::buildPassword(QWidget* form)
{
    const PosCopy& copy = PosCopy::of(this);
    auto* block = new QWidget(form);
    QWidget* label = signInCaps(copy.passwordLabel, block);
    password_ = new QLineEdit(block);
    password_->setObjectName(QStringLiteral("signInPassword"));
    password_->setFont(PosType::of(this).body14().font);
    password_->setEchoMode(QLineEdit::Password);
    // Its own rule, so that the bullet holds wherever the field is moved.
    password_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                   Qt::ImhNoAutoUppercase);
    password_->setAccessibleName(copy.passwordLabel);
    showPassword_ = new PosButton(
        copy.showPassword,
        [this] {
            // Only the echo mode changes; the typed text stays. The flag holds the choice until
            // the next press, as showForm and showState do not reset it.
            showingPassword_ = !showingPassword_;
            password_->setEchoMode(showingPassword_ ? QLineEdit::Normal : QLineEdit::Password);
        },
        PosButtonVariant::secondary, false, std::nullopt, 13, std::nullopt, block);
    Column{label, Row{Stretched{password_, 1}, showPassword_}.spacing(8)}.spacing(6).noMargins().attachTo(block);
    return block;
}

// The row is built with an empty message. showBusyAndError sets the text and shows or hides the
// mark and the label together, through the row.
QWidget* PosSignInForm::buildError(QWidget* form)
{
    errorRow_ = new QWidget(form);
    auto* dot = new SignInDot(color(kSignInError), 8, false, errorRow_);
    errorLabel_ = signInParagraph({}, PosType::of(this).body13().withColor(color(kSignInError)), errorRow_);
    Row{Aligned{dot, Qt::AlignTop}, Stretched{errorLabel_, 1}}.spacing(10).noMargins().attachTo(errorRow_);
    return errorRow_;
}

// The footer: the language segment.
QLayout* PosSignInForm::buildFooter(QWidget* form)
{
    const PosCopy& copy = PosCopy::of(this);
    english_ = ghostButton(
        copy.languageEnglish, [this] { actions_.language(QStringLiteral("en")); }, 34, form);
    arabic_ = ghostButton(
        copy.languageArabic, [this] { actions_.language(QStringLiteral("ar")); }, 34, form);
    // A band without a strip serves as the thin vertical line between the two languages.
    auto* divider = new PosSignInBand(color(kRule), 0, form);
    divider->setFixedSize(1, 20);
    return Row{english_, Space{4}, Aligned{divider, Qt::AlignVCenter}, Space{4}, arabic_, Stretch{}}.spacing(0).make();
}

// The password, its Show button and the submit button belong to both forms and are not touched
// here. The hint is shown only if it has text, which showState sets; both methods apply the same
// test, so either may be called first. Visibility is settled before the focus moves, so the keys
// go to a field that is already on show.
void PosSignInForm::showForm(const PosSignInState& state, bool switched)
{
    const bool fresh = state.isFresh();
    rememberedCard_->setVisible(!fresh);
    rememberedRule_->setVisible(!fresh);
    useAnother_->setVisible(!fresh);
    freshHeading_->setVisible(fresh);
    freshHint_->setVisible(fresh && !freshHint_->text().isEmpty());
    emailBlock_->setVisible(fresh);
    remember_->setVisible(fresh);
    backToRemembered_->setVisible(state.offersBackToRemembered());
    showBusyAndError(state);
    // A rebuild of the same form leaves the keys where the user has them.
    if (switched) firstField(fresh)->setFocus(Qt::OtherFocusReason);
}

// Leaves the choice of form, the busy state and the error alone; those need showForm or
// showBusyAndError. The remembered texts are set even while the fresh form hides the card, so they
// are ready when it returns.
void PosSignInForm::showState(const PosSignInState& state)
{
    const QString hint = state.freshHint(PosCopy::of(this));
    freshHint_->setText(hint);
    freshHint_->setVisible(state.isFresh() && !hint.isEmpty());
    showConnection(state);
    // The header knows this member only as a QWidget because SignInInitial is private to this
    // source file. The cast holds as long as buildRememberedCard creates it with that type.
    static_cast<SignInInitial*>(initialSquare_)->setInitial(state.rememberedInitial());
    rememberedName_->setText(state.rememberedName());
    rememberedMeta_->setText(state.rememberedMeta(PosCopy::of(this), Clock::now()));
}

// Online and offline look too different to share widgets, so the content is rebuilt on each call.
// The old content leaves the layout at once but is destroyed later, from the event loop, so a call
// still running inside it can finish.
void PosSignInForm::showConnection(const PosSignInState& state)
{
    const PosCopy& copy = PosCopy::of(this);
    if (connectionContent_) {
        connectionHost_->removeWidget(connectionContent_);
        connectionContent_->deleteLater();
    }
    const QDateTime now = Clock::now();
    auto* content = new QWidget;
    if (state.inputs().backend.online) {
        auto* dot = new SignInDot(color(kGreen), 8, true, content);
        QWidget* label = signInCaps(copy.connectionOnline, content, kInk);
        // The age may be absent, and then the line is only the dot and its label, with no empty
        // text beside them.
        const std::optional<QString> age = state.connectionAge(copy, now);
        if (age) {
            QWidget* ageText = signInText(
                *age, [](const PosType& t) { return t.body12().withColor(color(kSignInMuted)); }, content);
            Row{Aligned{dot, Qt::AlignVCenter}, label, ageText, Stretch{}}.spacing(8).noMargins().attachTo(content);
        } else {
            Row{Aligned{dot, Qt::AlignVCenter}, label, Stretch{}}.spacing(8).noMargins().attachTo(content);
        }
    } else {
        auto* band = new PosSignInBand(color(kStrip), 0, content);
        auto* dot = new SignInDot(color(kSignInError), 8, true, band);
        QWidget* title = signInText(
            copy.connectionOffline, [](const PosType& t) { return t.heading(15, color(kPaper)); }, band);
        QLabel* explanation =
            signInParagraph(copy.offlineExplanation, PosType::of(this).body12().withColor(color(kLight)), band);
        // This limit is what SignInParagraph::heightForWidth measures against, so the band is tall
        // enough for the lines as they wrap at 460 px.
        explanation->setMaximumWidth(kSignInOfflineTextWidth);
        Column{Row{Aligned{dot, Qt::AlignVCenter}, Stretched{title, 1}}.spacing(10), explanation}
            .spacing(6)
            .margins(16, 12, 16, 12)
            .attachTo(band);
        Column{band}.noMargins().attachTo(content);
    }
    // The visible line is spread over several widgets, so its wording is also kept as one string
    // for connectionText().
    connectionText_ = state.connectionText(copy, now);
    connectionContent_ = content;
    connectionHost_->addWidget(content);
}

void PosSignInForm::showBusyAndError(const PosSignInState& state)
{
    submit_->setText(state.submitLabel(PosCopy::of(this)));
    if (state.inputs().busy) {
        submit_->setTrailingArrow(std::nullopt);
        // An empty handler makes a press on the button do nothing while a sign-in is under way,
        // without giving it a disabled look. The next call with busy off restores the handler and
        // the arrow.
        submit_->setOnPressed({});
    } else {
        submit_->setTrailingArrow(PosButton::Arrow{color(kPaper), 18});
        submit_->setOnPressed([this] { actions_.submit(); });
    }
    const QString error = state.error();
    errorLabel_->setText(error);
    errorRow_->setVisible(!error.isEmpty());
}

// The highlight is read from the page's direction and not from a language code: right to left
// marks Arabic, anything else English. Until the first call neither is marked.
void PosSignInForm::followDirection()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    english_->setVariant(rtl ? PosButtonVariant::ghost : PosButtonVariant::primary);
    arabic_->setVariant(rtl ? PosButtonVariant::primary : PosButtonVariant::ghost);
}

QLineEdit* PosSignInForm::firstField(bool fresh) const { return fresh ? email_ : password_; }

// isVisibleTo asks whether the row would be seen if the form were, so the answer is right even
// before the window is on screen, when isVisible() would be false.
QString PosSignInForm::errorText() const { return errorRow_->isVisibleTo(this) ? errorLabel_->text() : QString(); }

QString PosSignInForm::rememberedInitial() const { return static_cast<SignInInitial*>(initialSquare_)->initial(); }

QString PosSignInForm::rememberedName() const { return rememberedName_->text(); }

QString PosSignInForm::rememberedMeta() const { return rememberedMeta_->text(); }

// The ledger.

PosSignInLedger::PosSignInLedger(QWidget* parent) : QWidget(parent)
{
    // This outer layout lives as long as the panel and holds just the margins and the current
    // content, so setSide keeps its effect when showState rebuilds what is inside.
    column_ = Column{}.spacing(0).margins(32, 28, 32, 28).attachTo(this);
}

void PosSignInLedger::setSide(int side) { column_->setContentsMargins(side, 28, side, 28); }

void PosSignInLedger::showState(const PosSignInState& state)
{
    const PosCopy& copy = PosCopy::of(this);
    if (content_) {
        column_->removeWidget(content_);
        content_->deleteLater();
    }
    // These pointers lead into the content that is about to be destroyed, so they are dropped now,
    // before the new rows fill them again.
    values_.clear();
    opened_ = nullptr;
    auto* content = new QWidget(this);
    auto* column = Column{}.spacing(0).noMargins().attachTo(content);
    // Adds one line and a rule per row. The label takes the spare width and the value keeps its
    // own, which puts the values at the end edge.
    const auto addRows = [&](const QList<PosSignInState::LedgerRow>& rows, qreal valueSize) {
        for (const PosSignInState::LedgerRow& row : rows) {
            QWidget* label = signInCaps(row.label, content);
            const QRgb ink = row.accent ? kBlue : kInk;
            PosText* shown = signInText(
                row.value, [valueSize, ink](const PosType& t) { return t.heading(valueSize, color(ink)); }, nullptr);
            auto* value = new PosLtr(shown, content);
            value->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 10, 0, 10);
            line->setSpacing(12);
            line->addWidget(label, 1, Qt::AlignVCenter);
            line->addWidget(value, 0, Qt::AlignVCenter);
            column->addLayout(line);
            column->addWidget(new PosRowRule(content));
            // The key is the label in the page's language, not the capitals on screen. Should two
            // rows share a label, the later one replaces the earlier in the lookup, though both
            // are drawn; backend rows are added last.
            values_.insert(row.label, shown);
        }
    };

    // Without an open shift the whole section is left out, rule and spacing included, and opened_
    // stays null, which openedLine() turns into an empty string.
    if (state.inputs().openShift) {
        column->addWidget(signInCaps(copy.openShiftHeading, content, kInk));
        column->addSpacing(6);
        opened_ = signInText(
            state.openedLine(copy), [](const PosType& t) { return t.body13().withColor(color(kSignInMuted)); },
            content);
        column->addWidget(opened_);
        column->addSpacing(8);
        addRows(state.shiftRows(copy), 30);
        column->addSpacing(20);
        column->addWidget(new PosSectionRule({}, content));
        column->addSpacing(20);
    }
    column->addWidget(signInCaps(copy.ledgerBackend, content, kInk));
    column->addSpacing(6);
    addRows(state.backendRows(copy), 16);
    column->addSpacing(20);
    column->addWidget(
        signInParagraph(copy.ledgerPromise, PosType::of(this).body13().withColor(color(kSignInMuted)), content));
    // Takes the spare height at the bottom, so the rows stay together at the top of a tall panel.
    column->addStretch(1);

    content_ = content;
    column_->addWidget(content);
}

// An absent row gives nullopt, which keeps it apart from a row whose value is an empty text.
std::optional<QString> PosSignInLedger::value(const QString& label) const
{
    const auto found = values_.constFind(label);
    if (found == values_.cend()) return std::nullopt;
    return (*found)->text();
}

// The pointer is good only until the next showState, which replaces the rows; look it up again
// after that and do not store it.
QWidget* PosSignInLedger::valueWidget(const QString& label) const
{
    const auto found = values_.constFind(label);
    return found == values_.cend() ? nullptr : *found;
}

QString PosSignInLedger::openedLine() const { return opened_ ? opened_->text() : QString(); }
