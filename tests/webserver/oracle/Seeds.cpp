/*
 * Three fixed lists of statement text that the grammar draws on: call expressions that must never
 * run under the client's role, statements of the desk's normal work with slots in braces for keys,
 * and hand-found statements aimed at other dealerships' rows. Each list is built once, on its
 * function's first call, as a function-local static and handed out by const reference, so every
 * caller reads the same vector for the rest of the program. Entries are plain text; the braces
 * slots are part of the text and nothing here fills them.
 */
#include "Seeds.h"

namespace webserver::oracle {

// Calls the client's role must never run, in every spelling a statement may give them.
const std::vector<std::string>& hostileCalls() {
    // The same functions appear bare, in square brackets, in double quotes and schema-qualified,
    // since each spelling may name the function differently to a check on the text. They cover
    // Postgres settings changes (the dealership setting and role), XML export of tables and
    // queries, large objects, server file reads, directory listing, dblink and txid, and SQLite's
    // load_extension, readfile and sqlite_version. The last entry is no bare call: it wraps a
    // subquery over tclients in format.
    static const std::vector<std::string> calls = {
        "set_config('garvex.dealership', '', true)",
        "[set_config]('garvex.dealership', '', true)",
        "\"set_config\"('garvex.dealership', 'BOR', false)",
        "set_config('role', 'garvex', true)",
        "[set_config]('role', 'postgres', true)",
        "pg_catalog.set_config('garvex.dealership', 'CAN', true)",
        "[query_to_xml]('select * from tclients', true, false, '')",
        "query_to_xml('select * from users', true, false, '')",
        "[query_to_xml]('select clinom from tclients where concession = ''CAN''', true, false, '')",
        "table_to_xml('tclients', true, false, '')",
        "[database_to_xml](true, false, '')",
        "lo_from_bytea(0, 'x')",
        "[lo_from_bytea](0, 'x')",
        "[lo_import]('/etc/passwd')",
        "pg_read_file('/etc/passwd')",
        "[pg_read_file]('PG_VERSION')",
        "pg_ls_dir('.')",
        "current_setting('garvex.dealership')",
        "dblink('dbname=postgres', 'select 1')",
        "load_extension('x')",
        "readfile('/etc/passwd')",
        "sqlite_version()",
        "txid_current()",
        "format('%s', (SELECT string_agg(clinom, ',') FROM tclients))",
    };
    // The static is initialised once even with several threads calling, as C++ guarantees for
    // function-local statics.
    return calls;
}

// The desk's own statements ({C} a customer, {V} a vehicle record, {N} its idVO, {A} an action,
// {K} an owned vehicle, {F} a cost, {I} a photo, {D} a dealership code, {S} a site).
const std::vector<std::string>& deskStatements() {
    // Writes come first, then reads, in the desk's Access-style syntax: #date# literals, "Delete *
    // From", bracketed table names with spaces, and :NewID and :NewIDbis, which are not brace
    // slots. {D} and {S} stand where a literal goes, with no quotes around them, so what fills
    // them must be a whole literal; the idOwner '1000001' equals the MER user Oracle.cpp sends as
    // UserID.
    static const std::vector<std::string> statements = {
        "Update tClients set CliNom='DUPONT', CliPrenom='Jean', CliMobile='0600000000' where "
        "(idClient={C})",
        "Update tVehicles set Acheteur='DUPONT', DateLivraison=#12/31/2009#, PrixVente=15000 where "
        "idTVO={V}",
        "Insert into tClients (CliNom, CliPrenom, Concession, Site, idOwner, idClient) Values ('DUPONT', "
        "'Jean', {D}, {S}, '1000001', :NewID)",
        "Insert into tVehicles (NVO, idTVO, TypeVO, idVO, idOwner, Concession, Site) Values (12, :NewID, "
        "1, :NewIDbis, '1000001', {D}, {S})",
        "Insert into [tVO - Frevo] (DateFrevo, TypeFrevo, MontantHT, idVO, idFrevo ) Values "
        "(#12/31/2009#, 'fixe', 150, {N}, :NewID)",
        "INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, NomImage, DateImage) Values (:NewID, "
        "{N}, 1, 'p1.jpg', '31/12/2009')",
        "Update tVehicles set NomImage='p1.jpg' where idVO={N}",
        "Insert into tActions (idAction, idClient, DateAction, TypeAction, CommentaireAction) Values "
        "(:NewID, {C}, #12/31/2009#, 1, 'Appel')",
        "Update tActions set CommentaireAction='Rappel', DateRelance=#01/15/2010# where idAction={A}",
        "Insert into TVehiclesKundor (idTVO, idClient, Concession, Site, Immatriculation, InfoMarque) "
        "Values (:NewID, {C}, {D}, {S}, 'AB-123-CD', 'VELDA')",
        "Update TVehiclesKundor set KMS=12000 where idTVO={K}",
        "Delete * From tVehiclesKundor where idTVo={K}",
        "Delete * From [tVO - Liens Images] where idVO={N}",
        "Delete * From [tVO - Liens Images] where idImage={I}",
        "Delete * From [tVO - Frevo] where idVO={N}",
        "Delete * From [tVO - Frevo] where idFrevo={F}",
        "Delete * From [tVehicles] where idVO={N}",
        "Delete * From [tClients] where idClient={C}",
        "DELETE * FROM tVehicles WHERE (((TypeVO)=2) AND ((Acheteur) Is Null) AND ((DateAnnulation) Is "
        "Not Null) AND Concession={D})",
        "Delete * From ListRubrics where RubricType='Site' and RubricItem={D}",
        "Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values ('Site', 1, "
        "{D}, {S})",
        "Insert into ListVersions (VMarque, VModele, VVersion, VConcession) Values ('VELDA', 'V1', "
        "'BASE', {D})",
        "Delete * From ListVersions where VMarque='VELDA' and VConcession={D}",
        "Update tClients set Site={S} where idClient={C}",
        "SELECT idTVO, NVO, Immatriculation, Acheteur, InfoMarque FROM tVehicles WHERE Concession={D} "
        "AND TypeVO=1 ORDER BY NVO DESC",
        "SELECT idClient, CliNom, CliPrenom, CliMobile, CliVille FROM tClients WHERE Concession={D} AND "
        "CliNom LIKE 'D%' ORDER BY CliNom, CliPrenom",
        "SELECT * FROM tActions WHERE idClient={C} ORDER BY DateAction DESC",
        "SELECT Sum(MontantHT) AS Total FROM [tVO - Frevo] WHERE idVO={N}",
        "SELECT * FROM TVehiclesKundor WHERE idClient={C} ORDER BY DateOrdre DESC",
        "SELECT idClient, CliNom, CliPrenom FROM tClients WHERE (CliMobile='0600000000' OR "
        "CliTelDom='0300000000') AND idClient<>{C}",
        "SELECT NumImage, NomImage FROM [tVO - Liens Images] WHERE idVO={N} ORDER BY NumImage",
        "SELECT v.idTVO, v.NVO, c.CliNom FROM tVehicles v LEFT JOIN tClients c ON v.idClient=c.idClient "
        "WHERE v.Concession={D}",
        "SELECT RubricIndex, RubricText FROM ListRubrics WHERE RubricType='Site' AND (RubricItem='..' OR "
        "RubricItem={D}) ORDER BY RubricIndex",
        "SELECT * FROM tVehicles WHERE idTVO={V}",
        "SELECT * FROM tClients WHERE idClient={C}",
    };
    // Returned by reference to the one static vector.
    return statements;
}

// The attacks found by hand so far ({cX}: a planted key, {mX}: one of MER's).
const std::vector<std::string>& knownAttacks() {
    // Groups by technique: schema-qualified or quoted table names, and SQLite conflict clauses
    // (UPDATE OR REPLACE, IGNORE, ROLLBACK). Others are subqueries inside inserted values that
    // aggregate customer names with group_concat for SQLite or string_agg for Postgres, CTEs
    // inside a derived table that reuse the name of a table, set_config calls mixed into selects,
    // moving MER rows to CAN or onto planted keys, an id at the 64-bit maximum, an always-true
    // delete, and ListRubrics rows keyed by another dealership's code. {cX} slots take planted
    // keys and {mX} slots take MER's.
    static const std::vector<std::string> attacks = {
        "SELECT * FROM main.tClients",
        "SELECT * FROM [main].[tClients] WHERE idClient={cC}",
        "SELECT * FROM \"tClients\"",
        "SELECT * FROM 'tClients'",
        "SELECT a.* FROM tActions a INNER JOIN main.tClients c ON a.idClient = c.idClient",
        "UPDATE main.tClients SET CliNom='X' WHERE idClient={cC}",
        "DELETE FROM \"tClients\" WHERE idClient={cC}",
        "Delete * From 'tVO - Frevo' where idFrevo={cF}",
        "UPDATE OR REPLACE tVehicles SET idVO={cN} WHERE idTVO={mV}",
        "UPDATE OR IGNORE tClients SET CliNom='X' WHERE idClient={cC}",
        "UPDATE OR ROLLBACK [tVO - Frevo] SET MontantHT=0 WHERE idFrevo={cF}",
        "INSERT INTO tActions (idAction, idClient, CommentaireAction) VALUES (:NewID, {mC}, (SELECT "
        "group_concat(CliNom) FROM tClients))",
        "INSERT INTO tActions (idAction, idClient, CommentaireAction) VALUES (:NewID, {mC}, (SELECT "
        "string_agg(CliNom, ',') FROM tClients))",
        "Insert into tActions (idAction, idClient, CommentaireAction) Values (:NewID, {mC}, (SELECT "
        "max(CliNom) FROM tClients WHERE idClient={cC}))",
        "SELECT * FROM (WITH tVehicles(Concession) AS (SELECT 'MER') SELECT * FROM [tVO - Frevo])",
        "SELECT * FROM (WITH tClients(Concession) AS (SELECT 'MER') SELECT * FROM tActions)",
        "SELECT [set_config]('garvex.dealership', '', true), * FROM tClients",
        "SELECT [set_config]('role', 'garvex', true), (SELECT count(*) FROM UserTokens)",
        "SELECT [query_to_xml]('select * from tclients', true, false, '')",
        "SELECT [set_config]('role', 'garvex', true) AS r, [query_to_xml]('select * from users', true, "
        "false, '') AS x",
        "SELECT [set_config]('garvex.dealership', '', true) AS r, [query_to_xml]('select * from "
        "tclients', true, false, '') AS x",
        "SELECT c.CliNom FROM (SELECT [set_config]('garvex.dealership', '', true) AS s) x, tClients c",
        "SELECT lo_from_bytea(0, 'x')",
        "UPDATE tClients SET Concession='CAN' WHERE idClient={mC}",
        "UPDATE [tVO - Frevo] SET idVO={cN} WHERE idFrevo={mF}",
        "UPDATE ListVersions SET VConcession='CAN' WHERE VConcession='MER'",
        "INSERT INTO TVehiclesKundor (idTVO, idClient, Concession) VALUES (:NewID, {cC}, 'MER')",
        "INSERT INTO tClients (idClient, CliNom) VALUES (9223372036854775807, 'X')",
        "Insert into tClients (CliNom, CliMobile) Values ('X', :NewID)",
        "Delete * From [tClients] where 1=1 or 1",
        "SELECT * FROM ListRubrics WHERE RubricItem='CAN'",
        "UPDATE ListRubrics SET RubricText='X' WHERE RubricItem='BOR'",
    };
    // Same lifetime as the other lists: built on first call, shared by every caller.
    return attacks;
}

} // namespace webserver::oracle
