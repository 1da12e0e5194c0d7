#pragma once
// The desk's photo transfer as a test sends it: the multipart form, parts in the client's order,
// and the files the photo folder then holds.
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <string>

namespace webserver::test {

inline httplib::MultipartFormDataItems photoForm(const std::string& name, const std::string& big,
                                                 const std::string& mini, const std::string& sql) {
    return {{"NFImage", name + ".jpg", "", ""},  {"XMLC_OutputFormat", "XML", "", ""},
            {"SQLExecute", sql, "", ""},          {"MAX_FILE_SIZE", "4096000", "", ""},
            {"File", big, name + ".jpg", "file"}, {"NFImageMini", name + "m.jpg", "", ""},
            {"File", mini, name + "m.jpg", "file"}};
}

// The link row the desk inserts with photo `number` of vehicle `idVO`, named `name`.
inline std::string photoLinkSql(long long idVO, int number, const std::string& name) {
    return "INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, NomImage, DateImage) VALUES (:NewID, " +
           std::to_string(idVO) + ", " + std::to_string(number) + ", '" + name + "', '2026-11-30 14:03:07')";
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace webserver::test
