/*
 * Wires a pick-lists object and the record form together by filling each side's function hooks
 * with lambdas that forward to the other. The layout's list hooks call into the pick lists, and
 * the pick lists' callbacks reach the form's header, change tracker, lock and reload. Every lambda
 * captures by reference, so `p` and the form's parts must outlive these hooks.
 */
#include "PickListsLink.h"

#include "lists/PickLists.h"
#include "record/RecordForm.h"

namespace record {

void ConnectPickLists(TRecordForm& form, lists::PickLists& p) {
    TLayout::ListHooks& hooks = form.Layout.Lists;
    hooks.CBoxEvents = [&p](QComboBox* box, int page, int index, const DescriptorKeys* keys) {
        p.CBoxEvents(box, page, index, keys);
    };
    hooks.AttachKeyDown = [&p](QWidget* edit) { p.AttachKeyDown(edit); };
    hooks.BeginLayoutPass = [&p] { p.BeginLayoutPass(); };
    hooks.LayoutPassDone = [&p] { p.LayoutPassDone(); };
    hooks.FillListBox = [&p](QListWidget* box) { p.LBoxes().FillListBoxOf(box); };
    // The lists fetched anew reach the boxes with a reload, which saves or drops pending changes
    // only when the user says so.
    p.Rubrics.Reload = [&form] {
        // The reload runs only when ConfirmLeave returns true; UpdateView(true) also reloads the
        // structure files, so the fetched lists reach the boxes.
        if (form.Commands.ConfirmLeave(QStringLiteral("Des modifications ne sont pas enregistrées.\r\n"
                                                      "Les enregistrer avant de recharger la fiche ?"),
                                       QStringLiteral("Actualisation")))
            form.UpdateView(true);
    };
    THeader& header = form.Header;
    p.setInfoNVO = [&header] { header.setInfoNVO(); };
    p.setInfoTitre = [&header] { header.setInfoTitre(); };
    p.setInfoField1 = [&header] { header.setInfoField1(); };
    p.setInfoField2 = [&header] { header.setInfoField2(); };
    TChangeTracker& changes = form.Changes;
    p.EditChange = [&changes](QWidget* sender) { changes.EditChange(sender); };
    p.TestPageUpdate = [&changes](int page) { return changes.TestPageUpdate(page); };
    form.DateChecks.CBoxChange = [&p](QWidget* sender) { p.CBoxChange(sender); };
    TRecordLock& lock = form.Lock;
    // Lets the pick lists refuse an edit on a locked record; the key handlers clear the key on
    // refusal.
    p.GoTestVerrou = [&lock] { return lock.GoTestVerrou(); };
    p.GoOnKeyDown = [&lock](QWidget* sender, int& key) { lock.GoOnKeyDown(sender, key); };
    p.GoOnKeyPress = [&lock](QWidget* sender, QChar& key) { lock.GoOnKeyPress(sender, key); };
}

} // namespace record
