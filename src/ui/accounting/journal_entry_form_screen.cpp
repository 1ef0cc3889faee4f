#include "ui/accounting/journal_entry_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/customer_search.h"
#include "core/settings/currency_format.h"
#include "core/users/access_rights.h"
#include "core/users/user_service.h"
#include "ui/accounting/journal_entry_line_row.h"
#include "ui/accounting/journal_partner_model.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

QString entryTotalText(double amount) { return CurrencyFormat::amountText(amount); }

QLabel* entryHead(QWidget* parent, const QString& text, Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("secondary"));
    label->setAlignment(alignment);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(40);
    return label;
}

}  // namespace

struct JournalEntryFormScreen::Loaded {
    std::vector<AccountJournal> journals;
    std::shared_ptr<const std::vector<Account>> accounts;
    std::shared_ptr<CustomerSearch> partners;
};

JournalEntryFormScreen::JournalEntryFormScreen(LedgerScreenServices services, std::optional<JournalEntry> entry,
                                               QWidget* parent)
    : QWidget(parent),
      services_(services),
      state_(std::move(entry)),
      accounts_(std::make_shared<const std::vector<Account>>()),
      partners_(new JournalPartnerModel(this))
{
    LedgerLook::followTheme(this, QStringLiteral("journalEntryFormScreen"));
    build();
    retranslate();
    LeadingAlignment::apply(this);
    loadData();
}

JournalEntryFormScreen::~JournalEntryFormScreen() = default;

void JournalEntryFormScreen::build()
{
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(LedgerLook::kBlue, pages_));
    pages_->addWidget(buildForm());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);
}

QWidget* JournalEntryFormScreen::buildForm()
{
    auto* form = new QWidget(pages_);
    const LedgerLook::FormBar bar = LedgerLook::formBar(form, true);
    save_ = bar.save;
    // A posted entry is shown, never saved again.
    save_->setVisible(!state_.isPosted());
    discard_ = bar.outlined;
    discard_->setObjectName(QStringLiteral("discardButton"));
    refresh_ = bar.refresh;
    connect(save_, &QPushButton::clicked, this, &JournalEntryFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, [this] { LedgerLook::closePage(this); });
    connect(refresh_, &QToolButton::clicked, this, &JournalEntryFormScreen::loadData);

    auto* content = new QWidget;
    QLayout* header = buildHeader(content);
    addLine_ = new QPushButton(L::in(this).recipeAddLineButton(), content);
    addLine_->setObjectName(QStringLiteral("addLineButton"));
    addLine_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, LedgerLook::kBlue));
    addLine_->setProperty("outlined", true);
    connect(addLine_, &QPushButton::clicked, this, &JournalEntryFormScreen::addLine);
    auto* headRule = new QFrame(content);
    headRule->setProperty("surface", QStringLiteral("divider"));
    lines_ = new QVBoxLayout;
    lines_->setSpacing(0);
    Column{
        header,
        Space{12},
        columnHeads(content),
        headRule,
        lines_,
        Row{addLine_, Stretch{}},
        Space{8},
        totalsRow(content),
        Stretch{},
    }
        .spacing(8)
        .margins(24, 16, 24, 24)
        .attachTo(content);

    auto* scroll = new QScrollArea(form);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    Column{bar.bar, Stretched{scroll, 1}}.spacing(0).noMargins().attachTo(form);
    updateTotals();
    return form;
}

QLayout* JournalEntryFormScreen::buildHeader(QWidget* content)
{
    // The header: journal and date, then reference and memo.
    QLabel* journalCaption = LedgerLook::caption(content, QStringLiteral("journalCaption"));
    journal_ = new QComboBox(content);
    journal_->setObjectName(QStringLiteral("journalBox"));
    journal_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    journalError_ = LedgerLook::errorLine(content, QStringLiteral("journalError"));
    connect(journal_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) LedgerLook::setError(journalError_, QString());
    });
    QLabel* dateCaption = LedgerLook::caption(content, QStringLiteral("dateCaption"));
    date_ = new QPushButton(content);
    date_->setObjectName(QStringLiteral("entryDateButton"));
    date_->setProperty("picker", true);
    date_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 18, LedgerLook::kGrey));
    date_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(date_, &QPushButton::clicked, this, &JournalEntryFormScreen::pickDate);
    QLabel* referenceCaption = LedgerLook::caption(content, QStringLiteral("referenceCaption"));
    reference_ = new QLineEdit(content);
    reference_->setObjectName(QStringLiteral("referenceField"));
    QLabel* memoCaption = LedgerLook::caption(content, QStringLiteral("memoCaption"));
    memo_ = new QLineEdit(content);
    memo_->setObjectName(QStringLiteral("memoField"));
    QGridLayout* header =
        Grid{
            {journalCaption, dateCaption},   {journal_, date_},   {journalError_, nullptr},
            {referenceCaption, memoCaption}, {reference_, memo_},
        }
            .columnStretch(0, 1)
            .columnStretch(1, 1)
            .make();
    header->setHorizontalSpacing(24);
    header->setVerticalSpacing(4);
    return header;
}

QLayout* JournalEntryFormScreen::columnHeads(QWidget* content)
{
    // The column heads, weighted as the rows' cells.
    const Qt::Alignment trailing = Qt::AlignTrailing | Qt::AlignVCenter;
    return Row{
        Stretched{entryHead(content, L::in(this).entryAccount()), 3},
        Stretched{entryHead(content, L::in(this).partner()), 2},
        Stretched{entryHead(content, L::in(this).entryLabel()), 2},
        Stretched{entryHead(content, L::in(this).debit(), trailing), 1},
        Stretched{entryHead(content, L::in(this).credit(), trailing), 1},
        Space{32},
    }
        .spacing(8)
        .make();
}

QLayout* JournalEntryFormScreen::totalsRow(QWidget* content)
{
    // The totals, at the end of the row.
    auto* totalCaption = new QLabel(L::in(this).posOrdersTotalLabel(), content);
    QFont bold = totalCaption->font();
    bold.setBold(true);
    totalCaption->setFont(bold);
    debitTotal_ = new QLabel(content);
    debitTotal_->setObjectName(QStringLiteral("debitTotal"));
    debitTotal_->setTextFormat(Qt::PlainText);
    creditTotal_ = new QLabel(content);
    creditTotal_->setObjectName(QStringLiteral("creditTotal"));
    creditTotal_->setTextFormat(Qt::PlainText);
    balance_ = new QLabel(content);
    balance_->setObjectName(QStringLiteral("balanceIndicator"));
    balance_->setTextFormat(Qt::PlainText);
    balance_->setFont(bold);
    // "Debit: 10.00" reads left to right in both languages.
    for (QLabel* label : {totalCaption, debitTotal_, creditTotal_, balance_})
        label->setLayoutDirection(Qt::LeftToRight);
    return Row{Stretch{}, totalCaption, debitTotal_, creditTotal_, balance_}.spacing(16).make();
}

void JournalEntryFormScreen::retranslate()
{
    save_->setText(L::in(this).paymentMethodFormSave().toUpper());
    discard_->setText(L::in(this).discard().toUpper());
    refresh_->setToolTip(L::in(this).refresh());
    // The form's own words read the same in both languages.
    findChild<QLabel*>(QStringLiteral("journalCaption"))->setText(L::in(this).entryJournal());
    findChild<QLabel*>(QStringLiteral("dateCaption"))->setText(L::in(this).date());
    findChild<QLabel*>(QStringLiteral("referenceCaption"))->setText(L::in(this).entryReference());
    findChild<QLabel*>(QStringLiteral("memoCaption"))->setText(L::in(this).entryMemo());
}

void JournalEntryFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && save_) retranslate();
    QWidget::changeEvent(event);
}

// Loading.

void JournalEntryFormScreen::loadData()
{
    state_.setLoading(true);
    pages_->setCurrentIndex(0);
    const int run = ++loadRun_;
    AsyncRun::run(
        this,
        [&accounting = services_.accounting] {
            accounting.initDefaultData();
            Loaded data;
            data.journals = accounting.getJournals();
            data.accounts = std::make_shared<const std::vector<Account>>(
                JournalEntryFormState::offeredAccounts(accounting.getAccounts()));
            // The search's lower-case keys are made here, once per load.
            data.partners =
                std::make_shared<CustomerSearch>(JournalEntryFormState::offeredPartners(accounting.getPartners()));
            return data;
        },
        [this, run](const Loaded& data) {
            if (run != loadRun_) return;
            apply(data);
            state_.setLoading(false);
            setReadOnly(!mayChange());
            pages_->setCurrentIndex(1);
            Q_EMIT loaded();
        },
        [this, run](const QString& message) {
            if (run != loadRun_) return;
            // The form stays as it was, and editable.
            state_.setLoading(false);
            setReadOnly(!mayChange());
            pages_->setCurrentIndex(1);
            SnackBar::showColored(this, L::in(this).errorLoadingData(message), LedgerLook::kRed);
            Q_EMIT loaded();
        });
}

void JournalEntryFormScreen::apply(const Loaded& data)
{
    state_.setJournals(data.journals);
    accounts_ = data.accounts;
    partners_->setSearch(data.partners);
    const QSignalBlocker quiet(journal_);
    journal_->clear();
    for (const AccountJournal& journal : state_.journals())
        journal_->addItem(LedgerLook::codeAndName(journal.code, journal.name));
    LedgerLook::setError(journalError_, QString());
    if (const std::optional<JournalEntry>& entry = state_.entry()) {
        reference_->setText(entry->referenceName.value_or(QString()));
        memo_->setText(entry->memo.value_or(QString()));
    }
    const std::vector<JournalLineItem> lines = state_.openingLines(
        *accounts_,
        [this](std::optional<long long> id, const std::optional<QString>& name) { return partners_->find(id, name); });
    journal_->setCurrentIndex(state_.shownJournal());
    showDate();
    setLines(lines);
}

void JournalEntryFormScreen::showDate()
{
    // The date reads left to right in both languages.
    date_->setText(BidiText::leftToRight(Time::localDay(state_.entryDate().date())));
}

void JournalEntryFormScreen::pickDate()
{
    if (state_.isReadOnly() || datePicker_) return;
    auto* picker = DatePickDialog::pick(this, QStringLiteral("entryDatePicker"),
                                        {.selected = state_.entryDate().date(),
                                         .first = QDate(2000, 1, 1),
                                         .last = QDate(2100, 1, 1),
                                         .confirm = DatePickDialog::Confirm::byClick});
    picker->calendar()->setObjectName(QStringLiteral("entryCalendar"));
    // A picked day becomes the entry's date, without a time of day;
    // closing the picker otherwise changes nothing.
    connect(picker, &DatePickDialog::picked, this, [this](const QDate& day) {
        state_.setEntryDay(day);
        showDate();
    });
    datePicker_ = picker;
}

// Lines.

void JournalEntryFormScreen::setLines(const std::vector<JournalLineItem>& lines)
{
    for (JournalEntryLineRow* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const JournalLineItem& line : lines) appendRow(line);
    layOutRows();
    updateTotals();
}

void JournalEntryFormScreen::appendRow(const JournalLineItem& line)
{
    auto* row = new JournalEntryLineRow(line, accounts_, *partners_, lines_->parentWidget());
    row->setReadOnly(state_.isReadOnly());
    connect(row, &JournalEntryLineRow::amountsChanged, this, &JournalEntryFormScreen::updateTotals);
    connect(row, &JournalEntryLineRow::removeClicked, this, &JournalEntryFormScreen::removeLine);
    rows_.push_back(row);
}

void JournalEntryFormScreen::addLine()
{
    if (state_.isReadOnly() || state_.isLoading()) return;
    appendRow(JournalLineItem{});
    layOutRows();
    updateTotals();
}

void JournalEntryFormScreen::removeLine(const QString& lineId)
{
    if (state_.isReadOnly()) return;
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](JournalEntryLineRow* row) { return row->line().id == lineId; });
    if (found == rows_.end()) return;
    JournalEntryLineRow* row = *found;
    rows_.erase(found);
    row->hide();
    row->deleteLater();
    layOutRows();
    updateTotals();
}

void JournalEntryFormScreen::layOutRows()
{
    // The rows in their order, a thin rule under each.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        if (QWidget* widget = item->widget();
            widget && widget->property("surface").toString() == QLatin1String("divider"))
            widget->deleteLater();
        delete item;
    }
    for (JournalEntryLineRow* row : rows_) {
        lines_->addWidget(row);
        auto* rule = new QFrame(lines_->parentWidget());
        rule->setProperty("surface", QStringLiteral("divider"));
        lines_->addWidget(rule);
        row->show();
    }
    // The column heads and the rows' texts start at the leading edge in either language.
    LeadingAlignment::apply(this);
}

std::vector<JournalLineItem> JournalEntryFormScreen::lines() const
{
    std::vector<JournalLineItem> lines;
    for (const JournalEntryLineRow* row : rows_) lines.push_back(row->line());
    return lines;
}

void JournalEntryFormScreen::updateTotals()
{
    const JournalEntryFormState::Totals totals = JournalEntryFormState::totals(lines());
    debitTotal_->setText(L::in(this).entryDebitPrefix() + entryTotalText(totals.debit));
    creditTotal_->setText(L::in(this).entryCreditPrefix() + entryTotalText(totals.credit));
    const double difference = std::abs(totals.debit - totals.credit);
    const bool balanced = totals.balanced;
    balance_->setText(balanced ? L::in(this).entryBalanced()
                               : L::in(this).entryUnbalancedPrefix() + entryTotalText(difference));
    balance_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg((balanced ? LedgerLook::kGreen : LedgerLook::kRed).name()));
}

// The right.

bool JournalEntryFormScreen::mayChange() const
{
    if (state_.isPosted()) return false;
    const std::optional<User> user = services_.frame.users.currentUser();
    return AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kRight));
}

void JournalEntryFormScreen::setReadOnly(bool readOnly)
{
    state_.setReadOnly(readOnly);
    save_->setEnabled(state_.canSave());
    journal_->setEnabled(!readOnly);
    date_->setEnabled(!readOnly);
    reference_->setReadOnly(readOnly);
    memo_->setReadOnly(readOnly);
    addLine_->setEnabled(!readOnly);
    for (JournalEntryLineRow* row : rows_) row->setReadOnly(readOnly);
}

// Saving.

void JournalEntryFormScreen::save()
{
    if (state_.isSaving() || state_.isLoading()) return;
    if (!mayChange()) {
        setReadOnly(true);
        fail(state_.isPosted() ? QString::fromLatin1(JournalEntryService::kPostedNotChanged)
                               : L::in(this).noPermissionChangeJournalEntries());
        return;
    }
    bool valid = journal_->currentIndex() >= 0;
    LedgerLook::setError(journalError_, valid ? QString() : L::in(this).required());
    for (JournalEntryLineRow* row : rows_) valid = row->validate() && valid;
    if (!valid) return;
    const JournalEntryFormState::Save built =
        state_.save(lines(), journal_->currentIndex(), reference_->text(), memo_->text());
    switch (built.stop) {
        case JournalEntryFormState::Stop::none:
            break;
        case JournalEntryFormState::Stop::noJournal:
            SnackBar::showColored(this, L::in(this).pleaseSelectJournal(), LedgerLook::kRed, 4000);
            return;
        case JournalEntryFormState::Stop::unbalanced:
            // Signed: debit less credit.
            SnackBar::showColored(this, L::in(this).entryNotBalancedDifference(entryTotalText(built.difference)),
                                  LedgerLook::kRed);
            return;
        case JournalEntryFormState::Stop::noAccount:
            fail(L::in(this).accountRequiredForAllLines());
            return;
    }
    store(built.entry);
}

void JournalEntryFormScreen::store(const JournalEntry& entry)
{
    const std::optional<long long> id = state_.entry() ? state_.entry()->id : std::nullopt;
    const bool existing = state_.entry().has_value();
    state_.setSaving(true);
    save_->setEnabled(false);
    AsyncRun::run(
        this,
        [&entries = services_.journalEntries, entry, id, existing] {
            if (!existing) {
                // Without a name the store gives the entry the next number
                // under its write lock, so that two entries never share one.
                (void)entries.createEntry(entry);
                return true;
            }
            return id && entries.updateEntry(*id, entry);
        },
        [this](bool stored) {
            if (!stored) {
                fail(L::in(this).journalEntryNoLongerExists());
                return;
            }
            Q_EMIT saved();
            LedgerLook::closePage(this);
        },
        [this](const QString& message) { fail(message); });
}

void JournalEntryFormScreen::fail(const QString& message)
{
    state_.setSaving(false);
    save_->setEnabled(state_.canSave());
    SnackBar::showColored(this, L::in(this).errorSavingEntry(message), LedgerLook::kRed);
    Q_EMIT saveFailed(message);
}
