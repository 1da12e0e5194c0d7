// ReportPDF over real HTTP: one A4 PDF page per sheet, read back with poppler; an unknown sheet or
// record answers a French error page and no PDF.
#include "WebServerFixture.h"

#include <cstdio>
#include <fstream>

namespace webserver::test {
namespace {

// What a poppler tool prints about a PDF file (`text`: pdftotext, which writes to "-").
std::string poppler(const std::string& tool, const std::filesystem::path& pdf, bool text = false) {
    // pdftotext is given "-" so that it writes the text to standard output. Standard error is
    // merged into the output, so a tool's complaint shows up in the test's failure message.
    const std::string command = tool + " '" + pdf.string() + "'" + (text ? " -" : "") + " 2>&1";
    std::string out;
    // If popen fails, the result is an empty string, and every find check on it then fails.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        // Reads in chunks of up to 4096 bytes until fread returns 0, at end of output or on error.
        while (const std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

class Reports : public WebServerTest {
protected:
    httplib::Result report(const std::string& query) { return m_http->Get("/ReportPDF?" + query); }
    // Writes the bytes into the test's directory under name. Each sheet reuses "sheet.pdf",
    // overwriting the previous one.
    std::filesystem::path save(const std::string& bytes, const std::string& name) {
        const auto file = m_dir / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
};

TEST_P(Reports, EachSheetIsOneA4PageOfItsRecord) {
    // The first vehicle with TypeVO 1 that has an image, so the photo check at the end of the test
    // has a picture to find.
    const std::string vo = scalar("SELECT idVO FROM tVehicles WHERE TypeVO = 1 AND NomImage IS NOT NULL ORDER BY idTVO LIMIT 1");
    const std::string vd = scalar("SELECT idVO FROM tVehicles WHERE StatutVD IS NOT NULL ORDER BY idTVO LIMIT 1");
    const std::string customer = scalar("SELECT min(idClient) FROM tClients");
    ASSERT_NE(vo, "");
    ASSERT_NE(vd, "");
    // For each sheet: its query, a title its text must contain, and the record's number (or the
    // customer's name) that must also appear.
    const struct {
        std::string query, title, number;
    } sheets[] = {
        {"rptSelect=idVO=" + vo + "&rptName=VO%20-%20Fiche%20Commerciale", "Véhicule d'occasion",
         scalar("SELECT NVO FROM tVehicles WHERE idVO=" + vo)},
        {"rptSelect=idVO=" + vo + "&rptName=VO+-+Feuille+de+Marge", "Feuille de marge",
         scalar("SELECT NVO FROM tVehicles WHERE idVO=" + vo)},
        {"rptSelect=idVO=" + vd + "&rptName=VD%20-%20Fiche%20Commerciale", "Véhicule de démonstration",
         scalar("SELECT NVO FROM tVehicles WHERE idVO=" + vd)},
        {"rptSelect=idVO=" + vd + "&rptName=VD%20-%20Fiche%20Commerciale2", "Prix catalogue",
         scalar("SELECT NVO FROM tVehicles WHERE idVO=" + vd)},
        {"rptSelect=idClient=" + customer + "&rptName=Fiche%20Kundor", "Fiche client",
         scalar("SELECT CliNom FROM tClients WHERE idClient=" + customer)},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.query);
        const auto res = report(s.query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/pdf");
        // rfind at position 0 only matches at the start, so this checks that the body begins with
        // the PDF header.
        ASSERT_EQ(res->body.rfind("%PDF-", 0), 0u);
        const auto file = save(res->body, "sheet.pdf");
        const std::string info = poppler("pdfinfo", file);
        EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
        // 595.28 x 841.89 points is the A4 page size as pdfinfo prints it.
        EXPECT_NE(info.find("595.28 x 841.89"), std::string::npos) << info;
        const std::string text = poppler("pdftotext -layout", file, true);
        EXPECT_NE(text.find(s.title), std::string::npos) << text;
        EXPECT_NE(text.find(s.number), std::string::npos) << text;
    }
    // The commercial sheet carries the vehicle's default photo as it is stored.
    const auto res = report(sheets[0].query);
    // sheets[0] is the VO commercial sheet. pdfimages -list names each image's encoding, and jpeg
    // must be among them.
    const std::string images = poppler("pdfimages -list", save(res->body, "photo.pdf"));
    EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
}

TEST_P(Reports, AnUnknownSheetOrRecordIsAFrenchPageAndNoPdf) {
    const std::string vo = scalar("SELECT min(idVO) FROM tVehicles");
    const struct {
        std::string query;
        int status;
        const char* says;
    } cases[] = {
        {"rptSelect=idVO=" + vo + "&rptName=VO%20-%20Fiche%20Secrete", 404, "Fiche inconnue"},
        {"rptSelect=idVO=999999999&rptName=VO%20-%20Fiche%20Commerciale", 404, "Véhicule introuvable"},
        {"rptSelect=idClient=999999999&rptName=Fiche%20Kundor", 404, "Client introuvable"},
        {"rptSelect=idClient=" + vo + "&rptName=VO%20-%20Feuille%20de%20Marge", 400, "attend rptSelect=idVO"},
        {"rptSelect=idVO=1%20OR%201&rptName=VO%20-%20Fiche%20Commerciale", 400, "Fiche non demandée"},
        {"rptName=Fiche%20Kundor", 400, "Fiche non demandée"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto res = report(c.query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        // Every refusal is an HTML page, and its body must never contain a PDF header.
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=UTF-8");
        EXPECT_NE(res->body.find(c.says), std::string::npos) << res->body;
        EXPECT_EQ(res->body.find("%PDF"), std::string::npos);
    }
}

GARVEX_ON_BOTH_BACKENDS(Reports);

} // namespace
} // namespace webserver::test
