// A photo posted with its link row: its files take the name the row gives, are decoded whole, fit
// the dealership's room and reach the disk whole, or nothing is stored.
#include "PhotoForm.h"
#include "WebServerFixture.h"
#include "photos/FullDisk.h"
#include "webserver/PhotoGenerator.h"
#include "webserver/PhotoLink.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <map>
#include <thread>
#include <vector>

namespace webserver::test {
namespace {

// The picture re-encoded progressively, without loss: libjpeg's usual ten scans, or one scan per
// coefficient and colour (190), a valid file that makes a decoder go over the picture 190 times.
std::string progressive(const std::string& baseline, bool scanPerCoefficient) {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    jpeg_error_mgr inErrors{}, outErrors{};
    in.err = jpeg_std_error(&inErrors);
    out.err = jpeg_std_error(&outErrors);
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(baseline.data()), static_cast<unsigned long>(baseline.size()));
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&out, &buffer, &size);
    jpeg_copy_critical_parameters(&in, &out);
    std::vector<jpeg_scan_info> scans;
    if (scanPerCoefficient) {
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int component = 0; component < 3; ++component)
            for (int k = 1; k < 64; ++k)
                scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
        out.scan_info = scans.data();
        out.num_scans = static_cast<int>(scans.size());
    } else {
        jpeg_simple_progression(&out);
    }
    jpeg_write_coefficients(&out, coefficients);
    jpeg_finish_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// The same file claiming another size in its frame header (SOF0), its data unchanged.
std::string claimingSize(std::string jpeg, int width, int height) {
    const auto sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// Bytes of the middle of the compressed data replaced by noise, as a bad transfer would leave them.
std::string damaged(std::string jpeg) {
    unsigned state = 12345;
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 400; ++i) {
        state = state * 1103515245u + 12345u;
        jpeg[i] = static_cast<char>(state >> 16);
    }
    return jpeg;
}

class PhotoUpload : public WebServerTest {
protected:
    void adjust(ServerOptions& o) override {
        if (m_quota) o.photoQuotaBytes = m_quota();
    }
    // The photo folder, name by name.
    std::map<std::string, std::string> folder() {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(m_photos))
            files[e.path().filename().string()] = fileBytes(e.path());
        return files;
    }
    // The warning line the desk would show after posting.
    QString post(const std::string& name, const std::string& big, const std::string& mini, const std::string& sql) {
        auto res = m_http->Post("/garvex/AxInsert", photoForm(name, big, mini, sql));
        if (!res) return "pas de réponse";
        return warning(reader(res->body));
    }
    // A published photo of the other dealership: its vehicle, number and name.
    struct Published {
        long long idVO;
        int number;
        std::string name;
    };
    Published othersPhoto() {
        const std::string first = "SELECT min(l.idImage) FROM [tVO - Liens Images] l JOIN tVehicles v ON v.idVO = "
                                  "l.idVO WHERE v.Concession = 'BOR'";
        const std::string id = scalar(first);
        const auto field = [&](const char* column) {
            return scalar(std::string("SELECT ") + column + " FROM [tVO - Liens Images] WHERE idImage = " + id);
        };
        return {std::stoll(field("idVO")), std::stoi(field("NumImage")), field("NomImage")};
    }

    const std::string m_big = demo::makeJpeg(640, 480, {200, 30, 30}, 5);
    const std::string m_mini = demo::makeJpeg(120, 90, {200, 30, 30}, 5);
    std::function<std::uintmax_t()> m_quota;
};

TEST_P(PhotoUpload, AnotherVehiclesPublishedPhotoIsNeverOverwritten) {
    const Published other = othersPhoto();
    ASSERT_EQ(other.name[0], 'B');
    const std::string own = "M0041001-20";
    struct Case {
        std::string formName, sql;
        const char* refusal;
    } cases[] = {
        // The form names the other's file, the row is the desk's own.
        {other.name, photoLinkSql(41001, 20, own), "le formulaire nomme le fichier"},
        // The row of the desk's vehicle names the other's photo.
        {other.name, photoLinkSql(41001, other.number, other.name), "alors que le cliché"},
        // A second row of the other vehicle, with its photo's number and name.
        {other.name, photoLinkSql(other.idVO, other.number, other.name), "est déjà enregistré"},
        // Files sent with a row that is no photo link.
        {own, "INSERT INTO tActions (idAction, idClient, TypeAction) VALUES (:NewID, 1, 1)", "pas de [tActions]"},
    };
    const auto filesBefore = folder();
    const std::string rowsBefore = fingerprint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_TRUE(post(c.formName, m_big, m_mini, c.sql).contains(QString::fromUtf8(c.refusal)));
    }
    EXPECT_EQ(fingerprint(), rowsBefore);
    EXPECT_TRUE(folder() == filesBefore);
    auto served = m_http->Get(std::string(kPhotoPath) + other.name + ".jpg");
    ASSERT_TRUE(served);
    EXPECT_TRUE(served->body == filesBefore.at(other.name + ".jpg"));

    // The desk's own photo, named as its row names it, goes through.
    EXPECT_EQ(post(own, m_big, m_mini, photoLinkSql(41001, 20, own)), "");
    EXPECT_TRUE(fileBytes(std::filesystem::path(m_photos) / (own + "m.jpg")) == m_mini);
}

TEST_P(PhotoUpload, APictureIsDecodedWholeBeforeItIsPublished) {
    struct Case {
        const char* what;
        std::string big;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"cut in half", m_big.substr(0, m_big.size() / 2), "est incomplète ou abîmée"},
        {"cut in its header", m_big.substr(0, 120), "est incomplète ou abîmée"},
        {"noise in its data", damaged(m_big), "est incomplète ou abîmée"},
        {"a JPEG start then text", "\xFF\xD8\xFF<html><script>alert(1)</script></html>", "est incomplète ou abîmée"},
        {"something after its end", m_big + "<html><script>alert(1)</script></html>", "porte des données après la fin"},
        {"a huge size claimed", claimingSize(m_big, 60000, 60000), "mesure 60000 x 60000 pixels"},
        {"one scan per coefficient", progressive(m_big, true), "plus de 64 passes"},
        {"progressive as usual", progressive(m_big, false), nullptr},
    };
    int number = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "M0041001-" + std::to_string(++number);
        const auto filesBefore = folder();
        const std::string rowsBefore = fingerprint();
        const QString refusal = post(name, c.big, m_mini, photoLinkSql(41001, number, name));
        if (!c.refusal) {
            EXPECT_EQ(refusal, "");
            EXPECT_TRUE(fileBytes(std::filesystem::path(m_photos) / (name + ".jpg")) == c.big);
            continue;
        }
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        EXPECT_EQ(fingerprint(), rowsBefore);
        EXPECT_TRUE(folder() == filesBefore);
    }
}

TEST_P(PhotoUpload, TwoDesksSendingTheSamePhotoAtOnceStoreOneOfThem) {
    const std::string name = "M0041001-20", sql = photoLinkSql(41001, 20, name);
    const std::string bigs[] = {m_big, demo::makeJpeg(640, 480, {30, 30, 200}, 6)};
    QString answers[2];
    std::vector<std::thread> desks;
    for (int i = 0; i < 2; ++i)
        desks.emplace_back([&, i] {
            httplib::Client desk("127.0.0.1", m_port);
            desk.set_default_headers(deskHeaders());
            desk.set_read_timeout(10, 0);
            auto res = desk.Post("/garvex/AxInsert", photoForm(name, bigs[i], m_mini, sql));
            answers[i] = res ? warning(reader(res->body)) : "pas de réponse";
        });
    for (auto& d : desks)
        d.join();
    const int winner = answers[0].isEmpty() ? 0 : 1;
    EXPECT_EQ(answers[winner], "");
    EXPECT_TRUE(answers[1 - winner].contains("est déjà enregistré")) << answers[1 - winner].toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM [tVO - Liens Images] WHERE NomImage='" + name + "'"), "1");
    EXPECT_TRUE(fileBytes(std::filesystem::path(m_photos) / (name + ".jpg")) == bigs[winner]);
}

// The desk posts the photo again with its key when the answer was lost: the link row and the files
// stay those of the first post, and a later photo of another content under that key is refused.
TEST_P(PhotoUpload, APhotoPostedAgainWithItsKeyIsStoredOnce) {
    const std::string name = "M0041001-21", sql = photoLinkSql(41001, 21, name);
    httplib::Headers keyed = deskHeaders();
    keyed.emplace("Idempotency-Key", "5e1f0c2a9b3d47e68a0f1b2c3d4e5f60");
    std::string answers[2];
    for (std::string& answer : answers) {
        auto res = m_http->Post("/garvex/AxInsert", keyed, photoForm(name, m_big, m_mini, sql));
        ASSERT_TRUE(res);
        answer = res->body;
    }
    EXPECT_EQ(warning(reader(answers[0])), "");
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(scalar("SELECT count(*) FROM [tVO - Liens Images] WHERE NomImage='" + name + "'"), "1");
    const auto stored = folder();
    auto res = m_http->Post("/garvex/AxInsert", keyed,
                            photoForm(name, demo::makeJpeg(640, 480, {30, 30, 200}, 6), m_mini, sql));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 422);
    EXPECT_EQ(folder(), stored);
    EXPECT_TRUE(fileBytes(std::filesystem::path(m_photos) / (name + ".jpg")) == m_big);
}

// Room for what the fuller of the two dealerships holds now, and one more photo.
class PhotoQuota : public PhotoUpload {
protected:
    void SetUp() override {
        m_quota = [this] {
            std::map<char, std::uintmax_t> used;
            for (const auto& e : std::filesystem::directory_iterator(m_photos))
                used[e.path().filename().string()[0]] += e.file_size();
            return std::max(used['M'], used['B']) + m_big.size() + m_mini.size();
        };
        PhotoUpload::SetUp();
    }
};

TEST_P(PhotoQuota, ADealershipsPhotosStayWithinItsRoom) {
    QString refusal;
    int number = 19;
    while (refusal.isEmpty() && number < 60) {
        const std::string name = photoName('M', 41001, ++number);
        const auto filesBefore = folder();
        const std::string rowsBefore = fingerprint();
        refusal = post(name, m_big, m_mini, photoLinkSql(41001, number, name));
        if (refusal.isEmpty()) continue;
        EXPECT_TRUE(refusal.contains("l'espace des photos de la concession MER est plein")) << refusal.toStdString();
        EXPECT_EQ(fingerprint(), rowsBefore);
        EXPECT_TRUE(folder() == filesBefore);
    }
    EXPECT_GT(number, 20) << "the first photo had room";
    EXPECT_FALSE(refusal.isEmpty());

    // The other dealership has its own room.
    const Published other = othersPhoto();
    const std::string name = photoName('B', other.idVO, 20);
    EXPECT_EQ(post(name, m_big, m_mini, photoLinkSql(other.idVO, 20, name)), "");
}

TEST_P(PhotoUpload, AFullDiskStoresNeitherHalfAFileNorItsRow) {
    const std::string name = "M0041001-20", sql = photoLinkSql(41001, 20, name);
    const auto filesBefore = folder();
    const std::string rowsBefore = fingerprint();
    QString refusal;
    {
        photos::testing::FullDisk full(4096);
        refusal = post(name, m_big, m_mini, sql);
    }
    EXPECT_TRUE(refusal.contains("le disque du serveur est plein")) << refusal.toStdString();
    EXPECT_EQ(fingerprint(), rowsBefore);
    EXPECT_TRUE(folder() == filesBefore);
    // With room again the same photo goes through.
    EXPECT_EQ(post(name, m_big, m_mini, sql), "");
    EXPECT_TRUE(fileBytes(std::filesystem::path(m_photos) / (name + ".jpg")) == m_big);
}

GARVEX_ON_BOTH_BACKENDS(PhotoUpload);
GARVEX_ON_BOTH_BACKENDS(PhotoQuota);

} // namespace
} // namespace webserver::test
