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

// The unstored partner offered when there are none: never given an id, so
// that no line names a partner the table will give that id later.
Partner walkInPartner()
{
    Partner walkIn(std::nullopt, QStringLiteral("Walk-in Customer"));
    walkIn.reportLanguage = QStringLiteral("en");
    walkIn.isActive = true;
    walkIn.isCustomer = true;
    walkIn.isSupplier = false;
    walkIn.isContractor = false;
    return walkIn;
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
      entry_(std::move(entry)),
      entryDate_(Clock::now()),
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
    save_->setVisible(!entry_ || entry_->state != QLatin1String(JournalEntry::kPosted));
    discard_ = bar.outlined;
    discard_->setObjectName(QStringLiteral("discardButton"));
    refresh_ = bar.refresh;
    connect(save_, &QPushButton::clicked, this, &JournalEntryFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, [this] { LedgerLook::closePage(this); });
    connect(refresh_, &QToolButton::clicked, this, &JournalEntryFormScreen::loadData);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(8);

    // The header: journal and date, then reference and memo.
    auto* header = new QGridLayout;
    header->setHorizontalSpacing(24);
    header->setVerticalSpacing(4);
    header->addWidget(LedgerLook::caption(content, QStringLiteral("journalCaption")), 0, 0);
    journal_ = new QComboBox(content);
    journal_->setObjectName(QStringLiteral("journalBox"));
    journal_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    journalError_ = LedgerLook::errorLine(content, QStringLiteral("journalError"));
    connect(journal_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) LedgerLook::setError(journalError_, QString());
    });
    header->addWidget(journal_, 1, 0);
    header->addWidget(journalError_, 2, 0);
    header->addWidget(LedgerLook::caption(content, QStringLiteral("dateCaption")), 0, 1);
    date_ = new QPushButton(content);
    date_->setObjectName(QStringLiteral("entryDateButton"));
    date_->setProperty("picker", true);
    date_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 18, LedgerLook::kGrey));
    date_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(date_, &QPushButton::clicked, this, &JournalEntryFormScreen::pickDate);
    header->addWidget(date_, 1, 1);
    header->addWidget(LedgerLook::caption(content, QStringLiteral("referenceCaption")), 3, 0);
    reference_ = new QLineEdit(content);
    reference_->setObjectName(QStringLiteral("referenceField"));
    header->addWidget(reference_, 4, 0);
    header->addWidget(LedgerLook::caption(content, QStringLiteral("memoCaption")), 3, 1);
    memo_ = new QLineEdit(content);
    memo_->setObjectName(QStringLiteral("memoField"));
    header->addWidget(memo_, 4, 1);
    header->setColumnStretch(0, 1);
    header->setColumnStretch(1, 1);
    column->addLayout(header);
    column->addSpacing(12);

    // The column heads, weighted as the rows' cells.
    auto* heads = new QHBoxLayout;
    heads->setSpacing(8);
    heads->addWidget(entryHead(content, L::in(this).entryAccount()), 3);
    heads->addWidget(entryHead(content, L::in(this).partner()), 2);
    heads->addWidget(entryHead(content, L::in(this).entryLabel()), 2);
    heads->addWidget(entryHead(content, L::in(this).debit(), Qt::AlignTrailing | Qt::AlignVCenter), 1);
    heads->addWidget(entryHead(content, L::in(this).credit(), Qt::AlignTrailing | Qt::AlignVCenter), 1);
    heads->addSpacing(32);
    column->addLayout(heads);
    auto* headRule = new QFrame(content);
    headRule->setProperty("surface", QStringLiteral("divider"));
    column->addWidget(headRule);

    lines_ = new QVBoxLayout;
    lines_->setSpacing(0);
    column->addLayout(lines_);

    addLine_ = new QPushButton(L::in(this).recipeAddLineButton(), content);
    addLine_->setObjectName(QStringLiteral("addLineButton"));
    addLine_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, LedgerLook::kBlue));
    addLine_->setProperty("outlined", true);
    connect(addLine_, &QPushButton::clicked, this, &JournalEntryFormScreen::addLine);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(addLine_);
    addRow->addStretch(1);
    column->addLayout(addRow);
    column->addSpacing(8);

    // The totals, at the end of the row.
    auto* totals = new QHBoxLayout;
    totals->setSpacing(16);
    totals->addStretch(1);
    auto* totalCaption = new QLabel(L::in(this).posOrdersTotalLabel(), content);
    QFont bold = totalCaption->font();
    bold.setBold(true);
    totalCaption->setFont(bold);
    totals->addWidget(totalCaption);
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
    for (QLabel* label : {totalCaption, debitTotal_, creditTotal_, balance_}) {
        // "Debit: 10.00" reads left to right in both languages.
        label->setLayoutDirection(Qt::LeftToRight);
        totals->addWidget(label);
    }
    column->addLayout(totals);
    column->addStretch(1);

    auto* scroll = new QScrollArea(form);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    formColumn->addWidget(bar.bar);
    formColumn->addWidget(scroll, 1);
    updateTotals();
    return form;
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
    loading_ = true;
    pages_->setCurrentIndex(0);
    const int run = ++loadRun_;
    AsyncRun::run(
        this,
        [&accounting = services_.accounting] {
            accounting.initDefaultData();
            Loaded data;
            data.journals = accounting.getJournals();
            // Each code once: the first account of a code in stored order,
            // then sorted by code as text.
            std::vector<Account> offered;
            std::set<QString> codes;
            for (Account& account : accounting.getAccounts()) {
                if (codes.insert(account.code).second) offered.push_back(std::move(account));
            }
            std::stable_sort(offered.begin(), offered.end(),
                             [](const Account& a, const Account& b) { return a.code < b.code; });
            data.accounts = std::make_shared<const std::vector<Account>>(std::move(offered));
            std::vector<Partner> partners = accounting.getPartners();
            if (partners.empty()) partners.push_back(walkInPartner());
            std::stable_sort(partners.begin(), partners.end(),
                             [](const Partner& a, const Partner& b) { return a.name < b.name; });
            // The search's lower-case keys are made here, once per load.
            data.partners = std::make_shared<CustomerSearch>(std::move(partners));
            return data;
        },
        [this, run](const Loaded& data) {
            if (run != loadRun_) return;
            apply(data);
            loading_ = false;
            setReadOnly(!mayChange());
            pages_->setCurrentIndex(1);
            Q_EMIT loaded();
        },
        [this, run](const QString& message) {
            if (run != loadRun_) return;
            // The form stays as it was, and editable.
            loading_ = false;
            setReadOnly(!mayChange());
            pages_->setCurrentIndex(1);
            SnackBar::showColored(this, L::in(this).errorLoadingData(message), LedgerLook::kRed);
            Q_EMIT loaded();
        });
}

void JournalEntryFormScreen::apply(const Loaded& data)
{
    journals_ = data.journals;
    accounts_ = data.accounts;
    partners_->setSearch(data.partners);
    {
        const QSignalBlocker quiet(journal_);
        journal_->clear();
        for (const AccountJournal& journal : journals_)
            journal_->addItem(LedgerLook::codeAndName(journal.code, journal.name));
    }
    LedgerLook::setError(journalError_, QString());
    int chosenJournal = journals_.empty() ? -1 : 0;
    std::vector<JournalLineItem> lines;
    if (!entry_) {
        for (std::size_t i = 0; i < journals_.size(); ++i) {
            if (journals_[i].code == QLatin1String("MISC")) {
                chosenJournal = int(i);
                break;
            }
        }
        lines.resize(2);
    } else {
        entryDate_ = entry_->date;
        reference_->setText(entry_->referenceName.value_or(QString()));
        memo_->setText(entry_->memo.value_or(QString()));
        for (std::size_t i = 0; i < journals_.size(); ++i) {
            if (journals_[i].id == entry_->journalId) {
                chosenJournal = int(i);
                break;
            }
        }
        for (const JournalLine& stored : entry_->lines) {
            JournalLineItem line;
            // The offered accounts hold the first of each code.
            const auto found = std::find_if(accounts_->begin(), accounts_->end(),
                                            [&](const Account& a) { return a.code == stored.accountCode; });
            if (found != accounts_->end()) {
                line.account = *found;
            } else {
                Account gone;
                gone.code = stored.accountCode;
                gone.name = stored.accountName;
                gone.type = QStringLiteral("other");
                line.account = gone;
            }
            line.label = stored.label.value_or(QString());
            line.debit = stored.debit;
            line.credit = stored.credit;
            if (stored.partnerId || stored.partnerName)
                line.partner = partners_->find(stored.partnerId, stored.partnerName);
            lines.push_back(std::move(line));
        }
    }
    {
        const QSignalBlocker quiet(journal_);
        journal_->setCurrentIndex(chosenJournal);
    }
    showDate();
    setLines(lines);
}

void JournalEntryFormScreen::showDate()
{
    // The date reads left to right in both languages.
    date_->setText(BidiText::leftToRight(Time::localDay(entryDate_.date())));
}

void JournalEntryFormScreen::pickDate()
{
    if (readOnly_ || datePicker_) return;
    auto* picker = DatePickDialog::pick(this, QStringLiteral("entryDatePicker"),
                                        {.selected = entryDate_.date(),
                                         .first = QDate(2000, 1, 1),
                                         .last = QDate(2100, 1, 1),
                                         .confirm = DatePickDialog::Confirm::byClick});
    picker->calendar()->setObjectName(QStringLiteral("entryCalendar"));
    // A picked day becomes the entry's date, without a time of day;
    // closing the picker otherwise changes nothing.
    connect(picker, &DatePickDialog::picked, this, [this](const QDate& day) {
        entryDate_ = QDateTime(day, QTime(0, 0));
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
    row->setReadOnly(readOnly_);
    connect(row, &JournalEntryLineRow::amountsChanged, this, &JournalEntryFormScreen::updateTotals);
    connect(row, &JournalEntryLineRow::removeClicked, this, &JournalEntryFormScreen::removeLine);
    rows_.push_back(row);
}

void JournalEntryFormScreen::addLine()
{
    if (readOnly_ || loading_) return;
    appendRow(JournalLineItem{});
    layOutRows();
    updateTotals();
}

void JournalEntryFormScreen::removeLine(const QString& lineId)
{
    if (readOnly_) return;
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

void JournalEntryFormScreen::updateTotals()
{
    double debit = 0;
    double credit = 0;
    for (const JournalEntryLineRow* row : rows_) {
        debit += row->line().debit;
        credit += row->line().credit;
    }
    debitTotal_->setText(L::in(this).entryDebitPrefix() + entryTotalText(debit));
    creditTotal_->setText(L::in(this).entryCreditPrefix() + entryTotalText(credit));
    const double difference = std::abs(debit - credit);
    const bool balanced = JournalEntry::balances(debit, credit);
    balance_->setText(balanced ? L::in(this).entryBalanced()
                               : L::in(this).entryUnbalancedPrefix() + entryTotalText(difference));
    balance_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg((balanced ? LedgerLook::kGreen : LedgerLook::kRed).name()));
}

// The right.

bool JournalEntryFormScreen::mayChange() const
{
    if (entry_ && entry_->state == QLatin1String(JournalEntry::kPosted)) return false;
    const std::optional<User> user = services_.frame.users.currentUser();
    return AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kRight));
}

void JournalEntryFormScreen::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    save_->setEnabled(!readOnly && !saving_);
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
    if (saving_ || loading_) return;
    if (!mayChange()) {
        setReadOnly(true);
        fail(entry_ && entry_->state == QLatin1String(JournalEntry::kPosted)
                 ? QString::fromLatin1(JournalEntryService::kPostedNotChanged)
                 : L::in(this).noPermissionChangeJournalEntries());
        return;
    }
    bool valid = journal_->currentIndex() >= 0;
    LedgerLook::setError(journalError_, valid ? QString() : L::in(this).required());
    for (JournalEntryLineRow* row : rows_) valid = row->validate() && valid;
    if (!valid) return;
    const int journalIndex = journal_->currentIndex();
    if (journalIndex < 0 || journalIndex >= int(journals_.size())) {
        SnackBar::showColored(this, L::in(this).pleaseSelectJournal(), LedgerLook::kRed, 4000);
        return;
    }
    double debit = 0;
    double credit = 0;
    for (const JournalEntryLineRow* row : rows_) {
        debit += row->line().debit;
        credit += row->line().credit;
    }
    if (!JournalEntry::balances(debit, credit)) {
        // Signed: debit less credit.
        SnackBar::showColored(this, L::in(this).entryNotBalancedDifference(entryTotalText(debit - credit)),
                              LedgerLook::kRed);
        return;
    }

    std::vector<JournalLine> lines;
    for (const JournalEntryLineRow* row : rows_) {
        const JournalLineItem& item = row->line();
        if (!item.account) {
            fail(L::in(this).accountRequiredForAllLines());
            return;
        }
        JournalLine line;
        line.accountId = item.account->id;
        line.accountCode = item.account->code;
        line.accountName = item.account->name;
        line.debit = item.debit;
        line.credit = item.credit;
        line.label = item.label;
        if (item.partner) {
            // The unstored walk-in partner has no id and gives none.
            line.partnerId = item.partner->id;
            line.partnerName = item.partner->name;
        }
        lines.push_back(std::move(line));
    }
    const AccountJournal& journal = journals_[std::size_t(journalIndex)];
    JournalEntry entry;
    if (entry_) {
        // Only what the form shows changes; number, state and the rest stay.
        entry = *entry_;
    } else {
        entry.state = QString::fromLatin1(JournalEntry::kDraft);
        entry.referenceType = QString::fromLatin1(JournalEntry::kManual);
    }
    entry.date = entryDate_;
    entry.journalId = journal.id.value_or(0);
    entry.journalName = journal.name;
    entry.referenceName = reference_->text();
    entry.memo = memo_->text();
    entry.lines = std::move(lines);
    const std::optional<long long> id = entry_ ? entry_->id : std::nullopt;
    const bool existing = entry_.has_value();

    saving_ = true;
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
    saving_ = false;
    save_->setEnabled(!readOnly_);
    SnackBar::showColored(this, L::in(this).errorSavingEntry(message), LedgerLook::kRed);
    Q_EMIT saveFailed(message);
}
