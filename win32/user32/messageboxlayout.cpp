// Where a message box's parts go, in pixels of a 96-dpi screen.
//
// The icon sits at the top left, the text to its right, wrapped with
// DrawTextW's word breaks at a quarter of the screen's width (but never
// narrower than kMinWrapWidth), and centred on the icon's middle when it is
// shorter than the icon. The buttons, all as wide as the widest text needs
// and at least kButtonMinWidth, form a row centred under them. The box is
// as wide as the wider of the two, and of its caption.
#include <algorithm>

#include "user32/messagebox.h"

namespace w32 {

namespace {

constexpr int kEdge = 12;            // from the client area's sides and top
constexpr int kIconGap = 12;         // between the icon and the text
constexpr int kTextToButtons = 18;   // between the text (or icon) and the buttons
constexpr int kBottom = 12;          // under the buttons
constexpr int kButtonMinWidth = 75;  // 50 dialog units of the message font
constexpr int kButtonHeight = 23;
constexpr int kButtonPadding = 12;   // on each side of a button's text
constexpr int kButtonGap = 8;
constexpr int kMinWrapWidth = 300;

SIZE MeasureText(HDC dc, const std::u16string& text, int wrapWidth, UINT format) {
    RECT r{0, 0, wrapWidth, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, format | DT_CALCRECT);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // An empty text still takes a line.
    return SIZE{r.right - r.left, std::max<LONG>(r.bottom - r.top, tm.tmHeight)};
}

}  // namespace

MessageBoxLayout LayOutMessageBox(HDC dc, HFONT font, const std::u16string& text, bool hasIcon,
                                  const std::vector<std::u16string>& buttonTexts, int captionWidth, UINT textFormat,
                                  bool mirrored) {
    MessageBoxLayout layout;
    HGDIOBJ oldFont = SelectObject(dc, font);

    const int wrapWidth = std::max(kMinWrapWidth, GetSystemMetrics(SM_CXSCREEN) / 4);
    const SIZE textSize =
        MeasureText(dc, text, wrapWidth, textFormat | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    const int iconSize = hasIcon ? GetSystemMetrics(SM_CXICON) : 0;
    const int iconSpace = hasIcon ? iconSize + kIconGap : 0;
    const int contentWidth = iconSpace + textSize.cx;
    const int contentHeight = std::max<int>(iconSize, textSize.cy);

    int buttonWidth = kButtonMinWidth;
    for (const std::u16string& label : buttonTexts) {
        SIZE size = MeasureText(dc, label, 0, DT_SINGLELINE);
        buttonWidth = std::max<int>(buttonWidth, size.cx + 2 * kButtonPadding);
    }
    const int count = int(buttonTexts.size());
    const int rowWidth = count * buttonWidth + std::max(0, count - 1) * kButtonGap;

    layout.client.cx = std::max({contentWidth, rowWidth, captionWidth - 2 * kEdge}) + 2 * kEdge;
    layout.client.cy = kEdge + contentHeight + kTextToButtons + kButtonHeight + kBottom;

    // The content runs from the leading side: the left, or the right when mirrored.
    auto place = [&](int lead, int top, int width, int height) {
        const int left = mirrored ? layout.client.cx - lead - width : lead;
        return RECT{left, top, left + width, top + height};
    };
    if (hasIcon) layout.icon = place(kEdge, kEdge, iconSize, iconSize);
    const int textTop = kEdge + (contentHeight - textSize.cy) / 2;
    layout.text = place(kEdge + iconSpace, textTop, textSize.cx, textSize.cy);

    const int rowTop = kEdge + contentHeight + kTextToButtons;
    const int rowLeft = (layout.client.cx - rowWidth) / 2;
    for (int i = 0; i < count; ++i) {
        const int slot = mirrored ? count - 1 - i : i;
        const int left = rowLeft + slot * (buttonWidth + kButtonGap);
        layout.buttons.push_back(RECT{left, rowTop, left + buttonWidth, rowTop + kButtonHeight});
    }

    SelectObject(dc, oldFont);
    return layout;
}

}  // namespace w32
