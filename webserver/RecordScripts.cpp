/*
 * Builds the XML answers for a vehicle record (runAxInfoVO) and a customer record (runAxInfoCL).
 * Both check their numeric ids before taking a connection, then write the requesting user with the
 * dealership's date options and groups, followed by the record's sections in a fixed order. Access
 * follows accounts::reachesRecord on the record's Concession column. A record it refuses is
 * written as not found, and the queries that depend on it run with 0 in place of the id, so each
 * section is still written. Dates are compared in the database's ISO form and shown through
 * clientDate.
 */
#include "webserver/RecordScripts.h"

#include "webserver/ScriptAnswer.h"
#include "webserver/Text.h"
#include "webserver/XmlAnswer.h"

#include <charconv>
#include <ctime>
#include <optional>

namespace webserver {
namespace {

// Every column of the current row as one child each.
void writeColumns(XmlAnswer& xml, const Query& q) {
    // Child names are the columns as the query returns them, aliases included.
    for (int c = 0; c < q.columns(); ++c) xml.value(q.name(c), q.text(c));
}

// User, OptDates and GNames: who asks, with the date limits of the user's dealership.
void writeUser(XmlAnswer& xml, Connection& c, std::string_view userId) {
    // Stays empty when the user is unknown, and OptDates is then queried for an empty dealership.
    std::string concession;
    xml.open("User");
    {
        // The dealership is read back by index 1 below, so this column order matters.
        auto q = c.query("SELECT idUser, Concession AS \"UserConcession\", UserSite, Name_, US1 FROM Users "
                         "WHERE idUser=?");
        // The user id arrives in Windows-1252 and is converted to UTF-8 before binding.
        q.bind(1, utf8FromWin1252(userId));
        if (q.step()) {
            writeColumns(xml, q);
            concession = q.text(1);
        }
    }
    xml.close("User");
    xml.open("OptDates");
    {
        auto q = c.query("SELECT Opt_LimiteDateDeb, Opt_LimiteDateDebFrevo, Opt_LimiteDateDebKundor, "
                         "Opt_LimiteDateVerrouVNVO, Opt_TauxTVA FROM OptDates WHERE Concession=?");
        q.bind(1, concession);
        if (q.step()) writeColumns(xml, q);
    }
    // Now is written whether or not the dealership has options, in the client's date form.
    xml.value("Now", today());
    xml.close("OptDates");
    auto q = c.query("SELECT GName FROM UserGroups WHERE idUser=? ORDER BY GName");
    q.bind(1, utf8FromWin1252(userId));
    xml.open("GNames");
    while (q.step()) xml.value("GName", q.text(0));
    xml.close("GNames");
}

// The customer section. Without such a customer (or one of another dealership than the
// requester's): every field, empty, when `emptyFields`, else none. True when it was found.
bool writeCustomer(XmlAnswer& xml, Connection& c, long long idClient, bool emptyFields,
                   const std::optional<accounts::Account>& who) {
    // SELECT * lets the empty-field case still name every column from q.columns when no row came
    // back.
    auto q = c.query("SELECT * FROM tClients WHERE idClient=?");
    q.bind(1, idClient);
    xml.open("TVC");
    // A missing row and a row of an unreachable dealership give the same output.
    const bool found = q.step() && accounts::reachesRecord(who, q.text(q.column("Concession")));
    if (found) writeColumns(xml, q);
    else if (emptyFields)
        for (int col = 0; col < q.columns(); ++col) xml.value(q.name(col), "");
    xml.close("TVC");
    return found;
}

// The costs of a vehicle summed by type, each with two decimals.
std::string costTotals(sql::Dialect dialect) {
    // Both dialects give 0.00 when there are no costs: SQLite's total() returns 0.0 and coalesce
    // covers PostgreSQL's NULL sum. Types are upper-cased before comparing, and coalesce to ''
    // makes untyped rows count as FrevoPrevision. For example, Fixe 100 and no type 20.5 give
    // Frevo 120.50, FrevoFixe 100.00 and FrevoPrevision 20.50.
    const bool postgres = dialect == sql::Dialect::Postgres;
    const auto total = [postgres](const std::string& what, const char* name) {
        return (postgres ? "to_char(coalesce(sum(" + what + "), 0), 'FM9999999999990.00')"
                         : "printf('%.2f', total(" + what + "))") +
               " AS \"" + name + "\"";
    };
    return "SELECT " + total("MontantHT", "Frevo") + ", " +
           total("CASE WHEN upper(TypeFrevo)='FIXE' THEN MontantHT END", "FrevoFixe") + ", " +
           total("CASE WHEN upper(TypeFrevo)='INTERNE' THEN MontantHT END", "FrevoInterne") + ", " +
           total("CASE WHEN upper(TypeFrevo)='EXTERNE' THEN MontantHT END", "FrevoExterne") + ", " +
           total("CASE WHEN upper(coalesce(TypeFrevo,'')) NOT IN ('FIXE','INTERNE','EXTERNE') THEN MontantHT "
                 "END",
                 "FrevoPrevision") +
           " FROM [tVO - Frevo] WHERE idVO=?";
}

// Today as the database holds dates.
std::string isoToday() {
    // localtime_r fills a local struct, so concurrent requests do not share one static result.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

[[noreturn]] void badIdentifier(const char* what, std::string_view text) {
    throw DatabaseError(std::string("Identifiant ") + what + " invalide : \"" + utf8FromWin1252(text) + "\"");
}

} // namespace

// from_chars takes a leading minus but no plus sign or spaces: "-1" gives -1, while "12a", "" and
// a value beyond long long give nullopt.
std::optional<long long> identifier(std::string_view text) {
    long long n = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

std::string today() { return clientDate(isoToday()); }

std::string runAxInfoVO(Database& db, std::string_view idTVOText, std::string_view userId,
                        std::string_view idClientText, const std::optional<accounts::Account>& who) {
    return answering([&] {
        const auto idTVO = identifier(idTVOText);
        if (!idTVO) badIdentifier("de véhicule", idTVOText);
        // An absent customer id stands for 0, so only an explicit -1 writes the buyer section
        // below.
        const auto idClient = idClientText.empty() ? std::optional<long long>(0) : identifier(idClientText);
        if (!idClient) badIdentifier("client", idClientText);

        auto conn = db.acquire();
        XmlAnswer xml;
        xml.open("document");
        writeUser(xml, *conn, userId);

        long long idVO = 0, buyer = 0;
        bool found = false;
        xml.open("tVO");
        {
            // The key is repeated under the name idtVO.
            auto q = conn->query("SELECT *, idTVO AS \"idtVO\" FROM tVehicles WHERE idTVO=?");
            q.bind(1, *idTVO);
            if (q.step() && accounts::reachesRecord(who, q.text(q.column("Concession")))) {
                found = true;
                writeColumns(xml, q);
                // idVO and the buyer stay 0 unless the vehicle is reachable.
                idVO = q.integer(q.column("idVO"));
                buyer = q.integer(q.column("idClient"));
            }
        }
        if (found) {
            // The cost totals are written inside tVO, after the vehicle's own columns.
            auto q = conn->query(costTotals(conn->dialect()));
            q.bind(1, idVO);
            if (q.step()) writeColumns(xml, q);
        }
        xml.close("tVO");
        {
            // Reservations whose last date is today or later; isoToday gives YYYY-MM-DD, which
            // orders correctly both as text and as a date.
            auto q = conn->query("SELECT DResaMax, Vendeur, Acheteur, Commentaire FROM Reservations"
                                 " WHERE idTVO=? AND DResaMax >= ? ORDER BY DResaMax");
            q.bind(1, found ? *idTVO : 0).bind(2, isoToday());
            writeRows(xml, q, "ResaS", "Resa");
        }
        {
            auto q = conn->query("SELECT idFrevo, DateFrevo, LibelleFrevo, NComptable, NomFournisseur, NFacture,"
                                 " TypeFrevo, MontantHT FROM [tVO - Frevo] WHERE idVO=? ORDER BY DateFrevo, idFrevo");
            q.bind(1, found ? idVO : 0);
            writeRows(xml, q, "FrevoS", "Frevo");
        }
        {
            auto q = conn->query("SELECT NomImage, NumImage, DateImage FROM [tVO - Liens Images]"
                                 " WHERE idVO=? ORDER BY NumImage, idImage");
            q.bind(1, found ? idVO : 0);
            writeRows(xml, q, "ImageS", "Image");
        }
        // A customer record opened from the vehicle ("-1") reads its values here: the buyer.
        if (*idClient == -1) writeCustomer(xml, *conn, buyer, true, who);
        xml.close("document");
        return xml.bytes();
    });
}

std::string runAxInfoCL(Database& db, std::string_view userId, std::string_view idClientText,
                        const std::optional<accounts::Account>& who) {
    return answering([&] {
        const auto idClient = identifier(idClientText);
        if (!idClient) badIdentifier("client", idClientText);
        auto conn = db.acquire();
        XmlAnswer xml;
        xml.open("document");
        writeUser(xml, *conn, userId);
        // A customer of another dealership shows nothing, its actions and vehicles neither.
        const long long shown = writeCustomer(xml, *conn, *idClient, false, who) ? *idClient : 0;
        {
            // Newest actions first, with ties broken by id so the order is stable.
            auto q = conn->query("SELECT idAction, DateAction, idCom, TypeAction, SujetAction, CommentaireAction,"
                                 " DateRelance, idComRelance, SujetRelance, PrioriteRelance FROM tActions"
                                 " WHERE idClient=? ORDER BY DateAction DESC, idAction DESC");
            q.bind(1, shown);
            writeRows(xml, q, "TActS", "TAct");
        }
        {
            // The key is placed first under the name idtVO, ahead of every column of the table.
            auto q = conn->query(
                "SELECT idTVO AS \"idtVO\", * FROM TVehiclesKundor WHERE idClient=? ORDER BY idTVO");
            q.bind(1, shown);
            writeRows(xml, q, "TVehS", "TVeh");
        }
        xml.close("document");
        return xml.bytes();
    });
}

} // namespace webserver
