// What a list view paints: the heading row, the rows with the selection
// highlight only while it shows, check boxes, grid lines, and the
// custom-draw stages the parent hears with the colours it sets. With
// TAM_PICTURES_DIR set, the pictures taken are saved there.
#include "support/case_names.h"
#include "win32/comctl32/listview_fixture.h"
#include "win32/user32/picture_fixture.h"

namespace tam::test {
namespace {

// Colours the tests give to custom draw and to the colour messages, then count in pictures. The
// red's channels add to 220, so Dark never counts red text.
constexpr COLORREF kDrawnRed = RGB(220, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Fixture that adds printer lists and pixel counts over item and sub-item cells to ListViewTest's
// list making, state setting and picture taking.
class ListViewPaint : public ListViewTest {
protected:
    // A report list of three printers with check boxes, item 1 selected and
    // checked, item 2 checked.
    HWND MakePrinters(DWORD style, DWORD exStyle) {
        // Each string holds an item's label and, after the bar, its sub-item 1 text, so "Colour
        // inkjet|LPT1" puts LPT1 in item 1's second column.
        HWND list = MakeReport(style, {u"Office laser|USB001", u"Colour inkjet|LPT1", u"Label printer|IP_10.0.0.7"},
                               LVS_EX_CHECKBOXES | exStyle);
        SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetCheckState(list, 1, TRUE);
        ListView_SetCheckState(list, 2, TRUE);
        // Drops the notifications that setup caused, so a test sees only what later painting or
        // clicks send.
        heard.clear();
        return list;
    }
    // Pixels of the colour in an item's sub-item cell.
    static int InCell(const Picture& picture, HWND list, int item, int subItem, COLORREF color) {
        RECT cell{};
        // LVM_GETSUBITEMRECT reads its input from the rectangle: top carries the sub-item index
        // and left the LVIR_ flag. Sub-item 0 asks for the label alone, which leaves out the check
        // box, so counts there cover only the text area. Other sub-items take their full cell.
        cell.top = subItem;
        cell.left = subItem == 0 ? LVIR_LABEL : LVIR_BOUNDS;
        SendMessageW(list, LVM_GETSUBITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&cell));
        return picture.Count(color, cell);
    }
    // Dark pixels (text, the check mark) in a rectangle.
    static int Dark(const Picture& picture, RECT area) {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = picture.At(x, y);
                // A pixel is dark when its three channels add to under 200. Black text at 0
                // counts, and grey 66,66,66 at 198 counts, but 67,67,67 at 201 does not, nor does
                // kDrawnRed at 220.
                count += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
            }
        return count;
    }
};

TEST_F(ListViewPaint, RowsHeadingsBoxesAndTheSelection) {
    HWND list = MakePrinters(0, LVS_EX_GRIDLINES);
    SetFocus(list);
    const Picture focused = TakePicture(list, "listview_report_checkboxes");
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    // The heading strip is measured from y 0 down to row 0's top, and 120 pixels in from the left.
    const RECT row0 = ItemRect(list, 0), label1 = ItemRect(list, 1, LVIR_LABEL);
    // The heading row is button face with the headings' text.
    RECT heading{0, 0, 120, row0.top};
    // More than half the strip must be button face: with row0.top at 24, over 1440 of its 2880
    // pixels.
    EXPECT_GT(focused.Count(face, heading), 120 * row0.top / 2);
    EXPECT_GT(Dark(focused, heading), 10);
    // The selected item's label is highlighted (its text in the highlight's
    // text colour), its sub-item not, nor the other rows.
    EXPECT_GT(focused.Count(highlight, label1), (label1.right - label1.left) * (label1.bottom - label1.top) / 2);
    EXPECT_GT(InCell(focused, list, 1, 0, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
    EXPECT_EQ(InCell(focused, list, 1, 1, highlight), 0);
    EXPECT_EQ(InCell(focused, list, 0, 0, highlight), 0);
    EXPECT_GT(Dark(focused, SubItemRect(list, 1, 1)), 10);  // "LPT1"
    // Each row shows its box left of the label; a checked box has its mark.
    RECT box0{0, row0.top, label1.left, row0.bottom};
    const RECT row2 = ItemRect(list, 2);
    RECT box2{0, row2.top, label1.left, row2.bottom};
    const int boxArea = (box0.right - box0.left) * (box0.bottom - box0.top);
    // At least 30 pixels of box0 differ from the window background; these are the frame of an
    // unchecked box.
    EXPECT_GT(boxArea - focused.Count(GetSysColor(COLOR_WINDOW), box0), 30);  // the box
    // Items 0 and 2 draw the same box, so the 8 or more extra dark pixels in item 2's can only
    // come from its check mark.
    EXPECT_GT(Dark(focused, box2), Dark(focused, box0) + 8);                  // and the mark
    // Grid lines below the rows, down to the bottom.
    RECT client{};
    GetClientRect(list, &client);
    // At x 60, the last pixel row of row 0 is the grid line, drawn in button face.
    EXPECT_EQ(focused.At(60, row0.bottom - 1), face);
    // Grid lines go on below the last item at the row height, and the modulo steps back from the
    // bottom to the last of them. Example: client bottom 205, row0 bottom 40, height 20: 165 % 20
    // = 5, so y = 205 - 1 - 5 = 199, which is 39 + 8 × 20.
    EXPECT_EQ(focused.At(60, client.bottom - 1 - (client.bottom - row0.bottom) % (row0.bottom - row0.top)), face);

    // Without the focus the selection hides, unless LVS_SHOWSELALWAYS.
    SetFocus(parent);
    // Taken after the focus moved to the parent, so the same list is now painted without focus.
    const Picture unfocused = TakePicture(list);
    EXPECT_EQ(InCell(unfocused, list, 1, 0, highlight), 0);
    // A second list that is never given the focus, with full-row selection so that both cells can
    // be checked.
    HWND always = MakePrinters(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    const Picture shown = TakePicture(always, "listview_showselalways");
    // Without focus, the selection shows in button face rather than in the highlight colour, and
    // full-row selection extends it to sub-item 1.
    EXPECT_GT(InCell(shown, always, 1, 0, face), 100);
    EXPECT_GT(InCell(shown, always, 1, 1, face), 100);  // the whole row
}

TEST_F(ListViewPaint, FullRowSelectionHighlightsEveryCell) {
    HWND list = MakePrinters(0, LVS_EX_FULLROWSELECT);
    SetFocus(list);
    const Picture picture = TakePicture(list, "listview_fullrow");
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const RECT cell = SubItemRect(list, 1, 1);
    // With full-row selection, the highlight fills over half of the sub-item cell and not only the
    // label.
    EXPECT_GT(picture.Count(highlight, cell), (cell.right - cell.left) * (cell.bottom - cell.top) / 2);
    EXPECT_EQ(InCell(picture, list, 2, 1, highlight), 0);
}

// The stages heard and what the parent answered, as "stage:item:subItem".
std::string Stage(const Heard& h) {
    std::string name;
    // Stages that include CDDS_SUBITEM are matched as whole values, so a sub-item stage never
    // falls into its item's case. Any other stage shows as its number.
    switch (h.stage) {
        case CDDS_PREPAINT: name = "pre"; break;
        case CDDS_POSTPAINT: name = "post"; break;
        case CDDS_ITEMPREPAINT: name = "item"; break;
        case CDDS_ITEMPOSTPAINT: name = "itempost"; break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: name = "sub"; break;
        case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM: name = "subpost"; break;
        default: name = std::to_string(h.stage);
    }
    // CDDS_ITEM is part of every item and sub-item stage but not of prepaint or postpaint. So
    // "pre" and "post" carry no index, while sub-item 0 of item 1 reads "sub:1:0".
    if (h.stage & CDDS_ITEM) name += ":" + std::to_string(h.item);
    if (h.stage & CDDS_SUBITEM) name += ":" + std::to_string(h.subItem);
    return name;
}

// One custom draw case: what the parent answers at prepaint, item prepaint and sub-item prepaint,
// and the stages it should then hear, in order.
struct StageCase {
    const char* name;
    LRESULT pre, item, sub;  // the answers
    std::vector<std::string> stages;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Each answer brings only the stages it asks for. In "itemsAndPost", the item's
// CDRF_NOTIFYPOSTPAINT adds "itempost" after each item, and prepaint's adds one "post" at the end.
// In "subItemsAndPost" only the sub-items asked, so neither "itempost" nor "post" appears.
// CDRF_SKIPDEFAULT at prepaint stops everything after "pre", even with CDRF_NOTIFYITEMDRAW set.
const StageCase kStages[] = {
    {"defaultOnly", CDRF_DODEFAULT, 0, 0, {"pre"}},
    {"items", CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT, 0, {"pre", "item:0", "item:1"}},
    {"itemsAndPost", CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT, CDRF_NOTIFYPOSTPAINT, 0,
     {"pre", "item:0", "itempost:0", "item:1", "itempost:1", "post"}},
    {"subItems", CDRF_NOTIFYITEMDRAW, CDRF_NOTIFYSUBITEMDRAW, CDRF_DODEFAULT,
     {"pre", "item:0", "sub:0:0", "sub:0:1", "item:1", "sub:1:0", "sub:1:1"}},
    {"subItemsAndPost", CDRF_NOTIFYITEMDRAW, CDRF_NOTIFYSUBITEMDRAW, CDRF_NOTIFYPOSTPAINT,
     {"pre", "item:0", "sub:0:0", "subpost:0:0", "sub:0:1", "subpost:0:1", "item:1", "sub:1:0", "subpost:1:0",
      "sub:1:1", "subpost:1:1"}},
    {"skipEverything", CDRF_SKIPDEFAULT | CDRF_NOTIFYITEMDRAW, 0, 0, {"pre"}},
};

class ListViewCustomDraw : public ListViewPaint, public testing::WithParamInterface<StageCase> {};

TEST_P(ListViewCustomDraw, AsksTheStagesTheParentWants) {
    const StageCase& c = GetParam();
    HWND list = MakeReport(0, {u"Office laser|USB001", u"Colour inkjet|LPT1"});
    SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    // A first paint with no handler, so the notifications checked below come only from the repaint
    // under the case's answers.
    TakePicture(list);
    heard.clear();
    // Post stages fall to the default and get CDRF_DODEFAULT, so they are heard only where an
    // earlier answer asked for them.
    customDraw = [&](NMLVCUSTOMDRAW& cd) -> LRESULT {
        switch (cd.nmcd.dwDrawStage) {
            case CDDS_PREPAINT: return c.pre;
            case CDDS_ITEMPREPAINT: return c.item;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM: return c.sub;
            default: return CDRF_DODEFAULT;
        }
    };
    // Erases and repaints the whole client area, so every stage is sent again to the new handler.
    InvalidateRect(list, nullptr, TRUE);
    const Picture picture = TakePicture(list);
    std::vector<std::string> stages;
    for (const Heard& h : Of({NM_CUSTOMDRAW})) {
        stages.push_back(Stage(h));
        EXPECT_EQ(h.from, list);
        if (h.stage == CDDS_PREPAINT) {
            RECT client{};
            GetClientRect(list, &client);
            // The prepaint stage carries the whole client rectangle.
            EXPECT_TRUE(EqualRect(&h.rect, &client));
        }
        if (h.stage == CDDS_ITEMPREPAINT) {
            const RECT bounds = ItemRect(list, h.item);
            EXPECT_TRUE(EqualRect(&h.rect, &bounds));
            // MakeReport gives each item 1000 plus its index as lParam, and item 1 is the only
            // item selected and focused.
            EXPECT_EQ(h.param, LPARAM(1000 + h.item));
            EXPECT_EQ(h.itemState, h.item == 1 ? UINT(CDIS_SELECTED | CDIS_FOCUS) : 0u);
        }
        // Only sub-item 1's rectangle is compared; sub-item 0's is not checked.
        if (h.stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && h.subItem == 1) {
            const RECT cell = SubItemRect(list, h.item, 1);
            EXPECT_TRUE(EqualRect(&h.rect, &cell));
        }
    }
    EXPECT_EQ(stages, c.stages);
    // Skipping the default leaves only the background and the headings.
    const bool skipped = c.pre & CDRF_SKIPDEFAULT;
    EXPECT_EQ(Dark(picture, ItemRect(list, 0)) == 0, skipped);
}

INSTANTIATE_TEST_SUITE_P(All, ListViewCustomDraw, testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewPaint, ColoursTheParentSetsAreWrittenWith) {
    HWND list = MakeReport(0, {u"Office laser|USB001", u"Colour inkjet|LPT1", u"Label printer|COM1"});
    customDraw = [](NMLVCUSTOMDRAW& cd) -> LRESULT {
        switch (cd.nmcd.dwDrawStage) {
            case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT:
                // A colour set at the item stage holds for all of the item's sub-items, which is
                // why both of item 2's cells are checked for red below.
                if (cd.nmcd.dwItemSpec == 2) cd.clrText = kDrawnRed;  // the whole item
                return CDRF_NOTIFYSUBITEMDRAW;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
                // Only item 0's second cell gets red on yellow. Its first cell and item 1 are
                // checked below to show the colours neither reach a sibling cell nor carry over to
                // the next item.
                if (cd.nmcd.dwItemSpec == 0 && cd.iSubItem == 1) {
                    cd.clrText = kDrawnRed;
                    cd.clrTextBk = kYellow;
                }
                return CDRF_DODEFAULT;
            default: return CDRF_DODEFAULT;
        }
    };
    const Picture picture = TakePicture(list, "listview_customdraw");
    EXPECT_EQ(InCell(picture, list, 0, 0, kDrawnRed), 0);
    EXPECT_GT(InCell(picture, list, 0, 1, kDrawnRed), 10);
    const RECT cell = SubItemRect(list, 0, 1);
    EXPECT_GT(picture.Count(kYellow, cell), (cell.right - cell.left) * (cell.bottom - cell.top) / 2);
    EXPECT_EQ(InCell(picture, list, 1, 0, kDrawnRed), 0);
    EXPECT_EQ(InCell(picture, list, 1, 1, kYellow), 0);
    EXPECT_GT(InCell(picture, list, 2, 0, kDrawnRed), 10);
    EXPECT_GT(InCell(picture, list, 2, 1, kDrawnRed), 10);

    // A parent that takes CDIS_SELECTED from an item has it drawn unselected.
    SetState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    customDraw = [](NMLVCUSTOMDRAW& cd) -> LRESULT {
        if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        // Runs at every stage except prepaint, so the item stage sees CDIS_SELECTED cleared before
        // item 0 is drawn.
        cd.nmcd.uItemState &= ~UINT(CDIS_SELECTED);
        return CDRF_DODEFAULT;
    };
    InvalidateRect(list, nullptr, TRUE);
    // With the flag taken away, item 0's label shows no highlight even though the item is still
    // selected and focused.
    EXPECT_EQ(InCell(TakePicture(list), list, 0, 0, GetSysColor(COLOR_HIGHLIGHT)), 0);
}

// Setup's link lists write their link cells in an underlined font of their
// own, selected into the DC at the sub-item's stage.
TEST_F(ListViewPaint, AFontTheParentSelectsWritesOnlyItsCell) {
    // All three sub-items hold the same text, so their red pixel counts differ only by the font
    // each is written in.
    HWND list = MakeReport(0, {u"Office laser|USB001", u"Colour inkjet|USB001", u"Label printer|USB001"},
                           LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    // Copies the list's own font with underlining turned on, so the link font differs from the
    // plain one only by its underline.
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)), sizeof(face), &face);
    face.lfUnderline = TRUE;
    HFONT underlined = CreateFontIndirectW(&face);
    customDraw = [&](NMLVCUSTOMDRAW& cd) -> LRESULT {
        switch (cd.nmcd.dwDrawStage) {
            case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
                // Set at every sub-item stage, red for sub-item 1 and black elsewhere, so red
                // pixels come only from the second column.
                cd.clrText = cd.iSubItem == 1 ? kDrawnRed : RGB(0, 0, 0);
                if (cd.nmcd.dwItemSpec == 0 && cd.iSubItem == 1) {
                    SelectObject(cd.nmcd.hdc, underlined);
                    // CDRF_NEWFONT makes the list write this cell in the font just selected into
                    // its DC.
                    return CDRF_NEWFONT;
                }
                return CDRF_DODEFAULT;
            default: return CDRF_DODEFAULT;
        }
    };
    ListView_SetCheckState(list, 0, TRUE);
    const Picture picture = TakePicture(list, "listview_linklist");
    const int link = InCell(picture, list, 0, 1, kDrawnRed), plain = InCell(picture, list, 1, 1, kDrawnRed);
    EXPECT_GT(plain, 10);
    EXPECT_GT(link, plain + 20);  // the underline
    // Item 2 is drawn after the link cell, and its count matches the plain one, so the underlined
    // font ends with item 0's cell.
    EXPECT_EQ(InCell(picture, list, 2, 1, kDrawnRed), plain);
    // The font is deleted only after the picture, because the handler selects it during painting.
    DeleteObject(underlined);
}

TEST_F(ListViewPaint, ColoursOfTheControl) {
    HWND list = MakeReport(0, {u"Office laser|USB001"});
    // Before any setter runs, the background and text colours are the window's system colours.
    EXPECT_EQ(SendMessageW(list, LVM_GETBKCOLOR, 0, 0), LRESULT(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0), LRESULT(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_TRUE(SendMessageW(list, LVM_SETBKCOLOR, 0, kYellow));
    EXPECT_TRUE(SendMessageW(list, LVM_SETTEXTCOLOR, 0, kDrawnRed));
    EXPECT_TRUE(SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(0, 0, 255)));
    EXPECT_EQ(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0), LRESULT(RGB(0, 0, 255)));
    const Picture picture = TakePicture(list);
    RECT client{};
    GetClientRect(list, &client);
    // A pixel near the bottom right corner, below the single row, shows the background set above.
    EXPECT_EQ(picture.At(client.right - 2, client.bottom - 2), kYellow);
    EXPECT_GT(InCell(picture, list, 0, 1, kDrawnRed), 10);
    // The text background fills much more of the cell than the text does, hence a bound of 100
    // here against 10 for the red text.
    EXPECT_GT(InCell(picture, list, 0, 1, RGB(0, 0, 255)), 100);
}

TEST_F(ListViewPaint, IconViewShowsIconsAndLabels) {
    // An icon view in its own 250 by 140 rectangle, unlike the report lists above.
    HWND list = MakeList(LVS_ICON, RECT{10, 10, 260, 150});
    HIMAGELIST icons = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1);
    ImageList_AddIcon(icons, LoadIconW(nullptr, IDI_INFORMATION));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
    for (const char16_t* name : {u"Office laser", u"Colour inkjet", u"Label"}) AddItem(list, name);
    SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    const Picture picture = TakePicture(list, "listview_icons");
    const RECT icon = ItemRect(list, 0, LVIR_ICON), label = ItemRect(list, 1, LVIR_LABEL);
    // Some but not all of item 0's icon rectangle is window colour, because the icon covers part
    // of it.
    EXPECT_GT(picture.Count(GetSysColor(COLOR_WINDOW), icon), 0);
    EXPECT_LT(picture.Count(GetSysColor(COLOR_WINDOW), icon), (icon.right - icon.left) * (icon.bottom - icon.top));
    EXPECT_GT(picture.Count(GetSysColor(COLOR_HIGHLIGHT), label), 20);
    EXPECT_GT(Dark(picture, ItemRect(list, 0, LVIR_LABEL)), 10);
    // The list destroys the image list it was given.
    DestroyWindow(list);
    // Once the list is gone, the handle no longer names an image list: it reports no images and
    // cannot be destroyed a second time.
    EXPECT_EQ(ImageList_GetImageCount(icons), 0);
    EXPECT_FALSE(ImageList_Destroy(icons));
}

}  // namespace
}  // namespace tam::test
