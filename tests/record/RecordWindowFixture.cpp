/*
 * Builds the setup that every record window test shares. SetUp creates a fresh schema, inserts the
 * base dealership rows and then starts the server. Add writes one StructDesc row, and AddPage and
 * AddField are thin wrappers that fill a Desc for it. Create writes the INI file, clears the edit
 * journal unless asked to keep it, and builds the window with its timer stopped, so the first load
 * runs only when Open or the test calls Timer1Timer. Received drains the server's request log for
 * one script, and TraceLines reads the window's log file.
 */
#include "RecordWindowFixture.h"

#include "platform/Win1252.h"
#include "record/EditJournal.h"

#include <QFile>
#include <QTimer>

namespace {

// Doubles every single quote between the outer quotes, one byte at a time, so O'NEIL becomes
// 'O''NEIL'. An empty string gives ''.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A vehicle dealership with one user holding SVO, KUNDOR and COMPTA, its date limits, and a used
// vehicle 12 of site NORD.
constexpr const char* kBase = R"(
INSERT INTO Concessions VALUES ('MERISCA', 'Merisca Automobiles');
INSERT INTO Sites (Concession, Site, Marques) VALUES ('MERISCA', 'NORD', 'ORLANE');
INSERT INTO Users VALUES ('1000042', 'Martin', 'MERISCA', '#', 'NORD');
INSERT INTO UserGroups VALUES ('1000042', 'USER_SVO'), ('1000042', 'KUNDOR'), ('1000042', 'COMPTA');
INSERT INTO OptDates VALUES ('MERISCA', '2009-01-01', '2009-01-01', '2009-01-01', '2008-01-01', NULL);
INSERT INTO tVehicles (idTVO, idVO, TypeVO, Concession, Site, NVO, InfoMarque, InfoVersion, CV, KMS, DateEntree)
  VALUES (12, 12, 1, 'MERISCA', 'NORD', 4711, 'Orlane', 'Orla 2 1.2 Alize', 5, 42000, '2009-03-01');
)";

} // namespace

void RecordWindowTest::SetUp() {
    Prepare();
    CreateSchema();
    Sql(kBase);
    StartServer();
}

void RecordWindowTest::TearDown() {
    Finish();
}

void RecordWindowTest::Add(const Desc& d) const {
    // Any empty member goes out as SQL NULL rather than '', so the columns a Desc leaves at their
    // default are stored as NULL.
    const auto v = [](const std::string& s) { return s.empty() ? std::string("NULL") : quoted(s); };
    // left, top and notNull are double-quoted as identifiers. Every descriptor is written with the
    // Concession value '..'.
    Sql("INSERT INTO StructDesc (Concession, descInfo, idNum, txtInfo, vInfo, tag, defval, width, \"left\", "
        "top, "
        "height, length, tInfo, tControl, color, \"notNull\", enabled, fieldInfo) VALUES ('..', " +
        v(d.descInfo) + "," + v(d.idNum) + "," + v(d.txtInfo) + "," + v(d.vInfo) + "," + v(d.tag) + "," +
        v(d.defval) + "," + v(d.width) + "," + v(d.left) + "," + v(d.top) + "," + v(d.height) + "," +
        v(d.length) + "," + v(d.tInfo) + "," + v(d.tControl) + "," + v(d.color) + "," + v(d.notNull) + "," +
        v(d.enabled) + "," + v(d.fieldInfo) + ");");
}

void RecordWindowTest::AddPage(const std::string& kind, int page, const std::string& group,
                               const std::string& prefix, const std::string& caption) const {
    Desc d;
    // The page's control prefix travels in defval and its field group in vInfo. The table is
    // always tVehicles here, whatever kind the page is.
    d.descInfo = kind;
    d.idNum = std::to_string(page);
    d.txtInfo = caption;
    d.vInfo = group;
    d.tag = "tVehicles";
    d.defval = prefix;
    Add(d);
}

void RecordWindowTest::AddField(const std::string& group, const std::string& vInfo,
                                const std::string& caption, int left, int top, int width, int tControl,
                                int tInfo, const std::string& tag, const std::string& enabled) const {
    Desc d;
    d.descInfo = group;
    // Every field gets idNum 1, height 315, length 0, color 0 and notNull FALSE. fieldInfo stays
    // empty and is therefore written as NULL.
    d.idNum = "1";
    d.txtInfo = caption;
    d.vInfo = vInfo;
    d.tag = tag;
    d.width = std::to_string(width);
    d.left = std::to_string(left);
    d.top = std::to_string(top);
    d.height = "315";
    d.length = "0";
    d.tInfo = std::to_string(tInfo);
    d.tControl = std::to_string(tControl);
    d.color = "0";
    d.notNull = "FALSE";
    d.enabled = enabled;
    Add(d);
}

QString RecordWindowTest::Base() const {
    return QStringLiteral("http://127.0.0.1:%1/garvex/").arg(web.port());
}

void RecordWindowTest::WriteIni(const Keys& changes) const {
    Keys keys = {{"BaseHRef", Base()},
                 {"HttpRoot", "http://garvex.test/"},
                 {"idTVO", "12"},
                 {"idUser", "1000042"},
                 {"UserConcession", "MERISCA"},
                 {"UserSite", "#"},
                 {"idTypeVO", "1"},
                 {"Trace", "1"},
                 {"URLImages", Base()}};
    // The defaults point the window at the in-process server and at the fixture user on vehicle
    // 12; `changes` is applied over them by WriteIniFile.
    WriteIniFile(keys, changes);
}

QStringList RecordWindowTest::Received(const std::string& script) {
    // AxQuery carries its statement in the SQL parameter, every other script in SQLExecute. A
    // request without that parameter is skipped. Each statement is decoded from Windows-1252, so
    // accented literals compare as typed.
    const char* name = script == "AxQuery" ? "SQL" : "SQLExecute";
    QStringList statements;
    for (const Params& params : TakeRequests(script))
        if (const auto statement = params.find(name); statement != params.end())
            statements << platform::fromWin1252(statement->second);
    return statements;
}

std::unique_ptr<app::TAxGarvex> RecordWindowTest::Create(const Keys& changes) {
    WriteIni(changes);
    // Deleting the journal here keeps values left pending by an earlier window of the same test
    // out of the new one.
    if (!keepJournal) QFile::remove(record::JournalFileName());
    auto w = std::make_unique<app::TAxGarvex>(dialogs);
    // With the timer stopped, the window does not load by itself. The test decides when the first
    // load runs.
    w->Timer1->stop();
    record::AttachRecordForm(*w);
    return w;
}

std::unique_ptr<app::TAxGarvex> RecordWindowTest::Open(const Keys& changes) {
    auto w = Create(changes);
    // Calls the timer handler once, directly, to perform the first load.
    w->Timer1Timer();
    return w;
}

record::TRecordForm& RecordWindowTest::Form(app::TAxGarvex& w) {
    // Expects the record form to be attached, as Create does; the pointer returned by findChild is
    // dereferenced as it comes.
    return *w.findChild<record::TRecordForm*>();
}

QStringList RecordWindowTest::TraceLines() const {
    QFile f(Temp() + "/TAXGarvex.log");
    // A log that cannot be opened yields an empty list.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The log is read as Latin-1 and split on CRLF; removeAll drops the empty lines, including the
    // one after the final line break.
    QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
    lines.removeAll(QString());
    return lines;
}
