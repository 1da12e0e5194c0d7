#pragma once
// ReportPDF: the printed sheets of a record as one A4 PDF page each: the commercial sheet of a
// used or demonstration vehicle (and its second version), the margin sheet of a used vehicle and
// the customer sheet.
#include "webserver/Accounts.h"
#include "webserver/Database.h"
#include "webserver/PhotoStore.h"

#include <string>

namespace webserver {

struct ReportAnswer {
    int status = 200;
    std::string contentType; // "application/pdf", or an HTML page saying what went wrong
    std::string body;
};

// `select` is "idVO=<n>" or "idClient=<n>", `name` the report's name, both decoded. With `who`
// (accounts on), a record of another dealership than the user's is missing.
ReportAnswer runReportPDF(Database& db, const PhotoStore& photos, const std::string& select,
                          const std::string& name, const std::optional<accounts::Account>& who = {});
// A French HTML page saying what went wrong, for a browser.
ReportAnswer errorPage(int status, const std::string& title, const std::string& detail);

} // namespace webserver
