#pragma once
// One A4 page of a printed sheet, drawn with cairo and laid out by pango (real fonts, accents,
// line breaks), written as a PDF into memory. Places are points from the top left corner.
#include <memory>
#include <string>
#include <vector>

namespace webserver {

class PdfPage {
public:
    static constexpr double Width = 595.28, Height = 841.89, Margin = 36;

    PdfPage();
    ~PdfPage();
    PdfPage(const PdfPage&) = delete;
    PdfPage& operator=(const PdfPage&) = delete;

    // The sheet's head: dealership, title, the record's number and the day it was printed.
    void Header(const std::string& dealership, const std::string& title, const std::string& subtitle);
    // A titled block of "label : value" lines in one column; answers its bottom.
    double Fields(double x, double y, double width, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& fields);
    // A table with a header row; widths in points, the columns of `right` aligned right. Answers its
    // bottom. Rows past the page's end are left out, and a last line says how many.
    double Table(double y, const std::vector<std::string>& headers, const std::vector<double>& widths,
                 const std::vector<bool>& right, const std::vector<std::vector<std::string>>& rows);
    // Text wrapped in a width; answers its bottom.
    double Paragraph(double x, double y, double width, const std::string& text, double size = 9,
                     bool bold = false);
    // A highlighted figure ("Prix de vente" and its amount).
    double Figure(double x, double y, double width, const std::string& label, const std::string& value);
    // A JPEG photo scaled into the box, kept in proportion and embedded as it is; false when the
    // bytes are no JPEG (the box then says there is no photo).
    bool Photo(double x, double y, double width, double height, const std::string& jpeg);
    void Footer(const std::string& text);

    // The finished document.
    std::string Pdf();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// "12 500,50 €" from "12500.50" (a blank between thousands, a no-break blank before the euro):
// the figures of a French sheet; empty stays empty.
std::string FrenchAmount(const std::string& amount, bool euro = true);

} // namespace webserver
