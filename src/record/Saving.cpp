// SaveChanges: the mandatory fields, the pending grid rows, every page with something waiting (the
// active one first) and the fixed cost of a used vehicle, each request only after the one before it.
#include "Commands.h"
#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "platform/DelphiDate.h"
#include "platform/DelphiNumbers.h"
#include "platform/Widgets.h"
#include "record/ChangeTracker.h"
#include "record/DateChecks.h"
#include "record/FieldValue.h"
#include "record/FixedCosts.h"
#include "record/PageStatement.h"
#include "record/RecordLock.h"
#include "record/TypedEntry.h"
#include "server/Requests.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

namespace record {
namespace {

// The text a user sees as typed: an untouched date mask is no text.
QString typedText(const QWidget* control) {
    const QString text = platform::ControlText(control);
    return text == platform::TDatePicker::EmptyText ? QString() : text;
}

// The pages whose statement waits, the one on screen first: a change left on another page (its
// tab left while a missing mandatory field let a new record go on) is saved with it.
std::vector<int> pendingPages(const app::TAxGarvex& F) {
    const int active = F.Tabs->currentIndex() + 1;
    std::vector<int> pages;
    for (int page = 1; page <= 9; ++page)
        if (!F.State.Pages[page].PendingSql.isEmpty()) pages.insert(page == active ? pages.begin() : pages.end(), page);
    return pages;
}

} // namespace

QWidget* TRecordCommands::control(int sheet, const char* name) const {
    return F.Sheets[sheet]->findChild<QWidget*>(QString::fromLatin1(name));
}

void TRecordCommands::focus(QWidget* control) {
    if (!control) return;
    // The field must be seen to be filled in: its sheet comes to the front, as a program's own
    // page change (no save is asked, the content is loaded as for any tab change).
    for (int sheet = 0; sheet < 9; ++sheet) {
        if (!F.Sheets[sheet]->isAncestorOf(control)) continue;
        if (F.Tabs->currentIndex() != sheet) F.Tabs->setCurrentIndex(sheet);
        break;
    }
    control->setFocus(Qt::OtherFocusReason);
}

QString TRecordCommands::captionOf(QWidget* control) const {
    const int tag = platform::Tag(control);
    const int page = PageOfTag(tag), index = IndexOfTag(tag);
    if (tag != 0 && page >= 0 && page <= 9 && index < int(F.State.Pages[page].Descs.size()))
        return FieldCaption(F.State.Pages[page].Descs[index]);
    return control->objectName();
}

void TRecordCommands::refuse(QWidget* control, const QString& message) {
    F.SetWarningLine(message);
    focus(control);
}

bool TRecordCommands::missing(QWidget* control, const QString& context) {
    if (!control || !typedText(control).isEmpty()) return false;
    refuse(control,
           QStringLiteral("Champ obligatoire") + context + QStringLiteral(" : ") + captionOf(control));
    return true;
}

bool TRecordCommands::checkTypedValues() {
    std::vector<int> pages = pendingPages(F);
    if (const int active = F.Tabs->currentIndex() + 1; active >= 1 && active <= 9 &&
                                                      std::find(pages.begin(), pages.end(), active) == pages.end())
        pages.insert(pages.begin(), active);
    for (const int page : pages) {
        for (const TsDesc& desc : F.State.Pages[page].Descs) {
            if (!desc.ValueControl) continue;
            const TypedEntry entry = ReadField(desc);
            if (entry.Accepted) continue;
            refuse(desc.ValueControl, QStringLiteral("Valeur refusée, ") + FieldCaption(desc) +
                                          QStringLiteral(" : « ") + TypedText(desc) + QStringLiteral(" » ") +
                                          entry.Problem);
            return false;
        }
        if (m_dates.RefusedBeforeSave(page - 1)) return false;
    }
    return true;
}

bool TRecordCommands::checkVehicle() {
    const QString label = KindLabel(F.State.RecordKind);
    const int sheet = label == u"VD" ? 1 : label == u"VN" ? 2 : 0;
    const char* prefix = sheet == 1 ? "cVD" : sheet == 2 ? "cVN" : "c";
    const auto named = [&](const char* name) {
        return control(sheet, (QByteArray(prefix) + name).constData());
    };

    if (QWidget* number = named("NVO")) {
        int value = 0;
        if (missing(number)) return false;
        if (!platform::TryStrToInt(typedText(number), value) || value == 0) {
            refuse(number, QStringLiteral("Nombre entier non nul attendu : ") + captionOf(number));
            return false;
        }
    }
    if (missing(named("Site")) || missing(named("InfoMarque"))) return false;
    if (sheet == 2 && (missing(named("InfoModele")) || missing(named("InfoTypeVersion")))) return false;
    if (sheet == 0) {
        QWidget* ordered = named("DateOrdre");
        if (ordered && !typedText(ordered).isEmpty() &&
            missing(named("Destination"), QStringLiteral(" quand la date de commande est saisie")))
            return false;
        QWidget* entered = named("DateEntree");
        QWidget* registered = named("MEC");
        if (entered && registered && !typedText(entered).isEmpty() && !typedText(registered).isEmpty()) {
            // A text that is no date stands for now, so a half-typed date cannot slip through.
            const auto date = [now = platform::Now()](QWidget* field) {
                const platform::TDateTime typed = TypedDate(typedText(field));
                return typed != 0 ? typed : now;
            };
            if (date(registered) > date(entered)) {
                refuse(registered, QStringLiteral("Date incohérente : ") + captionOf(registered) +
                                       QStringLiteral(" après ") + captionOf(entered));
                return false;
            }
        }
    }
    return true;
}

int TRecordCommands::vehicleRows() const {
    const app::FormState& s = F.State;
    int rows = s.FlagNewVehicle ? 1 : 0;
    if (s.FlagNewEnreg) return rows; // a new customer lists no vehicle
    server::TXml vehicles = s.XmlCustomer;
    server::XmlSelect(vehicles, QStringLiteral("TVehS"));
    while (server::XmlNext(vehicles, QStringLiteral("TVeh")) != 0)
        ++rows;
    return rows;
}

std::optional<bool> TRecordCommands::checkCustomer() {
    const app::FormState& s = F.State;
    const int sheet = F.Tabs->currentIndex();
    if (sheet == 6 || !s.Pages[7].PendingSql.isEmpty()) {
        for (const char* name : {"aSite", "aidCom", "aCliNom"})
            if (missing(control(6, name))) return s.FlagNewEnreg;
    }
    if (sheet == 6 && s.FlagNewAction && Grids.CheckNewAction && !Grids.CheckNewAction()) return s.FlagNewEnreg;
    if ((sheet == 7 || !s.Pages[8].PendingSql.isEmpty()) && vehicleRows() > 0) {
        if (platform::StrToIntDef(s.idClient, 0) <= 0) {
            F.SetWarningLine(QStringLiteral("Enregistrez d'abord le client, puis son véhicule"));
            return s.FlagNewVehicle;
        }
        for (const char* name : {"vInfoMarque", "vInfoModele"})
            if (missing(control(7, name))) return s.FlagNewVehicle;
    }
    return std::nullopt;
}

bool TRecordCommands::execute(bool insert, const QString& statement, const char* file, bool keepable) {
    if (m_hourglass) F.Dialogs.SetCursor(platform::Cursor::Hourglass);
    const QString path = F.TempDir() + u'/' + QString::fromLatin1(file);
    const TWriteQueue::Sent sent = Queue.Send(insert, statement, path, keepable);
    m_queued = sent == TWriteQueue::Sent::Queued;
    return sent != TWriteQueue::Sent::Failed;
}

bool TRecordCommands::sendCostRows() {
    std::vector<TsLine>& rows = F.State.FrevoRows;
    bool sent = false;
    for (int line = 1; line < int(rows.size()); ++line) {
        const QString statement = rows[line].PendingSql;
        if (statement.isEmpty()) continue;
        sent = true;
        // The row's own statement says where it goes: another row edited since is no insert.
        const bool insert = statement.startsWith(QStringLiteral("Insert"), Qt::CaseInsensitive);
        const bool reshapes = insert || statement.startsWith(QStringLiteral("Delete"), Qt::CaseInsensitive);
        // A row's new number or its removal is seen only by reloading: those wait for the server.
        const bool stored = execute(insert, statement, "XmlAXSQLFrevo.xml", !reshapes);
        if (stored) {
            m_reloadOwed = m_reloadOwed || reshapes;
            for (int c = 1; c <= 8; ++c)
                rows[line].Col(c).OrigValue = rows[line].Col(c).CurValue;
        }
        if (Grids.TestFrevoUpdate) Grids.TestFrevoUpdate(line);
        if (!stored) break;
    }
    return sent;
}

bool TRecordCommands::sendPage() {
    app::FormState& s = F.State;
    bool sent = false;
    for (const int page : pendingPages(F)) {
        TsPage& p = s.Pages[page];
        // Sent or reloaded meanwhile.
        if (p.PendingSql.isEmpty()) continue;
        // A new record is one insert of every page of its table; a customer's vehicle waits for
        // the customer's number.
        std::vector<int> pages{page};
        if (s.FlagNewEnreg) {
            pages.clear();
            for (const int other : pendingPages(F))
                if (other != 8) pages.push_back(other);
            std::sort(pages.begin(), pages.end()); // the record's own page first
        }
        const bool insert = s.FlagNewEnreg || (s.FlagNewVehicle && page == 8);
        StatementContext context;
        context.Insert = true;
        context.KindLabel = KindLabel(s.RecordKind);
        context.RecordTypeVO = s.RecordTypeVO;
        context.idClient = s.idClient;
        context.idUser = s.idUser;
        context.UserConcession = s.UserConcession;
        const auto typed = [](const TsDesc& desc) { return !AtStartValue(desc.ValueControl, desc.CurValue); };
        const QString statement = s.FlagNewEnreg ? BuildRecordInsert(s.Pages, pages, context, typed) : p.PendingSql;
        if (statement.isEmpty()) continue;
        sent = true;
        // A new record's insert answers its number, which the record needs from then on.
        if (!execute(insert, statement, "XmlAXSQLVO.xml", !insert)) break;
        if (insert) {
            QString newId;
            if (const auto answer = server::LoadTextFile(F.TempDir() + QStringLiteral("/XmlAXSQLVO.xml"))) {
                s.XmlRecord = server::TXml(*answer);
                server::XmlSelect(s.XmlRecord, QStringLiteral("OutParams"));
                server::XmlGet(s.XmlRecord, QStringLiteral("NewID"), newId);
            }
            if (s.idClient == u"-1" || s.idClient == u"-2")
                F.SetIdClient(newId);
            else
                F.SetIdTVO(newId);
            s.FlagNewEnreg = false;
            s.FlagNewVehicle = false;
            JvXPBtnActualizeClick();
            continue;
        }
        for (TsDesc& desc : p.Descs)
            desc.OrigValue = desc.CurValue;
        m_changes.TestPageUpdate(page);
    }
    return sent;
}

void TRecordCommands::sendFixedCosts() {
    app::FormState& s = F.State;
    // Only a vehicle already stored: while a new record's insert has not gone through, the record
    // answer still describes the vehicle shown before it.
    if (KindLabel(s.RecordKind) != u"VO" || s.idTVO.isEmpty() || s.FlagNewEnreg) return;
    const QString statement = FixedCostStatement(s.XmlRecord, s.XmlEquip, typedText(control(0, "cSite")),
                                                 typedText(control(0, "cDestination")), GetIdVO(false));
    if (statement.isEmpty()) return;
    if (execute(true, statement, "XmlAXSQLFrevo.xml", true) && !m_queued) F.UpdateView(false);
}

bool TRecordCommands::SaveChanges() {
    app::FormState& s = F.State;
    const bool defaultCursor = F.Dialogs.CurrentCursor() == platform::Cursor::Default;
    m_hourglass = defaultCursor;
    bool sent = false;
    F.PendingChanged(); // the journal holds what is sent before anything is

    // Whatever the command that saves (a print, a new record, a tab), a locked record or another
    // site's vehicle is never written, not even the site's fee; what waits stays, and the lock
    // says why.
    if (!s.RecordEditable) {
        if (!HasPendingChanges()) return true;
        F.SetWarningLine(LockMessage(s));
        return false;
    }
    // A value that cannot be stored as typed, or lies outside its limits, is never sent, whatever
    // the record and whichever button or tab asked for the save.
    if (!checkTypedValues()) return false;
    if (KindLabel(s.RecordKind) != u"CL") {
        F.WriteTrace(QStringLiteral("contrôle info véhicule ") + s.idTVO);
        if (!checkVehicle()) return s.FlagNewEnreg;
        sent = sendCostRows();
    } else {
        if (const std::optional<bool> stop = checkCustomer()) return *stop;
        // Every action waiting goes, one after the other, until one is refused or fails: one
        // Enregistrer leaves no edited card behind. Each row is sent at most once.
        std::size_t rowsLeft = s.ActionLines.size();
        for (ActionStep step = Grids.ActionSaveStep ? Grids.ActionSaveStep() : ActionStep::None;
             step != ActionStep::None;
             step = F.WarningLine().isEmpty() && --rowsLeft > 0 ? Grids.ActionSaveStep() : ActionStep::None) {
            if (step == ActionStep::Stopped) return s.FlagNewEnreg;
            sent = true;
            m_reloadOwed = m_reloadOwed || step == ActionStep::RowAddedOrRemoved;
        }
    }
    F.WriteTrace(QStringLiteral("Save Changes -1-"));
    sent = sendPage() || sent;
    F.WriteTrace(QStringLiteral("Save Changes -2-"));
    // The fee follows the record's own save: after a failure its reload would wipe the edits still
    // waiting and the warning; with nothing sent, nothing at all is written.
    if (sent && F.WarningLine().isEmpty() && !HasPendingChanges()) sendFixedCosts();
    F.WriteTrace(QStringLiteral("Save Changes -1-"));
    m_hourglass = false;
    const bool failed = !F.WarningLine().isEmpty();
    // An inserted row has no number on screen before this reload, as after its icon's click.
    if (m_reloadOwed && !failed) JvXPBtnActualizeClick();
    if (defaultCursor || failed) F.Dialogs.SetCursor(platform::Cursor::Default);
    F.PendingChanged();
    // A save kept in the queue while the server is out is no stored one: the status says so.
    const QString at = platform::FormatDateTime(u"hh:nn", platform::Now());
    if (sent && !failed)
        F.ShowStatus(Queue.Count() > 0 ? QStringLiteral("Fiche gardée à ") + at +
                                             QStringLiteral(", envoyée au retour du serveur")
                                       : QStringLiteral("Fiche enregistrée à ") + at);
    return !sent || !failed;
}

} // namespace record
