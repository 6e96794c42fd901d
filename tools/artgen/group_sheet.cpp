// The contact sheet: every review PNG of the data build on one page, each
// scaled to a cell of the sheet and labelled with its name.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "groups.h"
#include "paint.h"

namespace art {

// Paths are sorted because directory iteration has no fixed order, so the same pictures land in
// the same cells on each run.
void BuildSheet(const std::string& review_root, const std::string& png) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // Pictures lying directly in review_root are skipped, so a sheet saved there is not tiled into
    // the next one; only those in subfolders count.
    for (const auto& e : fs::recursive_directory_iterator(review_root))
        if (e.is_regular_file() && e.path().extension() == ".png" && e.path().parent_path() != fs::path(review_root))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    const int cols = 6, cw = 300, ch = 240, label = 16;
    // Rounds up, so 7 files give (7 + 5) / 6 = 2 rows. With no files the max(1, rows) below still
    // gives the canvas a height.
    int rows = int(files.size() + cols - 1) / cols;
    Canvas sheet(cols * cw, std::max(1, rows) * (ch + label));
    cairo_t* cr = sheet.cr();
    SetRgb(cr, Rgb{60, 58, 56});
    cairo_paint(cr);
    for (size_t i = 0; i < files.size(); ++i) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(files[i].c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + files[i].string());
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // Fits the picture into the cell less a margin, at most three times its size. An
        // enlargement drops to a whole factor so that source pixels stay equal squares: 36x62
        // allows 3.74 by height and is drawn at 3, while 800x600 shrinks to 0.365.
        double k = std::min({double(cw - 8) / w, double(ch - 8) / h, 3.0});
        if (k > 1) k = std::floor(k);
        int x = int(i % cols) * cw, y = int(i / cols) * (ch + label);
        cairo_save(cr);
        cairo_translate(cr, x + (cw - w * k) / 2, y + (ch - h * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), k >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        std::string name = fs::relative(files[i], review_root).replace_extension().string();
        TextC(cr, Face::Sans, 11, x + cw / 2.0, y + ch + 11, name, Rgb{230, 226, 220});
    }
    if (cairo_surface_write_to_png(sheet.surface(), png.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + png);
}

}  // namespace art
