// Card printing with cairo's PDF surface and the DejaVu faces the data build
// uses; the text goes into the PDF as text, so it can be selected and found.
#include "cardprint.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace cardprint {

namespace {

constexpr double kPageW = 595.276, kPageH = 841.89;   // A4 in points
// Leaves about 511 points of width for content, and so two clue columns of about 245.6 points
// each.
constexpr double kMargin = 42;
constexpr double kColumnGap = 20;
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// The faces live as long as the process: cairo keeps fonts in its caches
// beyond the surfaces that used them.
struct Faces {
    // `error` is empty only when all three faces were loaded; otherwise some pointers may still be
    // null, so it has to be tested before a face is used.
    FT_Library lib = nullptr;
    FT_Face ft[3] = {nullptr, nullptr, nullptr};
    cairo_font_face_t* face[3] = {nullptr, nullptr, nullptr};   // sans, sans bold, serif bold
    std::string error;
};

// The lambda runs once, on the first call. The object is never deleted, and a failure is kept as
// well: later calls return the same error without trying again.
const Faces& LoadFaces() {
    static const Faces* faces = [] {
        static const char* kFiles[3] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf"};
        Faces* f = new Faces;
        if (FT_Init_FreeType(&f->lib)) {
            f->error = "FreeType does not start";
            return f;
        }
        for (int i = 0; i < 3; ++i) {
            std::string path = std::string(kFontDir) + kFiles[i];
            if (FT_New_Face(f->lib, path.c_str(), 0, &f->ft[i])) {
                f->error = "cannot open the font " + path + " (fonts-dejavu-core)";
                return f;
            }
            f->face[i] = cairo_ft_font_face_create_for_ft_face(f->ft[i], 0);
        }
        return f;
    }();
    return *faces;
}
// The values index Faces::face, so their order must stay that of kFiles.
enum Face { kSans, kSansBold, kSerifBold };

struct Clue {
    std::string number, text;   // UTF-8
};

// One laid-out line of a clue: the number on its first line only.
struct Line {
    std::string number, text;
};

// A thin layer over the cairo context, which it does not own. Width(), Text() and Wrap() work with
// the font that was set last, so Font() has to be called before them.
class Page {
public:
    Page(cairo_t* cr, const Faces& faces) : cr_(cr), faces_(faces) {}

    void Font(Face f, double size) {
        cairo_set_font_face(cr_, faces_.face[f]);
        cairo_set_font_size(cr_, size);
    }
    double Width(const std::string& s) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, s.c_str(), &e);
        // The advance, not the inked width, so that spaces count; the indent and the right-aligned
        // numbers rely on that.
        return e.x_advance;
    }
    // y is the baseline, so callers move down before they draw.
    void Text(double x, double y, const std::string& s) {
        cairo_move_to(cr_, x, y);
        cairo_show_text(cr_, s.c_str());
    }

    // Words of `text` in lines no wider than `width`; a word wider than the
    // line is cut by characters.
    std::vector<std::string> Wrap(const std::string& text, double width) {
        // Words are added to `line` as long as the joined text still fits; otherwise the line is
        // closed and the word starts the next one.
        std::vector<std::string> lines;
        std::string line;
        size_t i = 0;
        while (i < text.size()) {
            size_t e = text.find(' ', i);
            if (e == std::string::npos) e = text.size();
            std::string word = text.substr(i, e - i);
            i = e + 1;
            // Two spaces in a row give an empty word, which would otherwise add a second space.
            if (word.empty()) continue;
            std::string joined = line.empty() ? word : line + " " + word;
            if (Width(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            while (Width(word) > width) {
                size_t n = word.size();
                while (n > 1 && Width(word.substr(0, n)) > width) --n;
                while (n > 1 && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80) --n;   // whole characters
                lines.push_back(word.substr(0, n));
                word.erase(0, n);
            }
            // What is left of the word stays open, so the following words can still join it.
            line = word;
        }
        // An empty text still gives one empty line. Column() depends on this, as the clue's number
        // is printed with its first line.
        if (!line.empty() || lines.empty()) lines.push_back(line);
        return lines;
    }

    // The lines of a column of clues at font size `size`.
    std::vector<Line> Column(const std::vector<Clue>& clues, double width, double size, double& indent) {
        // The indent is measured in bold because the numbers are drawn in bold. The regular face
        // must then be set before Wrap(), or the lines would be broken by the wrong widths.
        Font(kSansBold, size);
        indent = Width("00. ");
        std::vector<Line> out;
        Font(kSans, size);
        for (const Clue& c : clues) {
            std::vector<std::string> lines = Wrap(c.text, width - indent);
            // Later lines get an empty number, which tells the drawing code to print the text
            // alone under the same indent.
            for (size_t k = 0; k < lines.size(); ++k) out.push_back({k == 0 ? c.number + "." : "", lines[k]});
        }
        return out;
    }

private:
    cairo_t* cr_;
    const Faces& faces_;
};

std::string Upper(char c) { return std::string(1, char(std::toupper(static_cast<unsigned char>(c)))); }

}  // namespace

std::string Level(const cardsrc::Card& card) {
    // Takes the title up to the first space, hyphen, comma or colon: "Medio - Fiori" gives
    // "Medio", which is then compared in small letters and returned as "Media". Without a
    // separator the whole title is compared.
    std::string first = card.descr.substr(0, card.descr.find_first_of(" -,:"));
    std::string low = first;
    for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (low == "facile") return "Facile";
    if (low == "media" || low == "medio") return "Media";
    if (low == "difficile") return "Difficile";
    return "";
}

// Lays out the first page completely before drawing it: the header is measured, the sizes are
// reduced until all fits, and the same sizes then drive the drawing.
bool Print(const cardsrc::Card& card, const std::string& pdfPath, const Options& options, std::string& error) {
    const Faces& faces = LoadFaces();
    if (!faces.error.empty()) {
        error = faces.error;
        return false;
    }
    const size_t cells = size_t(card.larg) * size_t(card.alt);
    // The grid's length must match as well, since both the numbering and the drawing index it by
    // cell.
    if (card.larg <= 0 || card.alt <= 0 || card.grid.size() != cells) {
        error = "the card has no grid";
        return false;
    }
    cairo_surface_t* surface = cairo_pdf_surface_create(pdfPath.c_str(), kPageW, kPageH);
    // cairo reports failure through the status of the surface it returns, not by a null pointer,
    // and that surface has to be destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + pdfPath;
        cairo_surface_destroy(surface);
        return false;
    }
    std::string title = cardsrc::Cp850ToUtf8(card.descr);
    // The title falls back on the card's name, then on a general word, so the header and the PDF's
    // metadata have a text.
    if (title.empty()) title = options.name.empty() ? "Cruciverba" : options.name;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tessella-tool");
    cairo_t* cr = cairo_create(surface);
    Page page(cr, faces);
    cardsrc::Numbering num = cardsrc::NumberGrid(card.larg, card.alt, card.grid);

    std::vector<Clue> across, down;
    for (const auto& [n, t] : card.across) across.push_back({std::to_string(n), cardsrc::Cp850ToUtf8(t)});
    for (const auto& [n, t] : card.down) down.push_back({std::to_string(n), cardsrc::Cp850ToUtf8(t)});

    const double contentW = kPageW - 2 * kMargin;
    const double columnW = (contentW - kColumnGap) / 2;
    std::string level = Level(card);
    std::string info = (level.empty() ? "" : "Livello: " + level + "   ") + "Schema " + std::to_string(card.larg) + "\xC3\x97" +
                       std::to_string(card.alt);

    // The header: the title in lines of serif bold, the level below.
    auto header = [&](const std::string& text, bool draw) {
        // The same code measures and draws, so the two heights cannot drift apart. A title of one
        // line ends at 42 + 20 + 16 + 14 = 92.
        double y = kMargin;
        page.Font(kSerifBold, 17);
        for (const std::string& l : page.Wrap(text, contentW)) {
            y += 20;
            if (draw) page.Text(kMargin, y, l);
        }
        page.Font(kSans, 10);
        y += 16;
        if (draw) {
            page.Text(kMargin, y, info);
            // Right-aligned with the font set just above for the info line.
            if (!options.name.empty()) page.Text(kPageW - kMargin - page.Width(options.name), y, options.name);
        }
        return y + 14;
    };

    // The largest cell and clue size that fit the page: the grid at most 30
    // points a cell, the clues from 10.5 points down.
    const double top = header(title, false);
    // A grid 13 wide gets the full 30 points a cell; one 20 wide gets about 25.6, limited by the
    // page's width.
    double cell = std::min(30.0, contentW / card.larg);
    double size = 10.5, indent = 0;
    std::vector<Line> left, right;
    for (;;) {
        // Both columns are wrapped anew on each pass, because a smaller font changes where the
        // lines break.
        left = page.Column(across, columnW, size, indent);
        right = page.Column(down, columnW, size, indent);
        double lineH = size * 1.3;
        // The columns stand side by side, so the longer one decides; 2.2 * size is the room for
        // their headings.
        double clues = 2.2 * size + lineH * double(std::max(left.size(), right.size()));
        // The 22 is the gap that is added below the grid when drawing. With a header of 92, 13
        // rows of 30 points and 30 lines at size 10.5 this gives about 937, more than the 799.89
        // available, so the size goes down.
        double need = top + cell * card.alt + 22 + clues;
        if (need <= kPageH - kMargin) break;
        // The text shrinks first, down to 7.5 points; then the cells, by a point at a time down to
        // 14; then the text again, down to 4. When neither can shrink the loop ends with what it
        // has.
        if (size > 7.5 || (cell <= 14 && size > 4)) size -= 0.25;
        else if (cell > 14) cell = std::max(14.0, cell - 1);
        else break;
    }

    // Draws at the current value of `cell`, which it captures by reference, and returns the grid's
    // lower edge.
    auto grid = [&](double y0, const std::string& letters) {
        double x0 = (kPageW - cell * card.larg) / 2;
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int y = 0; y < card.alt; ++y) {
            for (int x = 0; x < card.larg; ++x) {
                size_t i = size_t(y) * size_t(card.larg) + size_t(x);
                double cx = x0 + x * cell, cy = y0 + y * cell;
                if (!card.grid[i]) {
                    cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
                    cairo_rectangle(cr, cx, cy, cell, cell);
                    cairo_fill(cr);
                    // Back to black, because the lines, numbers and letters that follow use the
                    // current colour.
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    continue;
                }
                cairo_set_line_width(cr, 0.6);
                cairo_rectangle(cr, cx, cy, cell, cell);
                cairo_stroke(cr);
                // Zero means that no word starts in this cell.
                if (num.number[i]) {
                    page.Font(kSans, cell * 0.3);
                    page.Text(cx + cell * 0.07, cy + cell * 0.3, std::to_string(num.number[i]));
                }
                // A string of another length than the grid is ignored, so empty `letters` give a
                // blank grid to fill in. Anything but a-z leaves its cell blank as well.
                char c = letters.size() == cells ? letters[i] : 0;
                if (c >= 'a' && c <= 'z') {
                    std::string s = Upper(c);
                    page.Font(kSansBold, cell * 0.55);
                    page.Text(cx + (cell - page.Width(s)) / 2, cy + cell * 0.82, s);
                }
            }
        }
        // The outer frame comes last, so that its thicker line lies over the cells' edges.
        cairo_set_line_width(cr, 1.6);
        cairo_rectangle(cr, x0, y0, cell * card.larg, cell * card.alt);
        cairo_stroke(cr);
        return y0 + cell * card.alt;
    };

    // Page one: the card, with the player's letters when asked.
    double y = grid(header(title, true), options.letters) + 22;
    // Worked out again from the final size; it has to use the same factor as the loop that fitted
    // the page.
    double lineH = size * 1.3;
    page.Font(kSansBold, size * 1.2);
    page.Text(kMargin, y + size, "Orizzontali");
    page.Text(kMargin + columnW + kColumnGap, y + size, "Verticali");
    y += 2.2 * size;
    auto column = [&](const std::vector<Line>& lines, double x) {
        double ly = y;
        for (const Line& l : lines) {
            ly += lineH;
            if (!l.number.empty()) {
                page.Font(kSansBold, size);
                // Numbers end at the same distance from the text, so "7." lines up under "12." at
                // its point. The bold font must be set before the width is taken.
                page.Text(x + indent - page.Width(l.number + " "), ly, l.number);
            }
            // Set on each line because a number may just have switched to bold.
            page.Font(kSans, size);
            page.Text(x + indent, ly, l.text);
        }
    };
    column(left, kMargin);
    column(right, kMargin + columnW + kColumnGap);
    cairo_show_page(cr);

    // Page two: the solution, the grid as large as the page allows.
    if (options.solution) {
        // This page has no clues to make room for, so the cells go back to the size that the width
        // allows.
        cell = std::min(30.0, contentW / card.larg);
        grid(header("Soluzione - " + title, true), card.grid);
        cairo_show_page(cr);
    }

    cairo_destroy(cr);
    // Finishing writes the rest of the PDF, so an output error such as a full disk may show only
    // now. The status is read after this and before the surface is destroyed.
    cairo_surface_finish(surface);
    cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + pdfPath + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace cardprint
