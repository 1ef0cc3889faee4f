#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_template_listing.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QDialog>

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AccessDeniedPanel;
class CsvImportRunner;
class CurrencyFormat;
class ImageStorageService;
class ProductTemplateCardDelegate;
class ProductTemplateListModel;
class ProductThumbnails;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QTimer;
class QToolButton;

// The back-office list of product templates: search and category chips,
// cards with the item menu (archive, duplicate, delete, edit, variants),
// the selection for a bulk delete, the CSV import and its template file.
// Archived templates are never listed.
//
// Loads, deletes and archives run off the UI thread. The search is applied
// a moment after the last keystroke, over keys built once per load. A
// template that orders, bills, invoices or stock moves refer to is archived
// instead of deleted, by the single delete and the bulk delete alike; a
// deleted template takes its variants with it. Deleting and archiving need
// the delete right, asked when the action runs.
class ProductTemplateListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 200;

    struct Services {
        ProductTemplateFormScreen::Services form;
        CurrencyFormat& currency;
        // Builds the CSV import run of the Import button.
        std::function<CsvImportRunner*(QWidget* host)> importRunner;

        static Services shared();
    };

    explicit ProductTemplateListScreen(QWidget* parent = nullptr);
    explicit ProductTemplateListScreen(Services services, QWidget* parent = nullptr);
    ~ProductTemplateListScreen() override;

    bool accessDenied() const;
    bool loading() const { return loading_; }
    const ProductTemplateListing& listing() const { return listing_; }

    // Widgets, for tests and looks.
    QLineEdit* searchField() const { return search_; }
    QListView* listView() const { return list_; }
    QList<QPushButton*> chips() const { return chips_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* selectedCount() const { return selectedCount_; }
    QPushButton* deleteSelectedButton() const { return deleteSelected_; }
    QPushButton* cancelSelectionButton() const { return cancelSelection_; }
    QWidget* emptyState() const { return empty_; }
    QPushButton* createTemplateButton() const { return createTemplate_; }
    ConfirmationDialog* openConfirmation() const { return confirmation_; }
    QDialog* openDialog() const { return dialog_; }
    // Whether a delete, archive or bulk delete is running.
    bool removing() const { return removing_; }
    ProductThumbnails& thumbnails() const { return *thumbnails_; }
    ProductTemplateCardDelegate& cardDelegate() const { return *delegate_; }

    // Loads the categories and templates (Refresh, and after every change).
    void loadProductTemplates();
    // Applies the search field now (else a moment after the last keystroke).
    void applySearch();
    void chooseCategory(const QString& category);
    void selectAll();
    void toggleSelected(long long id);
    // A long press on a card: selection mode, the template selected.
    void pressAndHold(long long id);
    void cancelSelection();

    // The item menu's actions: "edit", "variants", "duplicate", "archive", "delete".
    void handleMenuAction(const QString& action, const ProductTemplate& product);
    // The item menu of a template, as its button opens it.
    QMenu* itemMenu(const ProductTemplate& product);
    void openForm(std::optional<ProductTemplate> product);
    void duplicateTemplate(const ProductTemplate& product);
    void archiveTemplate(const ProductTemplate& product);
    void deleteTemplate(const ProductTemplate& product);
    void showVariants(const ProductTemplate& product);
    void bulkDelete();
    void showImportDialog();
    void importFromCsv();
    void downloadTemplate();
    // The import run of the Import button (made on first use).
    CsvImportRunner* importRunner();

    // The copy that Duplicate opens in the form: " (Copy)" after the name,
    // "_COPY" after the internal reference, no id, odoo_id or external_id,
    // and no barcode of its own or of its units.
    static ProductTemplate duplicateOf(const ProductTemplate& product);

Q_SIGNALS:
    // A load has ended, with or without success.
    void templatesLoaded();
    // A delete, archive or bulk delete has ended.
    void removalFinished();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildActionBar();
    QWidget* buildSearchPanel();
    QWidget* buildEmptyState();
    void retranslate();
    void updateAccess();
    void showListing();
    void showChips();
    void showBars();
    void showBody();
    // The delete right of the signed-in user; shows the refusal when missing.
    bool mayRemove();
    void ask(const QString& title, const QString& text, const QString& confirmText, std::function<void()> yes);
    // Runs a removal off the UI thread behind a progress dialog.
    void runRemoval(const QString& progressText, std::function<QString()> work,
                    std::function<void(const QString& message, bool failed)> done);
    void openFramed(QWidget* screen, MenuItem::TitleBuilder title);
    void onViewPressed(const QPoint& point);
    void onNavigatorChanged();

    Services services_;
    ProductTemplateListing listing_;
    bool loading_ = false;
    int loadGeneration_ = 0;
    bool removing_ = false;
    // A page this list opened is on top: reload when it closes.
    bool reloadWhenBack_ = false;
    QPointer<QWidget> watchedNavigator_;

    QStackedLayout* pages_ = nullptr;
    AccessDeniedPanel* denied_ = nullptr;
    QWidget* content_ = nullptr;
    QStackedWidget* bars_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLabel* selectedCount_ = nullptr;
    QPushButton* deleteSelected_ = nullptr;
    QPushButton* cancelSelection_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    QWidget* chipsHost_ = nullptr;
    QHBoxLayout* chipsRow_ = nullptr;
    QList<QPushButton*> chips_;
    QStackedWidget* body_ = nullptr;
    QListView* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptySubtitle_ = nullptr;
    QPushButton* createTemplate_ = nullptr;
    ProductThumbnails* thumbnails_ = nullptr;
    ProductTemplateListModel* model_ = nullptr;
    ProductTemplateCardDelegate* delegate_ = nullptr;
    QTimer* holdTimer_ = nullptr;
    std::optional<long long> heldId_;
    bool holdFired_ = false;
    QPointer<ConfirmationDialog> confirmation_;
    QPointer<QDialog> dialog_;
    QPointer<BusyDialog> busy_;
    CsvImportRunner* importRunner_ = nullptr;
};
