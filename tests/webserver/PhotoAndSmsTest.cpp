// The photo form post, the photo files and the SMS script.
#include "PhotoForm.h"
#include "WebServerFixture.h"
#include "webserver/Database.h"
#include "webserver/PhotoGenerator.h"

#include <algorithm>

namespace webserver::test {
namespace {

using server::TXml;

class PhotoAndSms : public WebServerTest {
protected:
    std::string fileBytes(const std::string& name) { return test::fileBytes(std::filesystem::path(m_photos) / name); }
};

TEST_P(PhotoAndSms, PhotoPostStoresBothFilesWithItsLink) {
    const std::string big = demo::makeJpeg(640, 480, {10, 20, 200}, 7), mini = demo::makeJpeg(120, 90, {10, 20, 200}, 7);
    auto res = m_http->Post("/garvex/AxInsert", photoForm("M0041001-09", big, mini, photoLinkSql(41001, 9, "M0041001-09")));
    ASSERT_TRUE(res);
    const TXml xml = reader(res->body);
    ASSERT_EQ(warning(xml), "");
    EXPECT_EQ(scalar("SELECT NomImage FROM [tVO - Liens Images] WHERE idImage=" + child(xml, "OutParams", "NewID").toStdString()),
              "M0041001-09");
    EXPECT_EQ(fileBytes("M0041001-09.jpg"), big);
    EXPECT_EQ(fileBytes("M0041001-09m.jpg"), mini);
    auto served = m_http->Get(std::string(kPhotoPath) + "M0041001-09.jpg");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, big);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
}

TEST_P(PhotoAndSms, ARefusedPhotoPostStoresNothing) {
    const std::string jpeg = demo::makeJpeg(120, 90, {1, 2, 3}, 1);
    const std::string good = photoLinkSql(41001, 8, "M0041001-08");
    struct Case {
        std::string name, big, sql;
        const char* message;
    } cases[] = {
        {"../../evil", jpeg, good, "le formulaire nomme le fichier"},
        {"M0041001-08", "not a picture", good, "n'est pas une image JPEG"},
        {"M0041001-08", jpeg, "INSERT INTO [tVO - Liens Images] (idImage, NomImage) VALUES (:NewID, 'x'); DROP TABLE tClients",
         "Une seule instruction"},
        {"M0041001-08", jpeg, "INSERT INTO Users (idUser) VALUES ('x')", "Table non autorisée"},
    };
    const std::string before = fingerprint();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto res = m_http->Post("/AxInsert", photoForm(c.name, c.big, jpeg, c.sql));
        ASSERT_TRUE(res);
        EXPECT_TRUE(warning(reader(res->body)).contains(QString::fromUtf8(c.message))) << res->body;
    }
    EXPECT_EQ(fingerprint(), before);
    for (const auto& entry : std::filesystem::directory_iterator(m_photos))
        EXPECT_EQ(entry.path().filename().string().find("-08"), std::string::npos) << entry.path();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "evil.jpg"));
}

// The photo store with one step made to fail: the commit of the link row, or putting the second
// file in place.
class PhotoFaults : public PhotoAndSms {
protected:
    void adjust(ServerOptions& o) override {
        o.onPhotoStep = [this](std::string_view step) {
            // What a failing commit throws; a failing rename throws a file system error instead.
            if (step == m_failAt) throw DatabaseError("panne simulée à l'étape " + std::string(step));
        };
    }
    std::string m_failAt;
};

TEST_P(PhotoFaults, APhotoAndItsLinkAreStoredTogetherOrNotAtAll) {
    const std::string name = "M0041001-09", sql = photoLinkSql(41001, 9, name);
    const std::string oldBig = demo::makeJpeg(640, 480, {10, 20, 200}, 7),
                      oldMini = demo::makeJpeg(120, 90, {10, 20, 200}, 7);
    auto first = m_http->Post("/AxInsert", photoForm(name, oldBig, oldMini, sql));
    ASSERT_TRUE(first);
    ASSERT_EQ(warning(reader(first->body)), "");
    // The desk deletes a photo's link alone: its files stay, and the number comes back with the
    // next photo sent, whose files replace them.
    ASSERT_EQ(warning(update("Delete * From [tVO - Liens Images] where idVO=41001 and NomImage='" + name + "'")), "");
    const std::string links = scalar("SELECT count(*) FROM [tVO - Liens Images]");
    const auto folder = [&] {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(m_photos))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto filesBefore = folder();

    const std::string newBig = demo::makeJpeg(640, 480, {200, 20, 10}, 8),
                      newMini = demo::makeJpeg(120, 90, {200, 20, 10}, 8);
    for (const std::string& step :
         {std::string("commit"), "rename " + name + "m.jpg", "rename " + name + ".jpg"}) {
        SCOPED_TRACE(step);
        m_failAt = step;
        auto res = m_http->Post("/AxInsert", photoForm(name, newBig, newMini, sql));
        ASSERT_TRUE(res);
        EXPECT_TRUE(warning(reader(res->body)).contains("panne simulée")) << res->body;
        EXPECT_TRUE(fileBytes(name + ".jpg") == oldBig);
        EXPECT_TRUE(fileBytes(name + "m.jpg") == oldMini);
        EXPECT_EQ(folder(), filesBefore);
        EXPECT_EQ(scalar("SELECT count(*) FROM [tVO - Liens Images]"), links);
    }
    // Without a fault the new files replace the old ones, with their row, and nothing is left aside.
    m_failAt.clear();
    auto res = m_http->Post("/AxInsert", photoForm(name, newBig, newMini, sql));
    ASSERT_TRUE(res);
    EXPECT_EQ(warning(reader(res->body)), "");
    EXPECT_TRUE(fileBytes(name + ".jpg") == newBig);
    EXPECT_TRUE(fileBytes(name + "m.jpg") == newMini);
    EXPECT_EQ(folder(), filesBefore);
    EXPECT_EQ(scalar("SELECT count(*) FROM [tVO - Liens Images] WHERE NomImage='" + name + "'"), "1");
}

TEST_P(PhotoAndSms, StoredPhotosAreServedAndOthersAreNot) {
    const std::string name = scalar("SELECT NomImage FROM [tVO - Liens Images] LIMIT 1");
    auto photo = m_http->Get(std::string(kPhotoPath) + name + ".jpg");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->status, 200);
    ASSERT_GT(photo->body.size(), 1000u);
    EXPECT_EQ(photo->body.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(photo->body.substr(photo->body.size() - 2), "\xFF\xD9");
    for (const std::string missing : {"NOPE-01.jpg", "..%2Fdemo.db", "%2E%2E%2Fdemo.db"}) {
        auto res = m_http->Get(std::string(kPhotoPath) + missing);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << missing;
    }
}

TEST_P(PhotoAndSms, SmsIsRecordedAndAnsweredWithTheMarker) {
    const std::string text = "de Merisca LILLE,\r\n\r\npour un test d'envoi \xC3\xA0 M. DUPONT Jean";
    auto ok = m_http->Post("/tools/smssend/smssend.php5",
                           httplib::MultipartFormDataItems{{"destinataire", "+33612345678", "", ""}, {"texte", text, "", ""}});
    ASSERT_TRUE(ok);
    EXPECT_NE(ok->body.find("telephonySmsSend successfull"), std::string::npos);
    EXPECT_EQ(scalar("SELECT Texte FROM SmsMessages"), text);
    auto bad = m_http->Post("/tools/smssend/smssend.php5",
                            httplib::MultipartFormDataItems{{"destinataire", "0612", "", ""}, {"texte", "x", "", ""}});
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->body.find("successfull"), std::string::npos);
    EXPECT_EQ(scalar("SELECT count(*) FROM SmsMessages"), "1");
}

GARVEX_ON_BOTH_BACKENDS(PhotoAndSms);
GARVEX_ON_BOTH_BACKENDS(PhotoFaults);

} // namespace
} // namespace webserver::test
