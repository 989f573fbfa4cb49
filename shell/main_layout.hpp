// Where the main window's screens, keypad and advertisement column go for a
// given size of its client area: plain arithmetic, no widget.
//
// At the design size (780 x 500) every rectangle is the one the window was
// drawn with: the screens group box at 8, 48, 636 x 248, keys of 60 x 56 at
// columns 8, 72, ... 584 and rows 300, 360, 420, the advertisement caption at
// 656, 3 and its panel at 656, 17, 120 x 460.
//
// Taller than that, the height below the top strip is shared between the
// screens and the keypad in the design's proportion (248 to 168), so the keys
// grow with the window instead of leaving the entry box empty. Lower than
// that, the screens give up height first, down to MinimumScreensHeight; then
// the keys, down to MinimumKeyHeight. Wider, the screens and the keypad take
// the extra width; narrower, they give up width first (keys down to
// MinimumKeyWidth), then the advertisement column (down to
// MinimumAdvertisingWidth). The controls at the right end of the top strip
// stay beside the screens' right edge; the memory and error indicators move
// left with them when the window is narrower than designed, so that nothing
// overlaps.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace numelio::shell {

inline constexpr QSize MainDesignClient{780, 500};
inline constexpr int KeyColumnCount = 10;
inline constexpr int KeyRowCount = 3;
inline constexpr int MinimumScreensHeight = 138;
inline constexpr int MinimumKeyHeight = 32;
inline constexpr int MinimumKeyWidth = 50;
inline constexpr int MinimumAdvertisingWidth = 64;

struct KeyGrid {
    std::array<int, KeyColumnCount> left{};
    std::array<int, KeyRowCount> top{};
    int keyWidth = 0;
    int keyHeight = 0;
    // The integer-quotient and remainder keys share a cell: the upper half key
    // is halfHeight high at the row's top, the lower one starts lowerHalfOffset
    // below it (27 and 29 for a 56-pixel key).
    int halfHeight = 0;
    int lowerHalfOffset = 0;

    QRect cell(int column, int row) const { return {left[column], top[row], keyWidth, keyHeight}; }
};

struct MainLayout {
    QRect screens;  // GroupBox_Tela
    KeyGrid keys;
    // Horizontal move of the controls kept beside the screens' right edge
    // (the clear button, the history counter, the rule's right end) from
    // their design places, and of the memory and error indicators (never
    // to the right: they keep their design place in a wider window).
    int rightShift = 0;
    int indicatorShift = 0;
    QRect advertisingCaption;  // Label_Publicidade
    QRect advertisingPanel;    // IpHtmlPanel_Publicidade
};

// The smallest client area whose layout keeps every control whole.
QSize mainMinimumClient();

// The layout of a client area of `client` (taken as at least the minimum).
MainLayout layMainWindow(QSize client);

}  // namespace numelio::shell
