// AxInfoVO and AxInfoCL, read back as the record form reads them.
#include "WebServerFixture.h"

#include "server/SqlLiterals.h"

#include <QDate>
#include <QRegularExpression>

namespace webserver::test {
namespace {

using server::TXml;

class RecordScripts : public WebServerTest {};

// The vehicle chosen has at least one Frevo line and a NomImage, so the cost and photo checks
// below have data to compare.
TEST_P(RecordScripts, UsedVehicleCarriesUserDatesGroupsValuesCostsAndPhotos) {
    // A used vehicle of the first dealership with photos and costs.
    const std::string id = scalar("SELECT v.idTVO FROM tVehicles v WHERE TypeVO=1 AND Concession='MER' AND EXISTS"
                                  " (SELECT 1 FROM [tVO - Frevo] f WHERE f.idVO=v.idVO) AND NomImage IS NOT NULL LIMIT 1");
    ASSERT_FALSE(id.empty());
    // User 1000001 is expected to be at MER on site "#", with LILLE as US1.
    const TXml xml = get("AxInfoVO", "idTVO=" + id + "&UserID=1000001");
    EXPECT_EQ(warning(xml), "");
    EXPECT_EQ(child(xml, "User", "UserConcession"), "MER");
    EXPECT_EQ(child(xml, "User", "UserSite"), "#");
    EXPECT_EQ(child(xml, "User", "US1"), "LILLE");
    EXPECT_EQ(child(xml, "OptDates", "Opt_LimiteDateVerrouVNVO"), "01/01/2025");
    EXPECT_EQ(child(xml, "OptDates", "Now"), QDate::currentDate().toString("dd/MM/yyyy"));
    // The walk runs on a copy, so xml itself stays as it was for the later child calls.
    TXml groups = xml;
    server::XmlSelect(groups, "GNames");
    QStringList names;
    while (server::XmlNext(groups, "GName")) names << groups.Item;
    // The four group names must come back in exactly this order.
    EXPECT_EQ(names, QStringList({"COMPTA", "KUNDOR", "SUPERADMINS", "SVO"}));

    EXPECT_EQ(child(xml, "tVO", "idtVO"), QString::fromStdString(id));
    EXPECT_EQ(child(xml, "tVO", "TypeVO"), "1");
    EXPECT_EQ(child(xml, "tVO", "Concession"), "MER");
    EXPECT_EQ(child(xml, "tVO", "idVO"), QString::fromStdString(scalar("SELECT idVO FROM tVehicles WHERE idTVO=" + id)));
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(child(xml, "tVO", "DateEntree")).hasMatch());
    // Prices come with exactly two decimals, for example 12500.00.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d\\d$").match(child(xml, "tVO", "PrixVente")).hasMatch());

    // Frevo is the total of the cost lines the same answer lists.
    TXml costs = xml;
    server::XmlSelect(costs, "FrevoS");
    double total = 0;
    int lines = 0;
    while (server::XmlNext(costs, "Frevo")) {
        QString amount;
        server::XmlGet(costs, "MontantHT", amount);
        total += amount.toDouble();
        ++lines;
    }
    EXPECT_GT(lines, 0);
    // The total is formatted to two decimals. For example, lines of 100.00 and 25.50 add up to
    // 125.5, which QString::number(total, 'f', 2) writes as "125.50".
    EXPECT_EQ(child(xml, "tVO", "Frevo"), QString::number(total, 'f', 2));

    // The photo count in the answer must equal the count of image links joined through idVO for
    // this idTVO.
    const int photos = itemCount(xml, "ImageS", "Image");
    EXPECT_EQ(QString::number(photos), QString::fromStdString(scalar(
        "SELECT count(*) FROM [tVO - Liens Images] i JOIN tVehicles v ON v.idVO=i.idVO WHERE v.idTVO=" + id)));
    // The first NomImage under ImageS must match the vehicle's own NomImage.
    EXPECT_EQ(child(xml, "ImageS", "NomImage"), child(xml, "tVO", "NomImage"));
}

TEST_P(RecordScripts, ReservationAndBuyerSectionOfAVehicle) {
    const std::string vn = scalar("SELECT idTVO FROM Reservations LIMIT 1");
    ASSERT_FALSE(vn.empty());
    const TXml reserved = get("AxInfoVO", "idTVO=" + vn + "&UserID=1000001");
    EXPECT_FALSE(child(reserved, "ResaS", "DResaMax").isEmpty());
    EXPECT_EQ(child(reserved, "ResaS", "Commentaire"), "Attente accord de financement");

    // idClient -1: the customer section is the buyer's; without a buyer, its fields are empty.
    const std::string sold = scalar("SELECT idTVO FROM tVehicles WHERE idClient IS NOT NULL LIMIT 1");
    // The third argument "-1" is the idClient that asks for the buyer's section.
    const TXml withBuyer = get("AxInfoVO", "idTVO=" + sold + "&UserID=1000001", "-1");
    EXPECT_EQ(child(withBuyer, "TVC", "idClient"),
              QString::fromStdString(scalar("SELECT idClient FROM tVehicles WHERE idTVO=" + sold)));
    EXPECT_FALSE(child(withBuyer, "TVC", "CliNom").isEmpty());
    const std::string unsold = scalar("SELECT idTVO FROM tVehicles WHERE idClient IS NULL LIMIT 1");
    const TXml noBuyer = get("AxInfoVO", "idTVO=" + unsold + "&UserID=1000001", "-1");
    // The value is preset to "unset", so the test only passes if XmlGet actually sets it to an
    // empty string.
    QString name = "unset";
    TXml c = noBuyer;
    server::XmlSelect(c, "TVC");
    server::XmlGet(c, "CliNom", name);
    EXPECT_EQ(name, "");
}

TEST_P(RecordScripts, UnknownOrMalformedIdentifiers) {
    // An unknown idTVO is not an error: the answer carries no warning, no TypeVO and no cost
    // lines.
    const TXml missing = get("AxInfoVO", "idTVO=999999&UserID=1000001");
    EXPECT_EQ(warning(missing), "");
    EXPECT_EQ(child(missing, "tVO", "TypeVO"), ""); // a new record: no TypeVO, the client defaults it
    EXPECT_EQ(itemCount(missing, "FrevoS", "Frevo"), 0);
    // A non-numeric idTVO is refused with a warning before any query runs on it.
    const TXml bad = get("AxInfoVO", "idTVO=12;drop&UserID=1000001");
    EXPECT_TRUE(warning(bad).startsWith("Identifiant de véhicule invalide")) << warning(bad).toStdString();
    // An unknown UserID gets an empty User section and no groups.
    const TXml stranger = get("AxInfoVO", "idTVO=1001&UserID=42");
    EXPECT_EQ(child(stranger, "User", "UserConcession"), "");
    EXPECT_EQ(itemCount(stranger, "GNames", "GName"), 0);
}

TEST_P(RecordScripts, CustomerWithActionsAndOwnedVehicles) {
    // The customer chosen has both actions and owned vehicles, so both lists are compared against
    // their counts.
    const std::string id = scalar("SELECT c.idClient FROM tClients c WHERE EXISTS (SELECT 1 FROM tActions a WHERE"
                                  " a.idClient=c.idClient) AND EXISTS (SELECT 1 FROM TVehiclesKundor k WHERE"
                                  " k.idClient=c.idClient) LIMIT 1");
    ASSERT_FALSE(id.empty());
    const TXml xml = get("AxInfoCL", "UserID=1000003", id);
    EXPECT_EQ(warning(xml), "");
    EXPECT_EQ(child(xml, "User", "Name_"), "Chloe SUIVI");
    EXPECT_EQ(child(xml, "TVC", "idClient"), QString::fromStdString(id));
    EXPECT_EQ(child(xml, "TVC", "Concession"), QString::fromStdString(scalar("SELECT Concession FROM tClients WHERE idClient=" + id)));
    EXPECT_EQ(QString::number(itemCount(xml, "TActS", "TAct")),
              QString::fromStdString(scalar("SELECT count(*) FROM tActions WHERE idClient=" + id)));
    EXPECT_EQ(QString::number(itemCount(xml, "TVehS", "TVeh")),
              QString::fromStdString(scalar("SELECT count(*) FROM TVehiclesKundor WHERE idClient=" + id)));
    // Page 8 selects "TVeh" by prefix and reads its first vehicle straight away.
    EXPECT_EQ(child(xml, "TVeh", "idtVO"),
              QString::fromStdString(scalar("SELECT min(idTVO) FROM TVehiclesKundor WHERE idClient=" + id)));
    EXPECT_FALSE(child(xml, "TVeh", "InfoMarque").isEmpty());
}

TEST_P(RecordScripts, TextValuesAreEscapedForTheTagReader) {
    const std::string id = scalar("SELECT min(idClient) FROM tClients");
    // QuoteSqlText turns the text into an SQL literal, so the update stores the characters as they
    // are.
    const std::string text = server::QuoteSqlText("a<b> & c\r\nd").toStdString();
    const TXml ok = update("Update tClients set CliObservations=" + text + ", CliNom='ÉLODIE' where (idClient=" + id + ")");
    ASSERT_EQ(warning(ok), "");
    const std::string raw = getRaw("AxInfoCL", "UserID=1000001", id);
    // "a<b> & c\r\nd" is expected on the wire as "a&lt;b&gt; &amp; c&cr;d". The CR-LF pair becomes
    // the single entity &cr;.
    EXPECT_NE(raw.find("<CliObservations>a&lt;b&gt; &amp; c&cr;d</CliObservations>"), std::string::npos);
    EXPECT_NE(raw.find("<CliNom>\xC9LODIE</CliNom>"), std::string::npos) << "Windows-1252 on the wire";
    // rfind with position 0 only matches at the start, so the ISO-8859-1 declaration must begin
    // the raw answer.
    EXPECT_EQ(raw.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
}

// The tests above run only through this instantiation of the suite.
GARVEX_ON_BOTH_BACKENDS(RecordScripts);

} // namespace
} // namespace webserver::test
