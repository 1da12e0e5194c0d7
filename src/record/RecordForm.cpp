/*
 * Builds the record form's controls into the main window and ties its parts together, then
 * installs the window's close, reload, idle and view callbacks. UpdateView requests the record and
 * customer answers from the server, lays them out, and shows or hides buttons by record kind and
 * rights. If the server cannot be reached once a record has been shown, it restores the previous
 * identifiers and keeps that record on screen. A missing structure file is caught, reported on the
 * warning line, and the cursor is reset.
 */
#include "RecordForm.h"

#include "app/AxGarvex.h"
#include "platform/AsciiCase.h"
#include "platform/Controls.h"
#include "platform/DelphiNumbers.h"
#include "platform/FormBuilder.h"
#include "record/RecordKind.h"
#include "record/SheetTables.h"
#include "server/Requests.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace record {
namespace {

// Builds the nine sheets and the button table; it returns true only so that it can initialise
// m_built in the member list, ahead of the parts that look controls up.
bool buildControls(app::TAxGarvex& form) {
    for (int i = 0; i < 9; ++i)
        platform::BuildControls(form.Sheets[i], SheetTable(i));
    platform::BuildControls(form.centralWidget(), RecordButtonsTable());
    form.setWindowIcon(QIcon(QStringLiteral(":/record/ICOGARVEX.svg")));
    return true;
}

// A flag's text in the trace: "-1" for true, "0" for false.
QString flagText(bool flag) {
    return flag ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

// m_built is declared before the parts, so the controls exist when Header, Lock and the rest are
// built; DateChecks, KeyFilters and Commands are made with new and held by reference.
TRecordForm::TRecordForm(app::TAxGarvex& form)
    : QObject(&form), F(form), m_built(buildControls(form)), Header(form), Lock(form), Changes(form, Lock),
      Layout(form, Header, Changes), DateChecks(*new TDateChecks(form, Changes, Layout.EntryCheck(), Header)),
      KeyFilters(*new TKeyFilters(form, Changes)), TabSwitch(form),
      Commands(*new TRecordCommands(form, Changes, Layout, TabSwitch, DateChecks)),
      Journal(form, TabSwitch, Commands.Grids, Commands.Queue) {
    using platform::Require;
    JvXPBtnSMS = Require<QPushButton>(form.Sheets[6], "JvXPBtnSMS");
    LbInfoOptions = Require<QLabel>(form.centralWidget(), "LbInfoOptions");
    PanelCompta = Require<QFrame>(form.Sheets[2], "PanelCompta");
    JvXPBtnSMS->hide();
    LbInfoOptions->hide();
    form.OnUpdateView = [this](bool ReloadFiles) { UpdateView(ReloadFiles); };
    // Closing goes ahead only if Commands.CloseQuery agrees; queued writes are then kept or
    // dropped by the user's answer, and the journal is cleared last.
    form.OnCloseQuery = [this] {
        const bool leave = Commands.CloseQuery();
        if (!leave) return false;
        if (Commands.Queue.Count() > 0) {
            // Oui is the default: an Enter pressed without reading keeps the writes.
            const platform::MsgAnswer keep = F.Dialogs.MessageBox(
                QStringLiteral("%1 enregistrement(s) n'ont pas encore pu être envoyés au serveur.\r\nLes garder "
                               "pour les envoyer au prochain démarrage ? (Non : ils sont abandonnés)")
                    .arg(Commands.Queue.Count()),
                QStringLiteral("Enregistrements en attente"), platform::MsgButtons::YesNo, platform::MsgIcon::Warning,
                platform::MsgAnswer::Yes);
            // Any answer other than Yes drops the queued writes.
            if (keep != platform::MsgAnswer::Yes) Commands.Queue.Drop();
        }
        Journal.Clear();
        return true;
    };
    form.OnPendingChanged = [this] { Journal.Update(); };
    form.OnReloadQuery = [this] {
        return Commands.ConfirmLeave(
            QStringLiteral("Une autre fiche est demandée et des modifications ne sont pas "
                           "enregistrées.\r\nLes enregistrer avant de l'ouvrir ?"),
            QStringLiteral("Actualisation"));
    };
    TabSwitch.SaveChanges = [this] { return Commands.SaveChanges(); };
    Commands.Reloaded = [this] { Journal.Offer(); };
    Journal.StartNewRecord = [this] { Commands.JvXPBtnNewVOClick(); };
    // Each idle tick gives the write queue a turn.
    form.OnIdleTick = [this] { Commands.Queue.Tick(); };
}

void TRecordForm::UpdateView(bool ReloadFiles) {
    QElapsedTimer elapsed;
    elapsed.start();
    app::FormState& s = F.State;
    F.LbDebugInfo3->setText(u'[' + QString::number(s.ParamCount) + u']' + F.LbHttpRoot->text() +
                            QStringLiteral(" - ") + s.BaseHRef + QStringLiteral(" - ") + s.idTVO);
    Journal.PointAtLeftOverRecord();
    // Kept so that they can be put back if the server proves unreachable.
    const bool wasNew = s.FlagNewEnreg, wasNewVehicle = s.FlagNewVehicle;
    try {
        bool unreachable = false;
        // Sets the new-record flag from the id before the call; unreachable becomes true only when
        // the call fails and the answer is reported lost, so a refused request alone does not keep
        // the old record.
        const auto request = [&](const QString& url, const QString& id, const char* file) {
            F.LbDebugInfo1->setText(url);
            s.FlagNewEnreg = IsNewRecordId(id);
            F.WriteTrace(QStringLiteral("UpdateView FlagNewEnreg -> ") + flagText(s.FlagNewEnreg) +
                         QStringLiteral(" - ") + QString::number(platform::StrToIntDef(id, 0)));
            if (!F.Http().HttpExecute(url, F.TempDir() + u'/' + QString::fromLatin1(file)))
                unreachable = unreachable || F.Http().LastAnswerLost();
        };
        if (s.BaseHRef.isEmpty()) {
            // A fault of the parameter file found earlier says more than this one.
            if (F.WarningLine().isEmpty())
                F.SetWarningLine(
                    QStringLiteral("Adresse du serveur (BaseHRef) absente du fichier de paramètres ") +
                    s.IniFileName);
        } else {
            if (!s.idTVO.isEmpty())
                request(InfoVOAddress(s.BaseHRef, s.idTVO, s.idUser), s.idTVO, "XmlVO.xml");
            if (!s.idClient.isEmpty()) {
                // A customer request starts with no new vehicle pending.
                s.FlagNewVehicle = false;
                request(InfoCLAddress(s.BaseHRef, s.idUser), s.idClient, "XmlCL.xml");
            }
        }
        // The answer file still holds the record read before: laying it out under the new
        // identifiers would show, and save, one record's values as another's.
        if (unreachable && m_shown) {
            F.SetIdTVO(m_shown->first);
            F.SetIdClient(m_shown->second);
            s.FlagNewEnreg = wasNew;
            s.FlagNewVehicle = wasNewVehicle;
            F.SetWarningLine(QStringLiteral("Serveur injoignable : la fiche demandée ne peut être lue, la fiche "
                                            "affichée reste à l'écran"));
            F.Dialogs.SetCursor(platform::Cursor::Default);
            return;
        }
        // Layout runs only after the answers are read; the hints depend on whether a customer is
        // shown.
        const bool customer = !s.idClient.isEmpty();
        F.UpdateHints(customer);
        Layout.UpdateTabDesc(ReloadFiles, true);
        TabSwitch.GetInfoReservation();
        TabSwitch.TabsChange();

        const QString& kind = s.RecordKind;
        // The id must match exactly, while the name is upper-cased first, so the surname matches
        // in any case.
        const bool developer =
            s.idUser == DeveloperId || platform::asciiUpper(s.UserName).contains(DeveloperSurname);
        // New is hidden for VD; Delete needs write access and either super-admin rights or a
        // customer record; Sweep needs write access, super-admin rights and a VN record.
        F.JvXPBtnNewVO->setVisible(kind != KindVD);
        F.JvXPBtnSuppr->setVisible(!s.ReadOnlyUser && (s.RightSuperAdmin || kind == KindCL));
        F.JvXPBtnSweep->setVisible(!s.ReadOnlyUser && s.RightSuperAdmin && kind == KindVN);
        PanelCompta->setVisible(s.RightCompta);
        JvXPBtnSMS->setVisible(developer);
        LbInfoOptions->setVisible(kind == KindVD || kind == KindVN);
        F.ShowDiagnostics(s.RightSuperAdmin);
        // Example: with no record shown yet and a lost answer, the layout still runs but m_shown
        // stays empty.
        if (!unreachable) m_shown.emplace(s.idTVO, s.idClient);
    } catch (const MissingFile& missing) {
        F.WriteTrace(QStringLiteral("UpdateView : fichier absent ") + missing.File);
        if (F.WarningLine().isEmpty())
            F.SetWarningLine(QStringLiteral("Fichier de structure introuvable : ") + missing.File);
        // The splash stays, since nothing could be laid out; the cursor must not look busy for ever.
        F.Dialogs.SetCursor(platform::Cursor::Default);
    }
    // Not reached on the unreachable path, which returns early, so the timer and the journal offer
    // are then skipped.
    F.LbInfoTimer->setVisible(platform::asciiUpper(s.UserName).contains(DeveloperSurname));
    F.LbInfoTimer->setText(QString::number(elapsed.elapsed()));
    Journal.Offer();
}

// The constructor passes the window as QObject parent, so the window deletes the form.
TRecordForm& AttachRecordForm(app::TAxGarvex& form) {
    return *new TRecordForm(form);
}

} // namespace record
