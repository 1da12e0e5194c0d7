/*
 * Carries out the super-administrator's add or delete of a reference-list entry. After a Yes to
 * the confirmation, it builds the SQL statement from the box's descriptor and from the vehicle
 * boxes of the same tab, and sends it to the server's AxUpdate request. It then removes the cached
 * equipment file so the lists are fetched anew, and reloads the view. It stops silently at the
 * first non-empty WarningLine, which leaves the statement shown in the debug label.
 */
#include "RubricMaintenance.h"

#include "RubricStatement.h"
#include "app/AxGarvex.h"
#include "platform/AsciiCase.h"
#include "platform/Controls.h"
#include "record/RecordModel.h"
#include "server/Requests.h"
#include "server/TagReader.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>

namespace lists {
namespace {

// The make, model and type version of the tab the edited box stands on.
struct VehicleBoxes {
    // Object names of the tab's boxes; an empty name stands for a box that tab lacks.
    const char *make, *model, *version;
};

} // namespace

RubricMaintenance::RubricMaintenance(app::TAxGarvex& form) : m_form(form) {}

void RubricMaintenance::ActionInfoRubrique(QComboBox* box, int action) {
    const int tag = box ? platform::Tag(box) : 0;
    auto& s = m_form.State;
    // The mark outlives a reload, and the right depends on the record on screen.
    if (tag == 0 || !s.RightSuperAdmin) return;
    // This assumes the Tag addresses an existing descriptor; no bounds check is made.
    const record::TsDesc& desc = s.Pages[record::PageOfTag(tag)].Descs[record::IndexOfTag(tag)];
    // Every action other than -1 is treated as an add.
    const bool deletion = action == -1;
    const QString value = box->currentText();
    const QString phrase =
        QStringLiteral("la valeur '") + value + QStringLiteral("' pour le champ '") + desc.ListName + u'\'';
    const platform::MsgAnswer answer =
        deletion
            ? m_form.Dialogs.MessageBox(QStringLiteral("Veuillez confirmer la suppression de ") + phrase,
                                        QStringLiteral("Confirmation de Suppression"),
                                        platform::MsgButtons::YesNo)
            : m_form.Dialogs.MessageBox(QStringLiteral("Veuillez confirmer l'ajout de ") + phrase,
                                        QStringLiteral("Confirmation d'Ajout "), platform::MsgButtons::YesNo);
    if (answer != platform::MsgAnswer::Yes) return;

    // A ListModels table uses the record's own make and model boxes and has no version. Otherwise
    // an object name starting with CVD, in any letter case, picks the VD tab; for example
    // "cVDInfoTypeVersion" becomes "CVDINFOTYPEVERSION". Any other name picks the VN tab.
    const VehicleBoxes boxes = platform::asciiUpper(desc.RubricTable) == u"LISTMODELS"
                                   ? VehicleBoxes{"cInfoMarque", "cInfoModele", ""}
                               : platform::asciiUpper(box->objectName()).startsWith(u"CVD")
                                   ? VehicleBoxes{"cVDInfoMarque", "cVDInfoModele", "cVDInfoTypeVersion"}
                                   : VehicleBoxes{"cVNInfoMarque", "cVNInfoModele", "cVNInfoTypeVersion"};
    const auto text = [this](const char* name) {
        // An empty name is not looked up, and a control that is not found gives empty text.
        const QWidget* control = *name ? m_form.findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        return control ? platform::ControlText(control) : QString();
    };
    const QString statement = RubricStatement({desc.RubricTable, desc.ListName, value, text(boxes.make),
                                               text(boxes.model), text(boxes.version), s.UserConcession},
                                              deletion);
    m_form.WriteTrace(QStringLiteral("SQL : ") + statement);
    // For a table that is none of the three, the statement is empty: it is traced but nothing is
    // sent.
    if (statement.isEmpty()) return;

    m_form.LbDebugInfo2->setText(statement);
    const QString answerFile = m_form.TempDir() + (deletion ? QStringLiteral("/XmlAXDelete.xml")
                                                            : QStringLiteral("/XmlAXInsert.xml"));
    m_form.Http().HttpExecute(
        s.BaseHRef + QStringLiteral("AxUpdate?XMLC_OutputFormat=XML&SQLExecute=") + statement, answerFile);
    // A warning means the request failed, so the cached list file is kept and no message is shown.
    if (!m_form.WarningLine().isEmpty()) return;
    // A deletion that met no entry (a type version common to every dealership, say) is not done.
    bool removedNothing = false;
    if (deletion)
        if (const auto text = server::LoadTextFile(answerFile)) {
            server::TXml result(*text);
            server::XmlSelect(result, QStringLiteral("Result"));
            QString rows;
            server::XmlGet(result, QStringLiteral("RowsAffected"), rows);
            removedNothing = rows == u"0";
        }
    // The parameters are fetched again only when a cached XmlEquip.xml existed and was removed.
    if (QFile::remove(m_form.TempDir() + QStringLiteral("/XmlEquip.xml")))
        m_form.Http().UpdateParams(s.BaseHRef, s.UserConcession);
    if (!m_form.WarningLine().isEmpty()) return;

    m_form.LbDebugInfo2->clear();
    if (removedNothing)
        m_form.Dialogs.MessageBox(QStringLiteral("Aucune suppression : ") + phrase +
                                      QStringLiteral(" n'existe pas pour votre concession"),
                                  QStringLiteral("Fin de Suppression"));
    else if (deletion)
        m_form.Dialogs.MessageBox(QStringLiteral("Suppression terminée"),
                                  QStringLiteral("Fin de Suppression"));
    else
        m_form.Dialogs.MessageBox(QStringLiteral("Ajout terminé"), QStringLiteral("Fin d'Ajout"));
    // Reload, when it is set, takes the place of the plain view update.
    if (Reload)
        Reload();
    else
        m_form.UpdateView(true);
}

} // namespace lists
