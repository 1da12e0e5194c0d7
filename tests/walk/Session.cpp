/*
 * Drives the desk window against a local web server on a private copy of the demo database, one
 * walk step at a time, and checks after each step that the screen, the pending state, the queue
 * and the database still agree. The constructor fixes the clock, points APPDATA and TEMP at the
 * session directory, issues a token, starts the server, reads the user's sites and read-only
 * status, snapshots the rows of records locked for this user, and writes the ini before opening
 * the desk. Run applies a step with act, gives the window one timer tick, records values now
 * allowed in the database, then hands everything to judge. m_typed holds, for each database column
 * the walk has typed into, the set of values that may legitimately be stored there;
 * wrongStoredValue checks the stored value against that set. m_dialogs is shared with the desk:
 * act queues answers into it and judge reads the boxes it records.
 */
#include "Session.h"

#include "Database.h"
#include "Desk.h"
#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "platform/DelphiDate.h"
#include "platform/FormBuilder.h"
#include "record/ChangeTracker.h"
#include "record/EditJournal.h"
#include "record/FieldValue.h"
#include "record/PageStatement.h"
#include "record/LineGrid.h"
#include "record/RecordForm.h"
#include "record/TypedEntry.h"
#include "search/SearchPanel.h"
#include "search/SearchQuery.h"
#include "server/Requests.h"
#include "support/TypeKeys.h"
#include "webserver/Accounts.h"
#include "webserver/Database.h"
#include "webserver/Server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace walk {

namespace {

// A step that runs longer than this hangs the desk (a request times out after 5 s of silence).
constexpr qint64 kHangMs = 30000;

// The date fields with limits, by control: where each limit comes from.
enum class Bound { None, ServerNow, RecordStart, RecordEnd };
// Describes one limited date control: its object name and where its lower and upper limits come
// from; None leaves that side open.
struct DateLimit {
    const char* name;
    Bound lower, upper;
};
// Searched linearly by withinLimits. A control not listed here has no limit at all.
constexpr DateLimit kDateLimits[] = {
    {"cMEC", Bound::None, Bound::ServerNow},
    {"cVDMEC", Bound::None, Bound::ServerNow},
    {"cVNMEC", Bound::None, Bound::ServerNow},
    {"cDateEntree", Bound::RecordStart, Bound::RecordEnd},
    {"cDateOrdre", Bound::RecordStart, Bound::RecordEnd},
    {"cVNDateOrdre", Bound::RecordStart, Bound::RecordEnd},
    {"cDateValidationGarantie", Bound::RecordStart, Bound::RecordEnd},
    {"cDateLivraison", Bound::RecordStart, Bound::RecordEnd},
    {"cVNDateLivraison", Bound::RecordStart, Bound::RecordEnd},
    {"cDatePresFinancement", Bound::RecordStart, Bound::RecordEnd},
    {"cVNDatePresFinancement", Bound::RecordStart, Bound::RecordEnd},
    {"cDatePaiement", Bound::RecordStart, Bound::RecordEnd},
    {"cVNDatePaiement", Bound::RecordStart, Bound::RecordEnd},
    {"cVNDateAnnulation", Bound::RecordStart, Bound::RecordEnd},
    {"cDateDisponibilite", Bound::ServerNow, Bound::None},
    {"cVNDateDisponibilite", Bound::ServerNow, Bound::None},
    {"cVNDateLivrMaxi", Bound::ServerNow, Bound::None},
};

// Checks a typed date against its control's limits. Text that does not parse becomes 0 and passes.
// Each Bound resolves to a value from the record state, and a bound that resolves to 0 (None, or a
// state value still unset) is not checked. Example: cDateDisponibilite has ServerNow as its lower
// bound, so a date before ServerNow fails and no upper bound applies.
bool withinLimits(const record::RecordState& s, const QString& control, const QString& date) {
    const platform::TDateTime d = platform::StrToDateDef(date, 0);
    if (d == 0) return true;
    const auto value = [&](Bound b) -> platform::TDateTime {
        switch (b) {
        case Bound::ServerNow:
            return s.ServerNow;
        case Bound::RecordStart:
            return s.LimiteDateDeb;
        case Bound::RecordEnd:
            return s.LimiteDateFin;
        case Bound::None:
            break;
        }
        return 0;
    };
    for (const DateLimit& l : kDateLimits)
        if (control == QLatin1String(l.name)) {
            const platform::TDateTime lower = value(l.lower), upper = value(l.upper);
            // Both sides are strict. With LimiteDateDeb set and LimiteDateFin still 0, cDateEntree
            // is checked only against its start; a date equal to a limit passes.
            return !(lower != 0 && d < lower) && !(upper != 0 && d > upper);
        }
    return true;
}

// Maps a record kind to the idTypeVO written into the ini: "VN" gives 2, "VD" gives 3, and any
// other kind, "CL" included, gives 1.
int idTypeVO(const QString& kind) {
    return kind == u"VN" ? 2 : kind == u"VD" ? 3 : 1;
}

// Finds the first description named field on a laid-out page shown on tab sheet that has a value
// control, combo or button. page receives the position in s.Pages, not the tab index. Returns null
// when nothing matches. The pointer points into s.Pages.
record::TsDesc* descOf(record::RecordState& s, int sheet, const QString& field, int* page = nullptr) {
    for (int p = 0; p < int(s.Pages.size()); ++p) {
        record::TsPage& pg = s.Pages[p];
        if (!pg.LaidOut || pg.PageIndex != sheet) continue;
        for (record::TsDesc& d : pg.Descs)
            if (d.FieldName == field && (d.ValueControl || d.Combo || d.Button)) {
                if (page) *page = p;
                return &d;
            }
    }
    return nullptr;
}

// Anything but Yes or No becomes Cancel. act queues an answer only when the step carries one.
platform::MsgAnswer toMsg(Answer a) {
    switch (a) {
    case Answer::Yes:
        return platform::MsgAnswer::Yes;
    case Answer::No:
        return platform::MsgAnswer::No;
    default:
        return platform::MsgAnswer::Cancel;
    }
}

} // namespace

// Null-safe. Steps skip hidden or disabled controls, as a user could not reach them.
bool reachable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

// A null or unreachable button is not clicked, so the step does nothing.
void click(QAbstractButton* button) {
    if (reachable(button)) button->click();
}

// Order matters: the clock is fixed and the environment redirected before the desk starts, and the
// protected rows are snapshotted before any window can write. The ini for the first record exists
// before openDesk, so the desk starts on that record.
Session::Session(const Walk& walk) : m_walk(walk) {
    platform::SetClock([] { return QDateTime(QDate(2026, 11, 30), QTime(10, 0)); });
    qputenv("APPDATA", m_dir.path().toUtf8());
    qputenv("TEMP", m_dir.filePath("temp").toUtf8());
    QDir().mkpath(m_dir.filePath("Garvex"));
    QDir().mkpath(m_dir.filePath("temp"));
    QDir().mkpath(m_dir.filePath("photos"));
    WriteCamera(m_dir.filePath("camera"));
    m_db = m_dir.filePath("demo.sqlite");
    // Each session works on its own copy, so writes never reach the template.
    QFile::copy(DemoTemplate(), m_db);
    // Accounts on, as a dealership's server runs: the server knows the user and his rights.
    {
        // Scoped so this connection is closed before the server opens the same file.
        webserver::Database db(m_db.toStdString(), {});
        m_token = QString::fromStdString(webserver::accounts::issueToken(db, walk.user.toStdString()));
    }
    startServer();

    m_userSites = one(m_db, "SELECT UserSite FROM Users WHERE idUser=?", {walk.user});
    m_firstSite = one(m_db, "SELECT US1 FROM Users WHERE idUser=?", {walk.user});
    // US1 gives the first site. When it is empty and the user is not on every site ("#"), the
    // first entry of the list is used: "LYO;MER" gives "LYO". beyondAFreshNewRecord accepts this
    // site as the default of a new record.
    if (m_firstSite.isEmpty() && m_userSites != u"#") m_firstSite = m_userSites.section(u';', 0, 0);
    // Any group ending in LECTURE makes every record locked for this user, through lockedFor.
    m_readOnlyUser =
        !one(m_db, "SELECT 1 FROM UserGroups WHERE idUser=? AND GName LIKE '%LECTURE'", {walk.user})
             .isEmpty();
    // Keyed by the record's index in the walk. judge compares each snapshot after every step.
    for (int i = 0; i < int(walk.records.size()); ++i)
        if (lockedFor(walk.records[i])) m_protected[i] = protectedRows(walk.records[i]);
    m_dialogs.browserFound = true;
    writeIni(walk.records.front());
    openDesk();
}

// The desk goes before the server stops, so it never outlives its connection. An empty function
// puts the clock back on real time.
Session::~Session() {
    closeDesk();
    if (m_serverUp) m_web->stop();
    platform::SetClock({});
}

// Port 0 lets the server choose the first time. Storing the result makes a restart after
// ServerDown reuse the port the ini already names.
void Session::startServer() {
    webserver::ServerOptions options;
    options.dbPath = m_db.toStdString();
    options.photosDir = m_dir.filePath("photos").toStdString();
    options.port = m_port; // 0 the first time, then the port the desk knows
    options.requireToken = true;
    m_web = std::make_unique<webserver::Server>();
    m_port = m_web->start(options);
    m_serverUp = true;
}

// Rewritten for every record opened. A customer fills idClient and leaves idTVO empty; every other
// kind does the reverse. If the file cannot be opened, nothing is written and the desk keeps
// reading the previous contents. Lines end in CRLF and the text is written as Latin-1.
void Session::writeIni(const Record& record) const {
    QFile f(m_dir.filePath("Garvex/TAXGarvex.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
    const bool customer = record.kind == u"CL";
    const QString text =
        "[Options]\r\nHttpRoot=" + base + "\r\nBaseHRef=" + base +
        "\r\nidTVO=" + (customer ? QString() : record.id) +
        "\r\nidClient=" + (customer ? record.id : QString()) +
        "\r\nidTypeVO=" + QString::number(idTypeVO(record.kind)) + "\r\nidUser=" + m_walk.user +
        "\r\nUserConcession=MER\r\nUserSite=#\r\nURLImages=" + base + "voimages/\r\nServerToken=" + m_token +
        "\r\nPathImages=" + m_dir.filePath("camera") + "\r\n" + FtpIniLines();
    f.write(text.toLatin1());
}

// The desk is built on m_dialogs, the same object act queues answers into and judge reads shown
// boxes from.
void Session::openDesk() {
    m_desk = std::make_unique<Desk>(m_dialogs);
}

// Safe to call twice. Dropping the HTTP connection first stops further requests from the window
// being torn down.
void Session::closeDesk() {
    if (!m_desk) return;
    m_desk->window.Http().DropConnection();
    // Gone without closing, as in a crash: the journal of what was pending stays. Hidden first, as
    // the program does before its rooms go: a grid editor still open commits on the way out, while
    // the rooms it calls are there.
    m_desk->window.hide();
    m_desk.reset();
}

// Lists what a step may do on the current tab, one entry per description. An editable line edit or
// a plain text edit gives Type; otherwise a combo with items gives Choose and its count; otherwise
// a checkable button gives Tick. Only a read-only QLineEdit is excluded from typing.
std::vector<Session::Field> Session::Fields() const {
    std::vector<Field> out;
    const app::TAxGarvex& w = m_desk->window;
    const int sheet = w.Tabs->currentIndex();
    for (const record::TsPage& pg : w.State.Pages) {
        if (!pg.LaidOut || pg.PageIndex != sheet) continue;
        for (const record::TsDesc& d : pg.Descs) {
            if (d.FieldName.isEmpty()) continue;
            if (d.ValueControl && reachable(d.ValueControl) &&
                (qobject_cast<QLineEdit*>(d.ValueControl) || qobject_cast<QPlainTextEdit*>(d.ValueControl)) &&
                !(qobject_cast<QLineEdit*>(d.ValueControl) &&
                  qobject_cast<QLineEdit*>(d.ValueControl)->isReadOnly()))
                out.push_back({sheet, d.FieldName, d.tInfo, Act::Type, 0});
            else if (d.Combo && reachable(d.Combo) && d.Combo->count() > 0)
                out.push_back({sheet, d.FieldName, d.tInfo, Act::Choose, d.Combo->count()});
            else if (d.Button && reachable(d.Button) && d.Button->isCheckable())
                out.push_back({sheet, d.FieldName, d.tInfo, Act::Tick, 0});
        }
    }
    return out;
}

std::vector<Session::Grid> Session::Grids() const {
    std::vector<Grid> out;
    const app::TAxGarvex& w = m_desk->window;
    QWidget* sheet = w.Tabs->currentWidget();
    if (!sheet) return out;
    for (QTableView* view : sheet->findChildren<QTableView*>()) {
        auto* grid = dynamic_cast<record::TLineGrid*>(view); // the grid declares no meta-object of its own
        if (!grid || !reachable(grid) || !grid->Lines() || grid->Lines()->size() < 2) continue;
        Grid g{grid->objectName(), int(grid->Lines()->size()), {}};
        for (const record::LineGridColumn& c : grid->Columns)
            g.kinds.push_back(c.Hidden ? -1 : int(c.Editor));
        out.push_back(g);
    }
    return out;
}

// A tab is offered only when it is both visible and enabled.
std::vector<int> Session::VisibleTabs() const {
    std::vector<int> out;
    const QTabWidget* tabs = m_desk->window.Tabs;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i) && tabs->isTabEnabled(i)) out.push_back(i);
    return out;
}

// Key into m_typed. Example: a field on a tClients page of client 42 gives "tClients|42|Nom". Any
// page whose table is not tClients is keyed under tVehicles.
QString Session::typedKey(int page, const QString& field) const {
    const app::FormState& s = m_desk->window.State;
    const bool customer = s.Pages[page].TableName.compare(u"tClients", Qt::CaseInsensitive) == 0;
    return (customer ? "tClients|" + s.idClient : "tVehicles|" + s.idTVO) + u'|' + field;
}

// Adds what the field now shows to the values allowed in its database column. Nothing is recorded
// for a new record, for a field without a value control, for pages of other tables, or for an
// empty key. When several descriptions share the name, the last one wins.
void Session::rememberTyped(int page, const QString& field) {
    record::RecordState& s = m_desk->window.State;
    const record::TsPage& pg = s.Pages[page];
    const record::TsDesc* d = nullptr;
    for (const record::TsDesc& x : pg.Descs)
        if (x.FieldName == field) d = &x;
    if (!d || !d->ValueControl || s.FlagNewEnreg) return;
    Typed t;
    if (pg.TableName.compare(u"tVehicles", Qt::CaseInsensitive) == 0) {
        t = {QStringLiteral("tVehicles"),
             QStringLiteral("idTVO"),
             m_desk->window.State.idTVO,
             field,
             d->tInfo,
             {}};
    } else if (pg.TableName.compare(u"tClients", Qt::CaseInsensitive) == 0) {
        t = {QStringLiteral("tClients"),
             QStringLiteral("idClient"),
             m_desk->window.State.idClient,
             field,
             d->tInfo,
             {}};
    } else {
        return;
    }
    if (t.key.isEmpty()) return;
    const QString id = typedKey(page, field);
    auto it = m_typed.find(id);
    // The first time a column is tracked, its current stored value is allowed too, since a load
    // may have put it there.
    if (it == m_typed.end()) {
        const auto stored = rows(
            m_db, "SELECT \"" + t.column + "\" FROM " + t.table + " WHERE " + t.keyColumn + "=?", {t.key});
        if (stored.empty()) return; // not a column of its own
        t.allowed.insert(normal(t.tInfo, stored.front().front()));
        it = m_typed.emplace(id, t).first;
    }
    // What the user sees is what may be stored: a date only within its limits.
    const QString text = record::TypedText(*d);
    // For types 1, 4 and 5 only an accepted entry is allowed, and a date (type 1) only within its
    // control's limits. Any other type allows the raw text. Each value is normalised the same way
    // wrongStoredValue normalises the stored one.
    if (d->tInfo == 1 || d->tInfo == 4 || d->tInfo == 5) {
        const record::TypedEntry e = record::ReadTypedEntry(d->tInfo, text);
        if (e.Accepted && (d->tInfo != 1 || withinLimits(s, d->ValueControl->objectName(), e.Value)))
            it->second.allowed.insert(normal(d->tInfo, e.Value));
    } else {
        it->second.allowed.insert(normal(d->tInfo, text));
    }
}

// Re-reads every tracked column and reports the first stored value that was neither loaded nor
// typed validly. Entries are visited in key order. A row no longer found is skipped.
std::optional<QString> Session::wrongStoredValue() const {
    for (const auto& [id, t] : m_typed) {
        const auto stored = rows(
            m_db, "SELECT \"" + t.column + "\" FROM " + t.table + " WHERE " + t.keyColumn + "=?", {t.key});
        if (stored.empty()) continue; // deleted
        const QString value = normal(t.tInfo, stored.front().front());
        if (!t.allowed.count(value))
            return t.table + " " + t.key + " " + t.column + " = \"" + stored.front().front() +
                   "\", ni chargé ni saisi valide";
    }
    return std::nullopt;
}

// A read-only user gets every record locked. Otherwise customers are never locked, and neither is
// a vehicle that is not found. A vehicle is in scope when the user has every site, when its site
// occurs as a substring of the user's site list (ignoring case), or when the user owns it.
bool Session::lockedFor(const Record& record) const {
    if (m_readOnlyUser) return true;
    if (record.kind == u"CL") return false;
    const auto r =
        rows(m_db,
             "SELECT coalesce(Site,''), coalesce(idOwner,''), coalesce(DateLivraison,'') FROM tVehicles "
             "WHERE idTVO=?",
             {record.id});
    if (r.empty()) return false;
    const QString site = r.front()[0].toUpper(), owner = r.front()[1], delivery = r.front()[2];
    const bool inScope = m_userSites == u"#" || (!site.isEmpty() && m_userSites.toUpper().contains(site)) ||
                         owner == m_walk.user;
    const QString lock = one(m_db, "SELECT Opt_LimiteDateVerrouVNVO FROM OptDates WHERE Concession='MER'");
    // Compares the first ten characters as text. Example: delivery "2026-01-15 09:00" against lock
    // "2026-06-01" is earlier, so the record is locked. An empty delivery date is never locked by
    // date.
    return !inScope || (!delivery.isEmpty() && delivery.left(10) < lock.left(10));
}

// Serialises everything a locked record owns: fields joined by the unit separator, rows by
// newlines. For a vehicle this includes its Frevo rows in rowid order and its photo store. judge
// detects a write by plain string inequality.
QString Session::protectedRows(const Record& record) const {
    QStringList out;
    const auto dump = [&](const QString& sql) {
        for (const QStringList& r : rows(m_db, sql, {record.id}))
            out << r.join(u'\x1f');
    };
    if (record.kind == u"CL") {
        dump("SELECT * FROM tClients WHERE idClient=?");
        dump("SELECT * FROM tActions WHERE idClient=? ORDER BY rowid");
    } else {
        dump("SELECT * FROM tVehicles WHERE idTVO=?");
        dump("SELECT * FROM [tVO - Frevo] WHERE idVO=(SELECT idVO FROM tVehicles WHERE idTVO=?) ORDER BY "
             "rowid");
        out << ReadPhotoStore(m_db, photosDir(),
                              one(m_db, "SELECT idVO FROM tVehicles WHERE idTVO=?", {record.id}))
                   .Text();
    }
    return out.join(u'\n');
}

// Key is "<position in Pages> <field name>". Amounts are normalised with an empty value read as
// "0". Texts are trimmed. A combo gives its current text and a checkable button gives its checked
// or unchecked label.
std::map<QString, QString> Session::shownValues() const {
    std::map<QString, QString> out;
    const record::RecordState& s = m_desk->window.State;
    for (int p = 0; p < int(s.Pages.size()); ++p) {
        const record::TsPage& pg = s.Pages[p];
        if (!pg.LaidOut) continue;
        // The figures of the costs, photos, actions and vehicles tabs are computed when their tab
        // is first shown.
        const int sheet = pg.PageIndex;
        // Skipping these pages avoids reporting figures that the first showing of the tab would
        // change.
        if (sheet >= 4 && sheet <= 7 && !s.Pages[sheet].ContentLoaded) continue;
        for (const record::TsDesc& d : pg.Descs) {
            if (d.FieldName.isEmpty()) continue;
            const QString key = QString::number(p) + u' ' + d.FieldName;
            // An emptied amount is stored as no value, which the form shows as zero.
            if (d.ValueControl && (d.tInfo == 4 || d.tInfo == 5))
                out[key] = normal(d.tInfo, record::TypedValue(d).isEmpty() ? QStringLiteral("0")
                                                                           : record::TypedValue(d));
            else if (d.ValueControl)
                out[key] = record::TypedValue(d).trimmed(); // blanks around a text are not stored
            else if (d.Combo)
                out[key] = d.Combo->currentText();
            else if (d.Button)
                out[key] = d.Button->isChecked() ? QStringLiteral("coché") : QStringLiteral("non coché");
        }
    }
    return out;
}

// Judged against the Save button in judge: the two must agree.
bool Session::anythingPending() const {
    return m_desk->form.Commands.HasPendingChanges();
}

// Diagnostic text only. Each SQL statement is cut to 160 characters, and "rien" means nothing is
// pending.
QString Session::pendingText() const {
    const record::RecordState& s = m_desk->window.State;
    QStringList out;
    for (int p = 0; p < int(s.Pages.size()); ++p)
        if (!s.Pages[p].PendingSql.isEmpty())
            out << "page " + QString::number(p) + " : " + s.Pages[p].PendingSql.left(160);
    for (const auto* grid : {&s.FrevoRows, &s.ActionLines})
        for (int l = 0; l < int(grid->size()); ++l)
            if (!(*grid)[l].PendingSql.isEmpty())
                out << QString(grid == &s.FrevoRows ? "frais" : "action") + " ligne " + QString::number(l) +
                           " : " + (*grid)[l].PendingSql.left(160);
    return out.isEmpty() ? QStringLiteral("rien") : out.join(" | ");
}

// Refreshes only columns already tracked, so a value the form computed and shows after a step
// becomes allowed. Columns never typed into stay untracked.
void Session::rememberShown() {
    const record::RecordState& s = m_desk->window.State;
    if (s.FlagNewEnreg) return;
    for (int p = 0; p < int(s.Pages.size()); ++p)
        for (const record::TsDesc& d : s.Pages[p].Descs)
            if (d.ValueControl && m_typed.count(typedKey(p, d.FieldName))) rememberTyped(p, d.FieldName);
}

// Empty when there is no journal file or it holds nothing. Otherwise lists "field=typed" entries
// and "grid line" entries.
QString Session::journalText() const {
    const auto journal = record::ReadJournal(record::JournalFileName());
    if (!journal || journal->Empty()) return {};
    QStringList out;
    for (const record::JournalField& f : journal->Fields)
        out << f.FieldName + "=" + f.Typed;
    for (const record::JournalRow& r : journal->Rows)
        out << r.Grid + " " + QString::number(r.Line);
    return out.join(", ");
}

// For an existing record this is simply pendingText. For a new record it lists pending grid lines
// and changed fields, but excuses a value equal to what a fresh default load produces, and a site
// list set to the user's first site. An empty result means only defaults remain.
QString Session::beyondAFreshNewRecord() const {
    const record::RecordState& s = m_desk->window.State;
    if (!s.FlagNewEnreg) return pendingText();
    QStringList out;
    for (const auto* grid : {&s.FrevoRows, &s.ActionLines})
        for (const record::TsLine& line : *grid)
            if (!line.PendingSql.isEmpty()) out << "ligne " + line.PendingSql.left(160);
    for (const record::TsPage& pg : s.Pages) {
        if (pg.PendingSql.isEmpty()) continue;
        for (const record::TsDesc& d : pg.Descs) {
            if (!d.ValueControl || d.CurValue == d.OrigValue || record::IsSkippedField(d)) continue;
            record::TsDesc fresh = d;
            record::LoadFieldValue(fresh, {}, true);
            const QString name = d.ValueControl->objectName();
            const bool siteList = name == u"cSite" || name == u"cVDSite" || name == u"cVNSite" || name == u"aSite";
            if (d.CurValue == fresh.CurValue ||
                (siteList && !m_firstSite.isEmpty() && d.CurValue.toUpper() == m_firstSite.toUpper()))
                continue;
            out << d.FieldName + "=" + d.CurValue;
        }
    }
    return out.join(", ");
}

// The answer is queued before acting, so a box the action raises takes it. Each case does nothing
// when its target is missing, unreachable or not on the current tab.
void Session::act(const Step& step) {
    app::TAxGarvex& w = m_desk->window;
    if (step.answer != Answer::None) m_dialogs.answers.push_back(toMsg(step.answer));
    switch (step.act) {
    case Act::Type: {
        int page = 0;
        record::TsDesc* d = descOf(w.State, step.sheet, step.field, &page);
        if (!d || !d->ValueControl || w.Tabs->currentIndex() != step.sheet || !reachable(d->ValueControl))
            return;
        TypeKeys(d->ValueControl, step.text);
        // Moving focus to the tab bar makes the field validate on leaving. Processing events lets
        // a refusal pull the focus back before rememberTyped reads what is shown.
        if (step.leave) {
            w.Tabs->tabBar()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents(); // a refused field takes the focus back
        }
        rememberTyped(page, step.field);
        return;
    }
    case Act::Choose: {
        record::TsDesc* d = descOf(w.State, step.sheet, step.field);
        if (!d || !d->Combo || w.Tabs->currentIndex() != step.sheet || !reachable(d->Combo) ||
            !d->Combo->count())
            return;
        d->Combo->setFocus(Qt::MouseFocusReason);
        // The index wraps: step index 7 on a combo with 3 items selects item 1.
        d->Combo->setCurrentIndex(step.index % d->Combo->count());
        return;
    }
    case Act::Tick: {
        record::TsDesc* d = descOf(w.State, step.sheet, step.field);
        if (d && w.Tabs->currentIndex() == step.sheet) click(d->Button);
        return;
    }
    case Act::Cell:
    case Act::Icon: {
        QWidget* sheet = w.Tabs->currentWidget();
        auto* grid =
            sheet ? dynamic_cast<record::TLineGrid*>(sheet->findChild<QTableView*>(step.field)) : nullptr;
        if (!grid || !reachable(grid) || !grid->Lines() || step.index < 1 ||
            step.index >= int(grid->Lines()->size()))
            return;
        // Converts a line index into the view's row before computing its rectangle.
        const int row = record::TLineGrid::RowOf(step.index);
        if (step.act == Act::Icon) {
            const QRect cell = grid->QTableView::visualRect(grid->model()->index(row, 0));
            // In card mode the click lands on the card icon, offset from the cell's top-left
            // corner; otherwise it lands on the cell centre.
            const QPoint at =
                grid->CardMode() ? cell.topLeft() + record::TLineGrid::CardIcon().center() : cell.center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        // For Cell steps, step.sheet carries the column number, from 1 to the number of columns.
        if (step.sheet < 1 || step.sheet > int(grid->Columns.size())) return;
        grid->EditCell(step.index, step.sheet);
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        // Typing goes ahead only if the focus landed on an editor inside this grid, never on the
        // grid itself.
        if (!editor || editor == grid || !grid->isAncestorOf(editor)) return;
        if (auto* box = qobject_cast<QComboBox*>(editor); box && !box->isEditable()) {
            // A fixed-list combo takes the step text as an unsigned number modulo its count. Text
            // that is not a number reads as 0 and selects the first item.
            if (box->count()) box->setCurrentIndex(int(step.text.toUInt() % box->count()));
        } else {
            TypeKeys(editor, step.text);
        }
        // Return commits the cell, sent to whichever widget now holds the focus, since the editor
        // may have handed it on.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor, Qt::Key_Return);
        QApplication::processEvents();
        return;
    }
    case Act::NewAction: {
        // The new-action button lives on tab 6 and is clicked only while that tab is current.
        auto* button = w.Sheets[6]->findChild<QAbstractButton*>(QStringLiteral("JvXPBtnNewAction"));
        if (w.Tabs->currentIndex() == 6) click(button);
        return;
    }
    case Act::Save:
        click(w.JvXPBtnSave);
        return;
    case Act::New:
        click(w.JvXPBtnNewVO);
        return;
    case Act::Delete:
        click(w.JvXPBtnSuppr);
        return;
    case Act::Print:
        click(w.JvXPBtnPrint);
        return;
    case Act::Margin: {
        auto* margin = w.Sheets[0]->findChild<QAbstractButton*>(QStringLiteral("czFeuilleMarge"));
        if (w.Tabs->currentIndex() == 0) click(margin);
        return;
    }
    case Act::Reload:
        click(w.JvXPBtnActualize);
        return;
    case Act::Tab: {
        QTabBar* bar = w.Tabs->tabBar();
        if (step.index < w.Tabs->count() && w.Tabs->isTabVisible(step.index))
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(step.index).center());
        return;
    }
    case Act::CtrlTab:
        QTest::keyClick(w.Tabs, Qt::Key_Tab, Qt::ControlModifier);
        return;
    case Act::Search: {
        search::TSearchPanel& panel = m_desk->searchPanel;
        // Opens the search panel, picks one of five search kinds by index modulo 5, types the
        // text, then ticks the timer up to 12 times while the search countdown runs, so the query
        // fires within the step.
        QTest::mouseClick(w.JvXPBtnSearch, Qt::LeftButton, {}, w.JvXPBtnSearch->rect().center());
        QLabel* kinds[] = {panel.TSLbNVO, panel.TSLbImmat, panel.TSLbClient, panel.TSLbTelephone,
                           panel.TSLbMobile};
        if (QLabel* kind = kinds[step.index % 5]; reachable(kind))
            QTest::mouseClick(kind, Qt::LeftButton, {}, kind->rect().center());
        if (!reachable(panel.ncbSearch)) return;
        TypeKeys(panel.ncbSearch, step.text);
        for (int i = 0; i < 12 && w.State.SearchCountdown > 0; ++i)
            w.Timer1Timer();
        return;
    }
    case Act::Result: {
        QTableWidget* grid = m_desk->searchPanel.ngSearch;
        if (!reachable(grid) || grid->rowCount() == 0) return;
        const int row = step.index % grid->rowCount();
        QTableWidgetItem* item = grid->item(row, search::ngsInfo1);
        if (!item) return;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
        return;
    }
    // Writes the ini for the chosen record, then asks the window to actualise as the program does
    // when told to reload. An out-of-range index does nothing.
    case Act::Open:
        if (step.index >= int(m_walk.records.size())) return;
        writeIni(m_walk.records[step.index]);
        w.OnMsgActualize();
        return;
    case Act::Restart:
        closeDesk();
        // Notes whether the closed window left a journal, so judge does not blame a later Non for
        // keeping it.
        m_journalLeftOver = !journalText().isEmpty();
        openDesk();
        return;
    // The port is kept, so ServerUp restarts the server where the ini still points.
    case Act::ServerDown:
        if (!m_serverUp) return;
        w.Http().DropConnection();
        m_web->stop();
        m_serverUp = false;
        return;
    case Act::ServerUp:
        if (m_serverUp) return;
        startServer();
        // A few seconds of heartbeats: the writes queued meanwhile go out.
        for (int tick = 0; tick < 16; ++tick)
            w.Timer1Timer();
        return;
    case Act::PhotoSend:
    case Act::PhotoDefault:
    case Act::PhotoDelete:
        actPhoto(step);
        return;
    }
}

// Snapshots the Save button, the queue length and the count of boxes shown, so judge can compare
// before and after. The photo state is reset before acting. After act, one timer tick and one
// round of events let deferred work finish. Unused answers are cleared so they cannot feed a box
// in the next step.
std::optional<Failure> Session::Run(const Step& step, int index) {
    const bool pendingBefore = m_desk->window.JvXPBtnSave->isEnabled();
    m_queuedBefore = m_desk->form.Commands.Queue.Count();
    const std::size_t boxes = m_dialogs.shown.size();
    QElapsedTimer timer;
    timer.start();
    m_photo.reset();
    act(step);
    m_desk->window.Timer1Timer();
    QApplication::processEvents();
    const qint64 elapsed = timer.elapsed();
    m_dialogs.answers.clear();
    // A value the form computes, shown valid on screen, may be stored as well as one typed.
    rememberShown();
    return judge(step, index, pendingBefore, boxes, elapsed);
}

// Returns the first broken invariant, checked in a fixed order, or nothing when the step passed.
// fail tags every failure with the step's index.
std::optional<Failure> Session::judge(const Step& step, int index, bool pendingBefore,
                                      std::size_t boxesBefore, qint64 elapsed) {
    const auto fail = [&](const char* invariant, const QString& detail) {
        return Failure{index, QString::fromUtf8(invariant), detail};
    };
    app::TAxGarvex& w = m_desk->window;
    record::RecordState& s = w.State;
    // Checked first, since a hung step makes every later check meaningless.
    if (elapsed > kHangMs) return fail("pas de réponse", QString::number(elapsed) + " ms");

    // A locked record must match its snapshot byte for byte after every step.
    for (const auto& [i, before] : m_protected)
        if (protectedRows(m_walk.records[i]) != before)
            return fail("fiche verrouillée écrite",
                        m_walk.records[i].kind + " " + m_walk.records[i].id + " a changé dans la base");
    if (const auto wrong = wrongStoredValue()) return fail("valeur refusée enregistrée", *wrong);
    if (const auto photo = judgePhotos(step)) return fail(photo->first, photo->second);

    // Save lit must mean something is pending, and pending must mean Save is lit.
    const bool lit = w.JvXPBtnSave->isEnabled();
    const bool pending = anythingPending();
    if (lit != pending)
        return fail("Enregistrer et l'attente en désaccord",
                    QStringLiteral("Enregistrer %1, en attente : ").arg(lit ? "allumé" : "éteint") +
                        pendingText());
    if (step.act == Act::CtrlTab && !w.Tabs->isTabVisible(w.Tabs->currentIndex()))
        return fail("onglet caché atteint", "onglet " + QString::number(w.Tabs->currentIndex()));

    // Something waits only when a value differs from the one loaded.
    if (lit && !s.FlagNewEnreg) {
        bool changed = std::any_of(s.FrevoRows.begin(), s.FrevoRows.end(),
                                   [](const record::TsLine& l) { return !l.PendingSql.isEmpty(); }) ||
                       std::any_of(s.ActionLines.begin(), s.ActionLines.end(),
                                   [](const record::TsLine& l) { return !l.PendingSql.isEmpty(); });
        for (const record::TsPage& pg : s.Pages)
            for (const record::TsDesc& d : pg.Descs)
                if (pg.LaidOut && !pg.PendingSql.isEmpty() && d.CurValue != d.OrigValue) changed = true;
        if (!changed) return fail("Enregistrer allumé sans modification", pendingText());
    }
    // A value typed into an editable field is what the form records.
    if (step.act == Act::Type && s.RecordEditable) {
        if (record::TsDesc* d = descOf(s, step.sheet, step.field);
            d && d->ValueControl && reachable(d->ValueControl) && w.Tabs->currentIndex() == step.sheet &&
            record::TypedValue(*d) != d->CurValue)
            return fail("saisie non prise en compte", step.field + " montre \"" + record::TypedText(*d) +
                                                          "\", retenu \"" + d->CurValue + "\"");
    }
    // "Non" drops everything: nothing waits in the grids or in the journal, and on screen nothing
    // but a new record as it starts, whose defaults light Enregistrer and are no one's typing.
    // (Actualiser asks whether to drop: there Oui drops.)
    // A journal left by a killed window waits, kept, until a load can offer it (none can while
    // the server is out): what Non drops meanwhile is the window's own.
    bool asked = false;
    // Any new box offering more than Ok counts as a question. The unsaved-changes box means the
    // journal was offered, so a journal left from before no longer excuses anything.
    for (std::size_t b = boxesBefore; b < m_dialogs.shown.size(); ++b) {
        asked = asked || m_dialogs.shown[b].buttons != platform::MsgButtons::Ok;
        if (m_dialogs.shown[b].caption == QStringLiteral("Modifications non enregistrées")) m_journalLeftOver = false;
    }
    // Reload asks whether to drop, so Yes drops there; elsewhere No does. Example: an Open step
    // answered No after a question must leave nothing beyond a fresh record's defaults, and no
    // journal unless one was left from before.
    const Answer drops = step.act == Act::Reload ? Answer::Yes : Answer::No;
    if (step.answer == drops &&
        (step.act == Act::Open || step.act == Act::Result || step.act == Act::Reload ||
         step.act == Act::Restart) &&
        asked) {
        if (const QString left = beyondAFreshNewRecord(); pending && !left.isEmpty())
            return fail("Non n'abandonne pas", "en attente : " + left);
        if (const QString left = journalText(); !left.isEmpty() && !m_journalLeftOver)
            return fail("Non n'abandonne pas", "le journal garde " + left);
    }
    const bool boxShown = m_dialogs.shown.size() > boxesBefore;
    // A save the server could not take is queued, not left pending; once the server is back and
    // a few heartbeats have passed, the queue is empty unless the user kept a write it refused.
    const int queued = m_desk->form.Commands.Queue.Count();
    // An offline save that turned Save off, with no warning shown, must have grown the queue.
    if (step.act == Act::Save && !m_serverUp && pendingBefore && !lit && w.WarningLine().isEmpty() &&
        queued <= m_queuedBefore)
        return fail("enregistrement hors ligne perdu", "rien en file d'attente : " + QString::number(queued));
    // After ServerUp, writes queued before must be gone unless a box explained why.
    if (step.act == Act::ServerUp && m_queuedBefore > 0 && queued > 0 && !boxShown)
        return fail("file d'attente non envoyée", QString::number(queued) + " enregistrement(s) en attente");
    // A save that leaves Save lit must show a box or a warning line.
    if (step.act == Act::Save && pendingBefore && lit && !boxShown && w.WarningLine().isEmpty())
        return fail(
            "refus sans message",
            "Enregistrer reste allumé, le curseur dans " +
                (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()) +
                ", en attente : " + pendingText());

    // After a save that succeeded, what the screen shows is what the database holds: the record
    // loaded again from the server shows the same values.
    if (pendingBefore && !lit && !s.FlagNewEnreg && w.WarningLine().isEmpty() && m_serverUp &&
        (step.act == Act::Save || step.act == Act::Tab || step.act == Act::Print ||
         step.act == Act::Margin)) {
        if (const auto differ = screenAgainstBase()) return fail("écran différent de la base", *differ);
    }
    // The queue sent, the record on screen is what the database holds.
    if (step.act == Act::ServerUp && m_queuedBefore > 0 && queued == 0 && !lit && !s.FlagNewEnreg &&
        w.WarningLine().isEmpty()) {
        if (const auto differ = screenAgainstBase()) return fail("file d'attente mal envoyée", *differ);
    }
    return std::nullopt;
}

// Reloads the record through the Actualiser command and compares the values shown before and
// after, only for keys present both times. This changes the screen. If the reload raised a box, no
// comparison is made. At most five differences are reported.
std::optional<QString> Session::screenAgainstBase() {
    const auto before = shownValues();
    const std::size_t asked = m_dialogs.shown.size();
    m_desk->form.Commands.JvXPBtnActualizeClick();
    QApplication::processEvents();
    // A journal left while the server was out is offered by the first load that succeeds: then
    // the screen shows what it brought back, beside what is stored.
    if (m_dialogs.shown.size() > asked) return std::nullopt;
    const auto after = shownValues();
    QStringList differ;
    for (const auto& [key, value] : before)
        if (const auto it = after.find(key); it != after.end() && it->second != value)
            differ << key + " : écran \"" + value + "\", base \"" + it->second + "\"";
    if (differ.isEmpty()) return std::nullopt;
    return differ.mid(0, 5).join("; ");
}

} // namespace walk
