#pragma once
// The record form's multi-choice list boxes: filled at each layout pass from the reference lists,
// a click storing the selection, the options summary, the two model lists that follow the
// customer's site, and the option pop-ups of the demonstration and new-vehicle tabs.
#include <QObject>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace app {
class TAxGarvex;
}
namespace record {
struct TsDesc;
}

namespace lists {

class PickLists;

class ListBoxes : public QObject {
    Q_OBJECT
public:
    // Takes the option buttons and the summary label of the form; the option lists start hidden.
    ListBoxes(app::TAxGarvex& form, PickLists& lists);

    // The filling of a descriptor's list box at layout (the binding has set its Tag): by ListName,
    // "PAChoix1" the models of the customer's site's makes, "PAChoix2" the others, any other name
    // its own list; LBoxChange becomes its click handler.
    void FillListBoxOf(QListWidget* box);
    void FillListBox(QListWidget* box, const QString& listName);
    void FillListBoxModels(QListWidget* box, const QString& makes, bool inSite);
    QString GetSiteMarques() const;
    // The model lists again for the site now chosen; the stored value stays until the next click.
    void UpdateLBox(QListWidget* box, bool inSite);
    void LBoxChange(QListWidget* box);

    void czVDOptionsClick() { toggle(m_vdOptions); }
    void czVNOptionsClick() { toggle(m_vnOptions); }
    void cInfoOptionsEnter(QListWidget* box);
    void cInfoOptionsExit(QListWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    record::TsDesc* descOf(const QWidget* box);
    void show(QListWidget* box, const QStringList& items, const QList<int>& selected);
    void showSummary(const QString& summary);
    QPushButton* buttonOf(const QListWidget* box) const;
    void toggle(QListWidget* box);

    app::TAxGarvex& m_form;
    PickLists& m_lists;
    QListWidget *m_vdOptions, *m_vnOptions;
    QPushButton *m_czVDOptions, *m_czVNOptions;
    QLabel* m_summary;
};

} // namespace lists
