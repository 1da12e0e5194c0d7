/*
 * Draws one page with cairo and pango into a PDF held in memory, with the surface writing its
 * bytes through appendTo into Impl's string. Impl owns the context and the text and rule helpers
 * that the public methods share. Because text returns the height it drew, Fields, Table, Paragraph
 * and Figure each return the y below their output for the next call to start from. Each method
 * sets its colours before drawing and resets to black after. Pdf() ends the page by destroying the
 * context and surface, so it comes after all drawing.
 */
#include "webserver/PdfPage.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <pango/pangocairo.h>

namespace webserver {

namespace {

constexpr const char* kFont = "DejaVu Sans";

// cairo's write callback: each chunk of PDF output is appended to the string passed as closure,
// and success is always reported.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// The size of a JPEG from its header, without decoding it; false when it is no JPEG.
bool jpegSize(const std::string& bytes, int& width, int& height) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    // mgr is JpegError's first member, so c->err points at the whole struct and its jump buffer.
    error.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    error.mgr.output_message = [](j_common_ptr) {};
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // Only the header is parsed, so a corrupt body goes unnoticed here.
    const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return ok && width > 0 && height > 0;
}

} // namespace

// Groups digits by three from the right and turns the point into a comma: "-1234567.5" gives "-1
// 234 567,5", followed by a no-break space and € when euro is true. Empty input gives empty
// output, and digits are neither rounded nor checked.
std::string FrenchAmount(const std::string& amount, bool euro) {
    if (amount.empty()) return {};
    std::string whole = amount, decimals;
    const auto point = amount.find('.');
    if (point != std::string::npos) {
        whole = amount.substr(0, point);
        decimals = amount.substr(point + 1);
    }
    const bool negative = !whole.empty() && whole[0] == '-';
    if (negative) whole.erase(0, 1);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += " ";
        grouped += whole[i];
    }
    std::string text = (negative ? "-" : "") + grouped + (decimals.empty() ? "" : "," + decimals);
    return euro ? text + "\u00A0€" : text;
}

struct PdfPage::Impl {
    std::string pdf;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    // The caller owns the returned layout and must unref it.
    PangoLayout* layout(const std::string& text, double size, bool bold, double width) {
        PangoLayout* l = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, kFont);
        // In points of the page: pango's own sizes assume a 96 dpi screen.
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(l, font);
        pango_font_description_free(font);
        if (width > 0) {
            pango_layout_set_width(l, static_cast<int>(width * PANGO_SCALE));
            // A word longer than the width is broken between characters.
            pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_text(l, text.c_str(), -1);
        return l;
    }
    // Draws text at (x, y); answers its height. `width` > 0 wraps it (or aligns it right or in the
    // centre of that width), `ellipsize` keeps it on one line.
    double text(double x, double y, const std::string& s, double size = 9, bool bold = false, double width = 0,
                PangoAlignment align = PANGO_ALIGN_LEFT, bool ellipsize = false) {
        PangoLayout* l = layout(s, size, bold, width);
        pango_layout_set_alignment(l, align);
        if (ellipsize) pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, l);
        int w = 0, h = 0;
        pango_layout_get_size(l, &w, &h);
        g_object_unref(l);
        // h is in pango units; converted back to points, it is what callers add to y.
        return static_cast<double>(h) / PANGO_SCALE;
    }
    void colour(double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }
    // Leaves the colour black, whatever was set before.
    void rule(double x, double y, double width) {
        colour(0.55, 0.6, 0.7);
        cairo_set_line_width(cr, 0.6);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width, y);
        cairo_stroke(cr);
        colour(0, 0, 0);
    }
};

PdfPage::PdfPage() : d(std::make_unique<Impl>()) {
    d->surface = cairo_pdf_surface_create_for_stream(appendTo, &d->pdf, Width, Height);
    d->cr = cairo_create(d->surface);
}

// Either may already be null after Pdf().
PdfPage::~PdfPage() {
    if (d->cr) cairo_destroy(d->cr);
    if (d->surface) cairo_surface_destroy(d->surface);
}

void PdfPage::Header(const std::string& dealership, const std::string& title, const std::string& subtitle) {
    cairo_t* cr = d->cr;
    d->colour(0.16, 0.27, 0.55);
    // A band 78 points tall across the top of the page, carrying three lines of white text.
    cairo_rectangle(cr, 0, 0, Width, 78);
    cairo_fill(cr);
    d->colour(1, 1, 1);
    d->text(Margin, 14, dealership, 11, true);
    d->text(Margin, 30, title, 22, true);
    d->text(Margin, 58, subtitle, 11);
    d->colour(0, 0, 0);
}

double PdfPage::Fields(double x, double y, double width, const std::string& title,
                       const std::vector<std::pair<std::string, std::string>>& fields) {
    d->colour(0.16, 0.27, 0.55);
    y += d->text(x, y, title, 12.5, true) + 2;
    d->rule(x, y, width);
    y += 4;
    // Labels get 40% of the width: with 300 points, labels wrap within 116 and values within 180.
    const double labelWidth = width * 0.4;
    for (const auto& [label, value] : fields) {
        d->colour(0.35, 0.35, 0.35);
        const double h1 = d->text(x, y, label, 9.5, false, labelWidth - 4);
        d->colour(0, 0, 0);
        const double h2 = d->text(x + labelWidth, y, value.empty() ? "—" : value, 10.5, false, width - labelWidth);
        // Each row takes the height of the taller of label and value, plus 3 points.
        y += std::max(h1, h2) + 3;
    }
    return y;
}

double PdfPage::Table(double y, const std::vector<std::string>& headers, const std::vector<double>& widths,
                      const std::vector<bool>& right, const std::vector<std::vector<std::string>>& rows) {
    cairo_t* cr = d->cr;
    const auto row = [&](const std::vector<std::string>& cells, bool bold) {
        double x = Margin, height = 0;
        // Cells beyond `widths` are dropped, and `right` needs an entry for each column drawn.
        // Every cell is cut to one line with an ellipsis, inset 3 points on each side.
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            height = std::max(height, d->text(x + 3, y + 3, cells[c], 9, bold, widths[c] - 6,
                                              right[c] ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT, true));
            x += widths[c];
        }
        return height + 6;
    };
    double total = 0;
    for (double w : widths)
        total += w;
    d->colour(0.88, 0.91, 0.96);
    cairo_rectangle(cr, Margin, y, total, 17);
    cairo_fill(cr);
    d->colour(0, 0, 0);
    y += row(headers, true);
    std::size_t shown = 0;
    for (const auto& cells : rows) {
        // Rows stop 40 points above the bottom margin, leaving room for the footer. With 30 rows
        // of which 22 fit, the note reads "… et 8 autres lignes".
        if (y > Height - Margin - 40) break;
        y += row(cells, false);
        d->rule(Margin, y, total);
        ++shown;
    }
    if (shown < rows.size())
        y += d->text(Margin, y + 2, "… et " + std::to_string(rows.size() - shown) + " autres lignes", 8) + 4;
    return y;
}

double PdfPage::Paragraph(double x, double y, double width, const std::string& text, double size, bool bold) {
    return y + d->text(x, y, text, size, bold, width);
}

double PdfPage::Figure(double x, double y, double width, const std::string& label, const std::string& value) {
    cairo_t* cr = d->cr;
    d->colour(0.93, 0.95, 0.99);
    cairo_rectangle(cr, x, y, width, 30);
    cairo_fill(cr);
    d->colour(0.16, 0.27, 0.55);
    d->text(x + 8, y + 8, label, 12, true);
    // Label and value share the 30-point box, the label on the left and the value aligned right.
    d->text(x + 8, y + 5, value.empty() ? "—" : value, 17, true, width - 16, PANGO_ALIGN_RIGHT);
    d->colour(0, 0, 0);
    // The box is 30 high, and 6 more points separate it from the next item.
    return y + 36;
}

bool PdfPage::Photo(double x, double y, double width, double height, const std::string& jpeg) {
    cairo_t* cr = d->cr;
    int w = 0, h = 0;
    // An empty or unreadable photo gets a grey placeholder and returns false.
    if (jpeg.empty() || !jpegSize(jpeg, w, h)) {
        d->colour(0.92, 0.92, 0.92);
        cairo_rectangle(cr, x, y, width, height);
        cairo_fill(cr);
        d->colour(0.45, 0.45, 0.45);
        d->text(x, y + height / 2 - 6, "Pas de photo", 10, false, width, PANGO_ALIGN_CENTER);
        d->colour(0, 0, 0);
        return false;
    }
    // An image surface of the photo's size whose pixels the PDF takes from the JPEG itself.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // The copy lives until cairo calls the destroy callback, so the JPEG bytes outlast this call.
    auto* copy = new std::string(jpeg);
    cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()),
                                copy->size(), [](void* p) { delete static_cast<std::string*>(p); }, copy);
    // Fits the whole photo and centres it: 640 x 480 in a 200 x 100 box gives scale 100/480 ≈
    // 0.208, so it is drawn at 133 x 100, about 33 points in from the left.
    const double scale = std::min(width / w, height / h);
    cairo_save(cr);
    cairo_translate(cr, x + (width - w * scale) / 2, y + (height - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    return true;
}

void PdfPage::Footer(const std::string& text) {
    // A rule 14 points above the bottom margin, with the footer text below it across the page's
    // inner width.
    d->rule(Margin, Height - Margin - 14, Width - 2 * Margin);
    d->colour(0.4, 0.4, 0.4);
    d->text(Margin, Height - Margin - 10, text, 8, false, Width - 2 * Margin);
    d->colour(0, 0, 0);
}

std::string PdfPage::Pdf() {
    // The context is destroyed first. Finishing the surface then writes the rest of the PDF
    // through appendTo, after which the string is moved out.
    cairo_destroy(d->cr);
    d->cr = nullptr;
    cairo_surface_finish(d->surface);
    cairo_surface_destroy(d->surface);
    d->surface = nullptr;
    return std::move(d->pdf);
}

} // namespace webserver
