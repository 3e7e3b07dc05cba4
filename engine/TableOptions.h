#pragma once

#include <string>

namespace corvalen {

// HTML caps these spans; past them a browser breaks the row or the block.
inline constexpr int htmlMaxColspan = 1000;
inline constexpr int htmlMaxRowspan = 65534;

// The largest square a pixel is drawn as, in pixels a side.
inline constexpr int maxTableScale = 16;

// How the picture is laid out as HTML. Classic: the table the desktop program writes.
// Exact: classic plus one-pixel columns and fixed table layout, so browsers
// draw every pixel. Compact: the smallest fragment browsers draw exactly.
// Email: what mail readers draw exactly, Outlook's Word engine included.
enum class TableLayout { classic, exact, compact, email };

// How one table is written: its layout, the size each pixel is drawn at and
// the text announcing it. A value that exists is valid: a scale is checked
// when the value is made.
class TableOptions {
public:
    // The classic table, each pixel drawn once, without an announcing text.
    TableOptions() = default;
    explicit TableOptions(TableLayout layout) : layout_(layout) {}
    // Throws Error (notValid) for a scale outside 1 to maxTableScale.
    static TableOptions checked(TableLayout layout, int scale, std::string alt = {});

    TableLayout layout() const { return layout_; }
    // Every pixel drawn as a square of this many pixels a side: only the
    // sizes written grow, the cells stay the same (spans count cells, so
    // their caps are unchanged). The classic table has no cell sizes; its
    // width and height grow, but browsers do not draw it exactly.
    int scale() const { return scale_; }
    // Announces the fragment as one image with this text (UTF-8). Empty: the
    // exact, compact and email tables tell screen readers that they are
    // layout only, and the classic table says nothing.
    const std::string& alt() const { return alt_; }
    // Whether the exact, compact and email tables declare that they keep
    // their light colours, so that a reader's dark mode does not recolour
    // their cells (a picture made of cell colours would come out as a
    // darkened negative). On unless turned off; the classic table never does.
    bool darkGuard() const { return darkGuard_ && layout_ != TableLayout::classic; }
    TableOptions withDarkGuard(bool on) const
    {
        TableOptions options = *this;
        options.darkGuard_ = on;
        return options;
    }

private:
    TableOptions(TableLayout layout, int scale, std::string alt);

    TableLayout layout_ = TableLayout::classic;
    int scale_ = 1;
    std::string alt_;
    bool darkGuard_ = true;
};

// The declaration a table's inline style carries when it keeps its colours in
// dark mode: readers that darken pages (Chromium's and Android WebView's
// automatic darkening) leave an element alone that supports only light.
inline constexpr const char* darkGuardDeclaration = "color-scheme:only light";

} // namespace corvalen
