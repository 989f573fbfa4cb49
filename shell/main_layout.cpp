#include "shell/main_layout.hpp"

#include <algorithm>

namespace numelio::shell {

namespace {

// The design's distances.
constexpr int LeftMargin = 8;
constexpr int ScreensTop = 48;          // below the logo, counters and rule
constexpr int ScreensWidth = 636;       // also the keypad's width
constexpr int ScreensHeight = 248;
constexpr int KeyGap = 4;               // between keys, and between the screens and the keypad
constexpr int DesignKeyHeight = 56;
constexpr int BottomMargin = 24;
constexpr int AdvertisingGap = 12;      // between the screens and the advertisement column
constexpr int AdvertisingWidth = 120;
constexpr int RightMargin = 4;
constexpr int AdvertisingCaptionTop = 3;
constexpr int AdvertisingCaptionHeight = 16;
constexpr int AdvertisingPanelTop = 17;
constexpr int AdvertisingPanelBottomMargin = 23;

// Everything but the screens and the key rows, from top to bottom.
constexpr int FixedHeight = ScreensTop + KeyGap + (KeyRowCount - 1) * KeyGap + BottomMargin;
constexpr int FixedWidth = LeftMargin + AdvertisingGap + RightMargin;
constexpr int MinimumColumnWidth = KeyColumnCount * (MinimumKeyWidth + KeyGap) - KeyGap;

}  // namespace

QSize mainMinimumClient() {
    return {FixedWidth + MinimumColumnWidth + MinimumAdvertisingWidth,
            FixedHeight + MinimumScreensHeight + KeyRowCount * MinimumKeyHeight};
}

MainLayout layMainWindow(QSize client) {
    const QSize size = client.expandedTo(mainMinimumClient());
    MainLayout layout;

    // Heights: the screens and the key rows share what the fixed parts leave.
    const int shared = size.height() - FixedHeight;
    const int designShared = MainDesignClient.height() - FixedHeight;
    int keyHeight;
    if (shared >= designShared) {
        keyHeight = DesignKeyHeight * shared / designShared;  // both grow in the design's proportion
    } else {
        const int screens = std::max(MinimumScreensHeight, shared - KeyRowCount * DesignKeyHeight);
        keyHeight = std::max(MinimumKeyHeight, (shared - screens) / KeyRowCount);
    }
    const int screensHeight = shared - KeyRowCount * keyHeight;  // rounding stays with the screens

    // Widths: the screens' column, then the advertisement column.
    const int columns = size.width() - FixedWidth;
    const int screensWidth = std::max(MinimumColumnWidth, columns - AdvertisingWidth);
    const int advertisingWidth = columns - screensWidth;

    layout.screens = QRect(LeftMargin, ScreensTop, screensWidth, screensHeight);

    KeyGrid& keys = layout.keys;
    keys.keyWidth = (screensWidth + KeyGap) / KeyColumnCount - KeyGap;
    keys.keyHeight = keyHeight;
    for (int c = 0; c < KeyColumnCount; ++c)
        keys.left[c] = LeftMargin + c * (keys.keyWidth + KeyGap);
    for (int r = 0; r < KeyRowCount; ++r)
        keys.top[r] = layout.screens.bottom() + 1 + KeyGap + r * (keyHeight + KeyGap);
    keys.halfHeight = (keyHeight - 2) / 2;
    keys.lowerHalfOffset = keyHeight - keys.halfHeight;

    layout.rightShift = screensWidth - ScreensWidth;
    layout.indicatorShift = std::min(0, layout.rightShift);

    // The caption is anchored to the top, right and bottom edges: it grows
    // behind the panel, which stays under its first line and follows the
    // window's bottom edge (444 pixels taller than the caption from the design
    // height up).
    const int advertisingLeft = LeftMargin + screensWidth + AdvertisingGap;
    const int extraHeight = size.height() - MainDesignClient.height();
    layout.advertisingCaption = QRect(advertisingLeft, AdvertisingCaptionTop, advertisingWidth,
                                      std::max(AdvertisingCaptionHeight, AdvertisingCaptionHeight + extraHeight));
    layout.advertisingPanel = QRect(advertisingLeft, AdvertisingPanelTop, advertisingWidth,
                                    size.height() - AdvertisingPanelTop - AdvertisingPanelBottomMargin);
    return layout;
}

}  // namespace numelio::shell
