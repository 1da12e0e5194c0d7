/*
 * Binds the form's multi-choice list boxes to their descriptors through PickLists. FillListBoxOf
 * fills a box at layout and, once per box, links its selection changes to LBoxChange. LBoxChange
 * writes the selection back as the descriptor's CurValue, using the KeyMap the fill left there.
 * The two option lists, cVDInfoOptions and cVNInfoOptions, share one summary label and open as
 * pop-ups: their button toggles them, and the focus filter resizes the open list and swaps it with
 * its button.
 */
#include "ListBoxes.h"

#include "ListBoxItems.h"
#include "PickLists.h"
#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "record/RecordModel.h"

#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace lists {
namespace {

// Dynamic property that marks a box as already connected, so the fills at each layout pass do not
// stack connections.
constexpr const char* kClickAttached = "LBoxChange";
constexpr QSize kOptionsOpen{200, 480};

QStringList itemsOf(const QListWidget* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->item(i)->text();
    return items;
}

QList<int> selectedOf(const QListWidget* box) {
    QList<int> selected;
    for (int i = 0; i < box->count(); ++i)
        if (box->item(i)->isSelected()) selected << i;
    return selected;
}

} // namespace

ListBoxes::ListBoxes(app::TAxGarvex& form, PickLists& lists)
    : QObject(&lists), m_form(form), m_lists(lists),
      m_vdOptions(form.findChild<QListWidget*>(QStringLiteral("cVDInfoOptions"))),
      m_vnOptions(form.findChild<QListWidget*>(QStringLiteral("cVNInfoOptions"))),
      m_czVDOptions(form.findChild<QPushButton*>(QStringLiteral("czVDOptions"))),
      m_czVNOptions(form.findChild<QPushButton*>(QStringLiteral("czVNOptions"))),
      m_summary(form.findChild<QLabel*>(QStringLiteral("LbInfoOptions"))) {
    // Controls the form lacks are null and skipped; the filter on the option lists drives
    // cInfoOptionsEnter and cInfoOptionsExit.
    for (QListWidget* box : {m_vdOptions, m_vnOptions})
        if (box) {
            box->hide();
            box->installEventFilter(this);
        }
    if (m_czVDOptions) connect(m_czVDOptions, &QPushButton::clicked, this, [this] { czVDOptionsClick(); });
    if (m_czVNOptions) connect(m_czVNOptions, &QPushButton::clicked, this, [this] { czVNOptionsClick(); });
    // Kept for the energies, which the form does not show unless a descriptor places them.
    if (QWidget* energy = form.findChild<QWidget*>(QStringLiteral("cPAPAEnergie"))) energy->hide();
}

record::TsDesc* ListBoxes::descOf(const QWidget* box) {
    return m_lists.DescOf(box);
}

void ListBoxes::FillListBoxOf(QListWidget* box) {
    record::TsDesc* desc = descOf(box);
    if (!desc) return;
    if (!box->property(kClickAttached).toBool()) {
        box->setProperty(kClickAttached, true);
        connect(box, &QListWidget::itemSelectionChanged, this, [this, box] { LBoxChange(box); });
    }
    // When the site's Marques is "VW", PAChoix1 lists the models of make VW and PAChoix2 all the
    // others, models without a make included.
    if (desc->ListName == u"PAChoix1")
        FillListBoxModels(box, GetSiteMarques(), true);
    else if (desc->ListName == u"PAChoix2")
        FillListBoxModels(box, GetSiteMarques(), false);
    else
        FillListBox(box, desc->ListName);
    // The option lists open from their button, whatever the layout did with them.
    if (box == m_vdOptions || box == m_vnOptions) cInfoOptionsExit(box);
}

void ListBoxes::FillListBox(QListWidget* box, const QString& listName) {
    record::TsDesc* desc = descOf(box);
    if (!desc) return;
    const ListBoxFill fill = lists::FillListBox(m_form.State.XmlEquip, listName, desc->CurValue);
    // The key map is kept in the descriptor because LBoxChange needs it to turn positions back
    // into keys.
    desc->KeyMap = fill.KeyMap;
    show(box, fill.Items, fill.Selected);
    if (box == m_vdOptions || box == m_vnOptions) showSummary(fill.Summary);
}

void ListBoxes::FillListBoxModels(QListWidget* box, const QString& makes, bool inSite) {
    record::TsDesc* desc = descOf(box);
    if (!desc) return;
    const ListBoxFill fill = lists::FillListBoxModels(m_form.State.XmlEquip, makes, inSite, desc->CurValue);
    desc->KeyMap = fill.KeyMap;
    show(box, fill.Items, fill.Selected);
}

QString ListBoxes::GetSiteMarques() const {
    // Without an aSite control, the site name passed on is empty.
    const QWidget* site = m_form.findChild<QWidget*>(QStringLiteral("aSite"));
    return lists::GetSiteMarques(m_form.State.XmlEquip, site ? platform::ControlText(site) : QString());
}

void ListBoxes::UpdateLBox(QListWidget* box, bool inSite) {
    // The descriptor's CurValue is the stored value that the new list selects from.
    if (box && descOf(box)) FillListBoxModels(box, GetSiteMarques(), inSite);
}

// Filling is no click: the selection changes without the change handler.
void ListBoxes::show(QListWidget* box, const QStringList& items, const QList<int>& selected) {
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    for (const int i : selected)
        box->item(i)->setSelected(true);
}

void ListBoxes::LBoxChange(QListWidget* box) {
    record::TsDesc* desc = descOf(box);
    // Changes made during loading, and those the lock test refuses, store nothing.
    if (!desc || m_form.State.FlagLoading) return;
    if (m_lists.GoTestVerrou && !m_lists.GoTestVerrou()) return;
    // The value follows list order, not click order.
    const ListBoxChoice choice = ListBoxValue(desc->KeyMap, itemsOf(box), selectedOf(box));
    desc->CurValue = choice.Value;
    if (box == m_vdOptions || box == m_vnOptions) showSummary(choice.Summary);
    if (m_lists.TestPageUpdate) m_lists.TestPageUpdate(record::PageOfTag(platform::Tag(box)));
}

void ListBoxes::showSummary(const QString& summary) {
    if (m_summary) m_summary->setText(summary);
}

QPushButton* ListBoxes::buttonOf(const QListWidget* box) const {
    // Only the two option lists have a button; for any other box, enter and exit leave buttons
    // alone.
    return box == m_vdOptions ? m_czVDOptions : box == m_vnOptions ? m_czVNOptions : nullptr;
}

void ListBoxes::toggle(QListWidget* box) {
    if (!box) return;
    // Opening gives the list the focus, and that focus-in then resizes it and hides its button
    // through eventFilter.
    if (box->isHidden()) {
        box->show();
        box->raise();
        box->setFocus();
    } else {
        box->hide();
    }
}

void ListBoxes::cInfoOptionsEnter(QListWidget* box) {
    // An open list takes a fixed size of 200 by 480, whatever size the layout gave it.
    box->resize(kOptionsOpen);
    if (QPushButton* button = buttonOf(box)) button->hide();
}

void ListBoxes::cInfoOptionsExit(QListWidget* box) {
    box->hide();
    if (QPushButton* button = buttonOf(box)) button->show();
}

bool ListBoxes::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QListWidget*>(watched);
    // Only focus changes are handled, and the filter never consumes an event.
    if (!box || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)) return false;
    // The window losing the focus does not leave the list.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) return false;
    if (event->type() == QEvent::FocusIn)
        cInfoOptionsEnter(box);
    else
        cInfoOptionsExit(box);
    return false;
}

} // namespace lists
