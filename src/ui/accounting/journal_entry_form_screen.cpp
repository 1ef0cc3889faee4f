/*
 * Runs the form for one journal entry, from loading its choices to storing it. A load fetches
 * journals, accounts and partners, and apply puts them and the entry's lines into the widgets;
 * until it ends, the loading page covers the form. Line edits live in the row widgets, and linesOf
 * collects them for the totals and for save. Saving passes from save, which checks the right and
 * the input and has state_ build the entry, to store, which writes it and then closes the page or
 * calls fail. loadRun_ keeps an overtaken load from touching the form.
 */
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
#include "ui/accounting/journal_entry_parts.h"
#include "ui/accounting/journal_partner_model.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/tab_walk.h"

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

// The lines as the rows hold them.
std::vector<JournalLineItem> linesOf(const std::vector<JournalEntryLineRow*>& rows)
{
    std::vector<JournalLineItem> lines;
    for (const JournalEntryLineRow* row : rows) lines.push_back(row->line());
    return lines;
}

QLabel* entryHead(QWidget* parent, const QString& text, Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("secondary"));
    label->setAlignment(alignment);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // With the width ignored, a long translated head cannot widen its column; the weights in
    // entryColumnHeads decide, down to the minimum of 40.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(40);
    return label;
}

// The column heads, weighted as the rows' cells.
QLayout* entryColumnHeads(QWidget* content, const AppLocalizations& t)
{
    const Qt::Alignment trailing = Qt::AlignTrailing | Qt::AlignVCenter;
    // The weights add up to 9: with 900 pixels to share, the account gets about 300, partner and
    // label 200 each, debit and credit 100 each. A change here needs the same change in the line
    // row, or heads and cells drift apart.
    return Row{
        Stretched{entryHead(content, t.entryAccount()), 3},     Stretched{entryHead(content, t.partner()), 2},
        Stretched{entryHead(content, t.entryLabel()), 2},       Stretched{entryHead(content, t.debit(), trailing), 1},
        Stretched{entryHead(content, t.credit(), trailing), 1}, Space{32},
    }
        .spacing(8)
        .make();
}

}  // namespace

// What one load brings back to the form. The accounts and the partner search sit behind shared
// pointers, so they are handed on without copying the lists.
struct JournalEntryFormScreen::Loaded {
    std::vector<AccountJournal> journals;
    std::shared_ptr<const std::vector<Account>> accounts;
    std::shared_ptr<CustomerSearch> partners;
};

// The accounts start as an empty list rather than a null pointer, so the list can be read even
// when no load has succeeded. The order of the calls counts: retranslate writes to widgets that
// build makes, and loadData switches pages that must exist by then.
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

QComboBox* JournalEntryFormScreen::journalBox() const { return header_->journal(); }
QLabel* JournalEntryFormScreen::journalError() const { return header_->journalError(); }
QPushButton* JournalEntryFormScreen::dateButton() const { return header_->date(); }
QLineEdit* JournalEntryFormScreen::referenceField() const { return header_->reference(); }
QLineEdit* JournalEntryFormScreen::memoField() const { return header_->memo(); }
QLabel* JournalEntryFormScreen::debitTotal() const { return totals_->debit(); }
QLabel* JournalEntryFormScreen::creditTotal() const { return totals_->credit(); }
QLabel* JournalEntryFormScreen::balanceLabel() const { return totals_->balance(); }

void JournalEntryFormScreen::build()
{
    pages_ = new QStackedWidget(this);
    // The loading page is index 0 and the form index 1; loadData switches between them by these
    // numbers.
    pages_->addWidget(ListPages::loading(LedgerLook::kBlue, pages_));
    pages_->addWidget(buildForm());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);
}

QWidget* JournalEntryFormScreen::buildForm()
{
    auto* form = new QWidget(pages_);
    bar_ = LedgerLook::formBar(form, true);
    // A posted entry is shown, never saved again.
    bar_.save->setVisible(!state_.isPosted());
    bar_.outlined->setObjectName(QStringLiteral("discardButton"));
    connect(bar_.save, &QPushButton::clicked, this, &JournalEntryFormScreen::save);
    connect(bar_.outlined, &QPushButton::clicked, this, [this] { LedgerLook::closePage(this); });
    connect(bar_.refresh, &QToolButton::clicked, this, &JournalEntryFormScreen::loadData);

    auto* content = new QWidget;
    header_ = new JournalEntryHeader(content);
    connect(header_->date(), &QPushButton::clicked, this, &JournalEntryFormScreen::pickDate);
    auto* headRule = new QFrame(content);
    headRule->setProperty("surface", QStringLiteral("divider"));
    // This layout has no parent until the column below is attached to content. From then on
    // lines_->parentWidget() gives content, which appendRow and layOutRows use as the parent of
    // what they make.
    lines_ = new QVBoxLayout;
    lines_->setSpacing(0);
    addLine_ = new QPushButton(L::in(this).recipeAddLineButton(), content);
    addLine_->setObjectName(QStringLiteral("addLineButton"));
    addLine_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, LedgerLook::kBlue));
    addLine_->setProperty("outlined", true);
    connect(addLine_, &QPushButton::clicked, this, &JournalEntryFormScreen::addLine);
    totals_ = new JournalEntryTotals(L::in(this).posOrdersTotalLabel(), content);
    Column{
        header_,  Space{12}, entryColumnHeads(content, L::in(this)),
        headRule, lines_,    Row{addLine_, Stretch{}},
        Space{8}, totals_,   Stretch{},
    }
        .spacing(8)
        .margins(24, 16, 24, 24)
        .attachTo(content);

    auto* scroll = new QScrollArea(form);
    scroll->setProperty("plain", true);
    // The content follows the width of the view, so the columns narrow with the window; the
    // horizontal scroll bar is off and could not bring hidden ones into reach.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    Column{bar_.bar, Stretched{scroll, 1}}.spacing(0).noMargins().attachTo(form);
    // There are no rows yet, so this draws the totals of an empty entry instead of leaving them
    // unset until the load ends.
    updateTotals();
    return form;
}

void JournalEntryFormScreen::retranslate()
{
    bar_.save->setText(L::in(this).paymentMethodFormSave().toUpper());
    bar_.outlined->setText(L::in(this).discard().toUpper());
    bar_.refresh->setToolTip(L::in(this).refresh());
    header_->retranslate();
}

void JournalEntryFormScreen::changeEvent(QEvent* event)
{
    // A change event can arrive before build has made the widgets, and retranslate would then use
    // buttons that do not exist.
    if (event->type() == QEvent::LanguageChange && bar_.save) retranslate();
    QWidget::changeEvent(event);
}

// Loading.

void JournalEntryFormScreen::loadData()
{
    state_.setLoading(true);
    pages_->setCurrentIndex(0);
    // Each load takes its own number. If Refresh starts run 2 while run 1 is still reading, the
    // answer of run 1 finds loadRun_ at 2 and is dropped, whether it succeeded or failed.
    const int run = ++loadRun_;
    AsyncRun::run(
        this,
        [&accounting = services_.accounting] {
            // This comes before the reads so that they include whatever it adds.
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
            // The loading flag is cleared first because setReadOnly asks state_ whether saving is
            // possible. The rows made by apply took the earlier read-only state, and this call
            // brings them to the present one.
            setReadOnly(!mayChange());
            pages_->setCurrentIndex(1);
            Q_EMIT loaded();
        },
        [this, run](const QString& message) {
            if (run != loadRun_) return;
            // The form stays as it was, and editable.
            state_.setLoading(false);
            // A failed load does not widen the right: a posted entry, or a user who may not change
            // entries, still gets a read-only form.
            setReadOnly(!mayChange());
            pages_->setCurrentIndex(1);
            SnackBar::showColored(this, L::in(this).errorLoadingData(message), LedgerLook::kRed);
            Q_EMIT loaded();
        });
}

// Moves a finished load into the form. The accounts and the partner search must be in place before
// openingLines looks them up and before setLines makes rows that use them. Refresh comes through
// here too: the rows are replaced, and for an existing entry the reference and memo go back to
// what state_ holds, while for a new entry the typed texts stay.
void JournalEntryFormScreen::apply(const Loaded& data)
{
    state_.setJournals(data.journals);
    accounts_ = data.accounts;
    partners_->setSearch(data.partners);
    // Clearing and refilling the box moves its current index. The blocker lasts to the end of the
    // function, so neither that nor the final choice below is announced as a change by the user.
    const QSignalBlocker quiet(header_->journal());
    header_->journal()->clear();
    for (const AccountJournal& journal : state_.journals())
        header_->journal()->addItem(LedgerLook::codeAndName(journal.code, journal.name));
    LedgerLook::setError(header_->journalError(), QString());
    if (const std::optional<JournalEntry>& entry = state_.entry()) {
        header_->reference()->setText(entry->referenceName.value_or(QString()));
        header_->memo()->setText(entry->memo.value_or(QString()));
    }
    const std::vector<JournalLineItem> lines = state_.openingLines(
        *accounts_,
        [this](std::optional<long long> id, const std::optional<QString>& name) { return partners_->find(id, name); });
    // Adding the first item to an empty box selects it, so the journal to show is set explicitly
    // once the box is full.
    header_->journal()->setCurrentIndex(state_.shownJournal());
    showDate();
    setLines(lines);
}

void JournalEntryFormScreen::showDate()
{
    // The date reads left to right in both languages.
    header_->date()->setText(BidiText::leftToRight(Time::localDay(state_.entryDate().date())));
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
        // The day goes into state_ first and showDate reads it back from there, so the button
        // shows the same date the state holds.
        state_.setEntryDay(day);
        showDate();
    });
    datePicker_ = picker;
}

// Lines.

void JournalEntryFormScreen::setLines(const std::vector<JournalLineItem>& lines)
{
    // The old rows are hidden now and deleted later by the event loop. They leave rows_ at once,
    // so neither the totals nor a save counts them, and layOutRows then drops their places in the
    // layout.
    for (JournalEntryLineRow* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const JournalLineItem& line : lines) appendRow(line);
    layOutRows();
    updateTotals();
}

// Only makes and connects the row. The caller has to follow with layOutRows to place it and with
// updateTotals to count it; setLines does both once after its last line.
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
    // Rows are found by the id of their line, not by position, since positions shift when a row
    // goes. If two lines shared an id, the first would be removed.
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](JournalEntryLineRow* row) { return row->line().id == lineId; });
    if (found == rows_.end()) return;
    JournalEntryLineRow* row = *found;
    rows_.erase(found);
    row->hide();
    // The call comes from a signal of this very row, so deleting it at once would destroy the
    // sender while its code is still running.
    row->deleteLater();
    layOutRows();
    updateTotals();
}

void JournalEntryFormScreen::layOutRows()
{
    // The rows in their order, a thin rule under each.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        // Deleting a layout item leaves its widget alive. The rows rely on that and keep what was
        // typed into them, while the rules are deleted here because the loop below makes new ones.
        // Three rows always end up with three rules, not with leftovers from earlier passes.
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
    // Tab walks the lines before the button under them that adds one.
    if (!rows_.empty()) TabWalk::after(rows_.back(), {addLine_});
    // The column heads and the rows' texts start at the leading edge in either language.
    LeadingAlignment::apply(this);
}

// Adds up all rows afresh each time, on an edited amount and after rows are added, removed or
// replaced, so there is no running sum to keep in step.
void JournalEntryFormScreen::updateTotals() { totals_->draw(JournalEntryFormState::totals(linesOf(rows_))); }

// The right.

bool JournalEntryFormScreen::mayChange() const
{
    // A posted entry stays unchangeable whatever rights the user has.
    if (state_.isPosted()) return false;
    // The user is asked for anew on each call, so a right that changed while the form was open
    // counts at the next load or save. With nobody signed in, the check gets a null user.
    const std::optional<User> user = services_.frame.users.currentUser();
    return AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kRight));
}

void JournalEntryFormScreen::setReadOnly(bool readOnly)
{
    // The state is set first: canSave on the next line is asked of it, and rows added later take
    // their read-only flag from it.
    state_.setReadOnly(readOnly);
    bar_.save->setEnabled(state_.canSave());
    header_->journal()->setEnabled(!readOnly);
    header_->date()->setEnabled(!readOnly);
    // Reference and memo are made read-only rather than disabled, so their text can still be
    // selected and copied.
    header_->reference()->setReadOnly(readOnly);
    header_->memo()->setReadOnly(readOnly);
    addLine_->setEnabled(!readOnly);
    for (JournalEntryLineRow* row : rows_) row->setReadOnly(readOnly);
}

// Saving.

void JournalEntryFormScreen::save()
{
    // A second click during a save ends here; otherwise a new entry could be created twice.
    if (state_.isSaving() || state_.isLoading()) return;
    if (!mayChange()) {
        setReadOnly(true);
        fail(state_.isPosted() ? QString::fromLatin1(JournalEntryService::kPostedNotChanged)
                               : L::in(this).noPermissionChangeJournalEntries());
        return;
    }
    // The index is -1 when no journal is chosen.
    bool valid = header_->journal()->currentIndex() >= 0;
    LedgerLook::setError(header_->journalError(), valid ? QString() : L::in(this).required());
    // validate stands before valid on purpose: the other way round, && would skip the remaining
    // rows after the first failure. If rows 1 and 3 are wrong, both are checked in one click.
    for (JournalEntryLineRow* row : rows_) valid = row->validate() && valid;
    if (!valid) return;
    // state_ either builds the entry or names the reason it stopped; the entry is used only when
    // the reason is none.
    const JournalEntryFormState::Save built = state_.save(linesOf(rows_), header_->journal()->currentIndex(),
                                                          header_->reference()->text(), header_->memo()->text());
    switch (built.stop) {
        case JournalEntryFormState::Stop::none:
            break;
        case JournalEntryFormState::Stop::noJournal:
            SnackBar::showColored(this, L::in(this).pleaseSelectJournal(), LedgerLook::kRed, 4000);
            return;
        // With 100 debit and 90 credit the message gives a difference of 10, with the sides
        // swapped -10.
        case JournalEntryFormState::Stop::unbalanced:
            // Signed: debit less credit.
            SnackBar::showColored(this, L::in(this).entryNotBalancedDifference(entryTotalText(built.difference)),
                                  LedgerLook::kRed);
            return;
        // Unlike the two stops above, this one goes through fail, so saveFailed is emitted as
        // well.
        case JournalEntryFormState::Stop::noAccount:
            fail(L::in(this).accountRequiredForAllLines());
            return;
    }
    store(built.entry);
}

void JournalEntryFormScreen::store(const JournalEntry& entry)
{
    // The id and whether an entry exists are kept apart, because an entry can be present without
    // an id. Both are copied before the task starts, so it does not read state_ while the form may
    // be changing it.
    const std::optional<long long> id = state_.entry() ? state_.entry()->id : std::nullopt;
    const bool existing = state_.entry().has_value();
    state_.setSaving(true);
    bar_.save->setEnabled(false);
    AsyncRun::run(
        this,
        [&entries = services_.journalEntries, entry, id, existing] {
            if (!existing) {
                // Without a name the store gives the entry the next number
                // under its write lock, so that two entries never share one.
                (void)entries.createEntry(entry);
                return true;
            }
            // An existing entry without an id is not sent to the store; the result is false, the
            // same as when the update reports failure, and the user is told that the entry no
            // longer exists.
            return id && entries.updateEntry(*id, entry);
        },
        [this](bool stored) {
            if (!stored) {
                fail(L::in(this).journalEntryNoLongerExists());
                return;
            }
            // Listeners hear of the save before the page is closed. The saving flag stays set on
            // this path, so no further save can start while the form goes away.
            Q_EMIT saved();
            LedgerLook::closePage(this);
        },
        [this](const QString& message) { fail(message); });
}

// Ends a save that did not go through and keeps the input, so the user can correct it and try
// again. save also calls this before the flag was ever set, and clearing it then changes nothing.
// The button follows canSave instead of simply being enabled, since the form may have just become
// read-only.
void JournalEntryFormScreen::fail(const QString& message)
{
    state_.setSaving(false);
    bar_.save->setEnabled(state_.canSave());
    SnackBar::showColored(this, L::in(this).errorSavingEntry(message), LedgerLook::kRed);
    Q_EMIT saveFailed(message);
}
