// What the paper, layout and watermark pages and their dialogs take
// from the driver's modules: their templates with the controls the pages
// drive (of the kind each page expects), their texts, and the pictures of
// the bitmap module, one for every layout the preview can show, each its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gdi32/pngsave.h"
#include "support/tamsheetui_fixture.h"
#include "support/test_picture.h"
#include "ui/res/uires.h"
#include "ui/ui/layoutpreview.h"
#include "ui/ui/pagepicture.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

// Every message is reported unhandled, so the dialog manager does its default work and a template
// can be built and laid out without any page logic behind it.
INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Each test gets the driver's language module (templates and strings) and its bitmap module,
// loaded before the test and freed after it.
class PageResources : public TamsheetUiMachineTest {
protected:
    void SetUp() override {
        TamsheetUiMachineTest::SetUp();
        // Both loads run before either check. If the first fails, its ASSERT ends SetUp, but
        // TearDown still runs and frees whichever handle is not null.
        language_ = LoadLibraryW(InDriverFolder(u"Tamsheetenus.dll").c_str());
        bitmaps_ = LoadLibraryW(InDriverFolder(u"TamsheetResBmp.dll").c_str());
        ASSERT_NE(language_, nullptr);
        ASSERT_NE(bitmaps_, nullptr);
    }
    void TearDown() override {
        // A failed load leaves its handle null, so only the modules that actually loaded are
        // freed.
        if (language_) FreeLibrary(language_);
        if (bitmaps_) FreeLibrary(bitmaps_);
        TamsheetUiMachineTest::TearDown();
    }
    HMODULE language_ = nullptr, bitmaps_ = nullptr;
};

// A control a page drives: its class, and the button or combo box kind
// the page relies on (0 when any will do).
struct Control {
    // Dialog item id looked up with GetDlgItem.
    int id;
    // Window class compared case-insensitively against GetClassNameW.
    const char16_t* className;
    // Style value checked under a class-specific mask; kAnyKind skips the style check.
    LONG kind;
};

// The name gives both the test's suffix and the file name of the saved picture.
struct TemplateCase {
    const char* name;
    int templateId;
    std::vector<Control> controls;
};

// A control listed with this value only has its existence and class checked, never its style.
constexpr LONG kAnyKind = 0;

// One case per dialog template. The control lists name every control the page code looks up, so a
// template missing one fails here rather than at run time.
const TemplateCase kTemplates[] = {
    {"PaperPage",
     IDD_PAPER_PAGE,
     {{IDC_PAPER_SIZE, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_PAPER_MEDIA, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_PAPER_SOURCE, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_PAPER_FEED_SHORT, u"Button", BS_RADIOBUTTON},
      {IDC_PAPER_FEED_LONG, u"Button", BS_RADIOBUTTON},
      {IDC_PAPER_CUSTOM, u"Button", BS_PUSHBUTTON},
      {IDC_PAPER_RESTORE, u"Button", BS_PUSHBUTTON},
      {IDC_PAPER_MEDIA_NOTE, u"Static", SS_ICON},
      {IDC_PAPER_SOURCE_NOTE, u"Static", SS_ICON},
      {IDC_PAPER_FEED_NOTE, u"Static", SS_ICON},
      {IDC_PAPER_PICTURE, u"Static", SS_OWNERDRAW},
      {IDC_PAPER_MEDIA_PICTURE, u"Static", SS_OWNERDRAW},
      {IDC_PAPER_SOURCE_PICTURE, u"Static", SS_OWNERDRAW},
      {IDC_PAPER_GROUP, u"Button", BS_GROUPBOX},
      {IDC_PAPER_SIZE_LABEL, u"Static", kAnyKind},
      {IDC_PAPER_MEDIA_LABEL, u"Static", kAnyKind},
      {IDC_PAPER_SOURCE_GROUP, u"Button", BS_GROUPBOX},
      {IDC_PAPER_FEED_GROUP, u"Button", BS_GROUPBOX},
      {IDC_PAPER_SOURCE_LABEL, u"Static", kAnyKind}}},
    {"LayoutPage",
     IDD_LAYOUT_PAGE,
     {{IDC_LAYOUT_NUP, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_LAYOUT_ORDER, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_LAYOUT_BORDER, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_LAYOUT_DENSITY, u"ComboBox", CBS_DROPDOWNLIST},
      // The orientation radios and the two check boxes mark themselves.
      {IDC_LAYOUT_PORTRAIT, u"Button", BS_AUTORADIOBUTTON},
      {IDC_LAYOUT_LANDSCAPE, u"Button", BS_AUTORADIOBUTTON},
      {IDC_LAYOUT_TONER_SAVE, u"Button", BS_AUTOCHECKBOX},
      {IDC_LAYOUT_HALF_TURN, u"Button", BS_AUTOCHECKBOX},
      {IDC_LAYOUT_SCALE, u"Edit", kAnyKind},
      {IDC_LAYOUT_RESTORE, u"Button", BS_PUSHBUTTON},
      {IDC_LAYOUT_PREVIEW, u"Static", SS_OWNERDRAW},
      {IDC_LAYOUT_STACK, u"Static", SS_OWNERDRAW},
      {IDC_LAYOUT_SCALE_NOTE, u"Static", SS_ICON},
      {IDC_LAYOUT_NUP_LABEL, u"Static", kAnyKind},
      {IDC_LAYOUT_ORDER_LABEL, u"Static", kAnyKind},
      {IDC_LAYOUT_BORDER_LABEL, u"Static", kAnyKind},
      {IDC_LAYOUT_SCALE_LABEL, u"Static", kAnyKind},
      {IDC_LAYOUT_DENSITY_LABEL, u"Static", kAnyKind},
      {IDC_LAYOUT_PERCENT, u"Static", kAnyKind},
      {IDC_LAYOUT_NUP_GROUP, u"Button", BS_GROUPBOX},
      {IDC_LAYOUT_SCALE_GROUP, u"Button", BS_GROUPBOX},
      {IDC_LAYOUT_ORIENTATION_GROUP, u"Button", BS_GROUPBOX},
      {IDC_LAYOUT_TONER_GROUP, u"Button", BS_GROUPBOX}}},
    {"CustomPaperDialog",
     IDD_CUSTOM_PAPER,
     {{IDC_CUSTOM_NAME, u"ComboBox", CBS_DROPDOWN},
      {IDC_CUSTOM_WIDTH, u"Edit", kAnyKind},
      {IDC_CUSTOM_HEIGHT, u"Edit", kAnyKind},
      {IDC_CUSTOM_WIDTH_SPIN, u"msctls_updown32", kAnyKind},
      {IDC_CUSTOM_HEIGHT_SPIN, u"msctls_updown32", kAnyKind},
      {IDC_CUSTOM_MILLIMETRES, u"Button", BS_AUTORADIOBUTTON},
      {IDC_CUSTOM_INCHES, u"Button", BS_AUTORADIOBUTTON},
      {IDC_CUSTOM_SAVE, u"Button", BS_PUSHBUTTON},
      {IDC_CUSTOM_DELETE, u"Button", BS_PUSHBUTTON},
      {IDC_CUSTOM_RESET, u"Button", BS_PUSHBUTTON},
      {IDC_CUSTOM_HELP, u"Button", BS_PUSHBUTTON},
      {IDOK, u"Button", BS_DEFPUSHBUTTON},
      {IDCANCEL, u"Button", BS_PUSHBUTTON},
      {IDC_CUSTOM_PAPERS, u"ListBox", LBS_OWNERDRAWFIXED},
      {IDC_CUSTOM_NAME_LABEL, u"Static", kAnyKind},
      {IDC_CUSTOM_SIZE_GROUP, u"Button", BS_GROUPBOX},
      {IDC_CUSTOM_WIDTH_LABEL, u"Static", kAnyKind},
      {IDC_CUSTOM_HEIGHT_LABEL, u"Static", kAnyKind},
      {IDC_CUSTOM_RANGE, u"Static", kAnyKind},
      {IDC_CUSTOM_UNIT, u"Static", kAnyKind}}},
    {"WatermarkPage",
     IDD_WATERMARK_PAGE,
     {{IDC_WATERMARK_LIST, u"ListBox", LBS_NOTIFY},
      {IDC_WATERMARK_GROUP, u"Button", BS_GROUPBOX},
      {IDC_WATERMARK_ADD_TEXT, u"Button", BS_PUSHBUTTON},
      {IDC_WATERMARK_ADD_BITMAP, u"Button", BS_PUSHBUTTON},
      {IDC_WATERMARK_EDIT, u"Button", BS_PUSHBUTTON},
      {IDC_WATERMARK_DELETE, u"Button", BS_PUSHBUTTON},
      {IDC_WATERMARK_FIRST_PAGE, u"Button", BS_AUTOCHECKBOX},
      {IDC_WATERMARK_OVERLAY_LABEL, u"Static", kAnyKind},
      {IDC_WATERMARK_OVERLAY, u"Edit", kAnyKind},
      {IDC_WATERMARK_RESTORE, u"Button", BS_PUSHBUTTON},
      {IDC_WATERMARK_PREVIEW_PORTRAIT, u"Static", SS_OWNERDRAW},
      {IDC_WATERMARK_PREVIEW_LANDSCAPE, u"Static", SS_OWNERDRAW},
      {IDC_WATERMARK_TEXT_PICTURE, u"Button", BS_OWNERDRAW},
      {IDC_WATERMARK_STACK_PICTURE, u"Button", BS_OWNERDRAW},
      {IDC_WATERMARK_BITMAP_PICTURE, u"Button", BS_OWNERDRAW},
      {IDC_SOFTFONT_GROUP, u"Button", BS_GROUPBOX},
      {IDC_SOFTFONT_DOWNLOAD, u"Button", BS_AUTORADIOBUTTON},
      {IDC_SOFTFONT_GRAPHICS, u"Button", BS_AUTORADIOBUTTON},
      {IDC_SOFTFONT_BITMAP, u"Button", BS_AUTOCHECKBOX},
      {IDC_SOFTFONT_DEVICE_LABEL, u"Static", kAnyKind},
      {IDC_SOFTFONT_FACE_LABEL, u"Static", kAnyKind},
      {IDC_SOFTFONT_SIZE_LABEL, u"Static", kAnyKind},
      {IDC_SOFTFONT_FACE, u"ComboBox", CBS_DROPDOWNLIST},
      // The size combo takes a typed size of up to four characters.
      {IDC_SOFTFONT_SIZE, u"ComboBox", CBS_DROPDOWN}}},
    {"TextWatermarkEditor",
     IDD_TEXT_WATERMARK,
     {{IDC_WMEDIT_NAME, u"Edit", kAnyKind},
      {IDC_WMEDIT_NAME_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_TEXT, u"Edit", kAnyKind},
      {IDC_WMEDIT_TEXT_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_FACE, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_WMEDIT_FACE_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_SIZE, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_WMEDIT_SIZE_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_GREY, u"ComboBox", CBS_DROPDOWNLIST},
      {IDC_WMEDIT_GREY_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_ANGLE, u"Edit", kAnyKind},
      {IDC_WMEDIT_ANGLE_SPIN, u"msctls_updown32", kAnyKind},
      {IDC_WMEDIT_ANGLE_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_DEGREES, u"Static", kAnyKind},
      {IDC_WMEDIT_BOLD, u"Button", BS_AUTOCHECKBOX},
      {IDC_WMEDIT_ITALIC, u"Button", BS_AUTOCHECKBOX},
      {IDC_WMEDIT_COLOUR, u"Button", BS_PUSHBUTTON},
      {IDC_WMEDIT_POSITION_GROUP, u"Button", BS_GROUPBOX},
      {IDC_WMEDIT_CENTRED, u"Button", BS_AUTORADIOBUTTON},
      {IDC_WMEDIT_CUSTOM, u"Button", BS_AUTORADIOBUTTON},
      {IDC_WMEDIT_X, u"Edit", kAnyKind},
      {IDC_WMEDIT_X_SPIN, u"msctls_updown32", kAnyKind},
      {IDC_WMEDIT_X_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_X_PERCENT, u"Static", kAnyKind},
      {IDC_WMEDIT_Y, u"Edit", kAnyKind},
      {IDC_WMEDIT_Y_SPIN, u"msctls_updown32", kAnyKind},
      {IDC_WMEDIT_Y_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_Y_PERCENT, u"Static", kAnyKind},
      {IDC_WMEDIT_FACE_PICTURE, u"Button", BS_OWNERDRAW},
      {IDC_WMEDIT_SIZE_PICTURE, u"Button", BS_OWNERDRAW},
      {IDC_WMEDIT_ANGLE_PICTURE, u"Button", BS_OWNERDRAW},
      {IDC_WATERMARK_PREVIEW_PORTRAIT, u"Static", SS_OWNERDRAW},
      {IDC_WATERMARK_PREVIEW_LANDSCAPE, u"Static", SS_OWNERDRAW},
      {IDOK, u"Button", BS_DEFPUSHBUTTON},
      {IDCANCEL, u"Button", BS_PUSHBUTTON},
      {IDC_WMEDIT_HELP, u"Button", BS_PUSHBUTTON}}},
    {"BitmapWatermarkEditor",
     IDD_BITMAP_WATERMARK,
     {{IDC_WMEDIT_NAME, u"Edit", kAnyKind},
      {IDC_WMEDIT_BITMAP_NAME_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_PATH, u"Edit", kAnyKind},
      {IDC_WMEDIT_PATH_LABEL, u"Static", kAnyKind},
      {IDC_WMEDIT_BROWSE, u"Button", BS_PUSHBUTTON},
      {IDC_WMEDIT_FADE, u"Button", BS_AUTOCHECKBOX},
      {IDC_WMEDIT_CENTRED, u"Button", BS_AUTORADIOBUTTON},
      {IDC_WATERMARK_PREVIEW_PORTRAIT, u"Static", SS_OWNERDRAW},
      {IDC_WATERMARK_PREVIEW_LANDSCAPE, u"Static", SS_OWNERDRAW},
      {IDOK, u"Button", BS_DEFPUSHBUTTON},
      {IDCANCEL, u"Button", BS_PUSHBUTTON},
      {IDC_WMEDIT_HELP, u"Button", BS_PUSHBUTTON}}},
};

// Combines the module-loading fixture with a template case, so each template runs as its own test
// against freshly loaded modules.
class PageTemplate : public PageResources, public testing::WithParamInterface<TemplateCase> {};
// Builds the template from the language module, checks each listed control, then saves a
// screenshot of the laid-out dialog.
TEST_P(PageTemplate, HoldsTheControlsThePageDrives) {
    // The controls' classes, as the sheet registers them.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    // Registers the common-control classes, including msctls_updown32. Without this, creating a
    // template that holds an up-down control would fail.
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    // A page is a child of its sheet; the dialog a window of its own.
    HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
    // A popup stands in for the property sheet, so the dialog has an owner the way a page has its
    // sheet.
    ASSERT_NE(owner, nullptr);
    // The template and its texts come from the language module. The Quiet procedure keeps creation
    // free of page behaviour.
    HWND dialog = CreateDialogParamW(language_, MAKEINTRESOURCEW(GetParam().templateId), owner, Quiet, 0);
    // The owner is destroyed before the ASSERT below can return, so a failed creation leaves no
    // window behind.
    if (!dialog) DestroyWindow(owner);
    // GetLastError is streamed so a failure shows why CreateDialogParamW returned null.
    ASSERT_NE(dialog, nullptr) << GetLastError();
    // Each control must exist and have the listed class. Its style is then checked only under the
    // mask that fits its class.
    for (const Control& control : GetParam().controls) {
        // A null item ends the test here, so the class and style checks below never see a null
        // window.
        HWND item = GetDlgItem(dialog, control.id);
        ASSERT_NE(item, nullptr) << control.id;
        WCHAR className[64] = {};
        GetClassNameW(item, className, 64);
        EXPECT_EQ(lstrcmpiW(className, control.className), 0) << control.id;
        // Style is read before the kAnyKind check, though only controls with a kind use it.
        const LONG style = LONG(GetWindowLongPtrW(item, GWL_STYLE));
        if (control.kind == kAnyKind) continue;
        // Buttons and statics keep their type in an enumerated field, hence the type masks. Combo
        // boxes keep theirs in the low two bits: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3, so
        // masking with 3 tells them apart, where a plain bit test would let a drop-down list pass
        // as a drop-down. Other classes, such as list boxes, use combinable flags, so only the
        // listed bits need to be set.
        if (lstrcmpiW(control.className, u"Button") == 0) EXPECT_EQ(style & BS_TYPEMASK, control.kind) << control.id;
        else if (lstrcmpiW(control.className, u"ComboBox") == 0) EXPECT_EQ(style & 0x3, control.kind) << control.id;
        else if (lstrcmpiW(control.className, u"Static") == 0) EXPECT_EQ(style & SS_TYPEMASK, control.kind) << control.id;
        else EXPECT_EQ(style & control.kind, control.kind) << control.id;
    }
    // The template as laid out, with the English texts it holds, for a
    // person to look at.
    const TestPicture picture(std::string("tam-template-") + GetParam().name + ".png");
    // Both windows are shown without activation, so the test does not take focus, and UpdateWindow
    // paints the dialog before it is captured.
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    UpdateWindow(dialog);
    // The dialog's image is written to the picture's path; the test only records whether saving
    // succeeded.
    w32::ScriptedUser user;
    EXPECT_TRUE(user.SavePng(dialog, picture.Path().u16string()));
    // The dialog is destroyed before its owner.
    DestroyWindow(dialog);
    DestroyWindow(owner);
}
// Each instance is named by the case's name, for example
// All/PageTemplate.HoldsTheControlsThePageDrives/LayoutPage.
INSTANTIATE_TEST_SUITE_P(All, PageTemplate, testing::ValuesIn(kTemplates),
                         [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

// Every text the pages and dialogs set from the language module is there.
TEST_F(PageResources, EveryTextThePagesSetIsThere) {
    // Every individually named string id the pages and dialogs load; numbered runs are appended
    // below.
    const UINT ids[] = {
        IDS_PAPER_TITLE, IDS_PAPER_GROUP, IDS_PAPER_SIZE_LABEL, IDS_PAPER_MEDIA_LABEL, IDS_PAPER_SOURCE_GROUP,
        IDS_PAPER_FEED_GROUP, IDS_PAPER_SOURCE_LABEL, IDS_PAPER_FEED_SHORT, IDS_PAPER_FEED_LONG, IDS_PAPER_CUSTOM,
        IDS_BASIC_RESTORE, IDS_UNIT_MILLIMETRES, IDS_UNIT_INCHES, IDS_NOTE_MEDIA_LOCKED, IDS_NOTE_MANUAL_PAPER,
        IDS_NOTE_MANUAL_MEDIA, IDS_NOTE_FEED_A5_ONLY, IDS_LAYOUT_TITLE, IDS_LAYOUT_NUP_LABEL, IDS_LAYOUT_ORDER_LABEL,
        IDS_LAYOUT_SCALE_GROUP, IDS_LAYOUT_BORDER_LABEL, IDS_LAYOUT_ORIENTATION_GROUP, IDS_LAYOUT_PORTRAIT,
        IDS_LAYOUT_LANDSCAPE, IDS_LAYOUT_SCALE_LABEL, IDS_LAYOUT_TONER_SAVE, IDS_LAYOUT_HALF_TURN,
        IDS_LAYOUT_DENSITY_LABEL, IDS_NUP_1, IDS_NUP_2, IDS_NUP_4, IDS_NUP_8, IDS_NUP_16, IDS_NUP_BOOKLET,
        IDS_ORDER_2_PORTRAIT_LEFT_RIGHT, IDS_ORDER_2_PORTRAIT_RIGHT_LEFT, IDS_ORDER_2_LANDSCAPE_TOP_BOTTOM,
        IDS_ORDER_2_LANDSCAPE_BOTTOM_TOP, IDS_ORDER_RIGHT_THEN_DOWN, IDS_ORDER_DOWN_THEN_RIGHT,
        IDS_ORDER_LEFT_THEN_DOWN, IDS_ORDER_DOWN_THEN_LEFT, IDS_BORDER_NONE, IDS_BORDER_THIN, IDS_DENSITY_LIGHT,
        IDS_DENSITY_MEDIUM, IDS_DENSITY_DARK, IDS_NOTE_SCALE_BLOCKED, IDS_SCALE_BLOCKS_NUP, IDS_SCALE_BLOCKS_BOOKLET,
        IDS_LAYOUT_CONFLICT, IDS_OPTION_CONFLICT_1, IDS_CONFLICT_CAPTION, IDS_CUSTOM_CAPTION, IDS_CUSTOM_OK,
        IDS_CUSTOM_CANCEL, IDS_CUSTOM_HELP, IDS_CUSTOM_NAME_LABEL, IDS_CUSTOM_SIZE_GROUP, IDS_CUSTOM_SIZE_LABEL,
        IDS_CUSTOM_MILLIMETRES, IDS_CUSTOM_INCHES, IDS_CUSTOM_RANGE_MILLIMETRES, IDS_CUSTOM_RANGE_INCHES,
        IDS_CUSTOM_UNIT_MILLIMETRES, IDS_CUSTOM_UNIT_INCHES, IDS_CUSTOM_SAVE, IDS_CUSTOM_DELETE, IDS_CUSTOM_FULL,
        IDS_CUSTOM_REPLACE, IDS_UNTITLED,
        // The watermark page and its editors, with every entry of their lists.
        IDS_WATERMARK_TITLE, IDS_WATERMARK_CAPTION, IDS_WATERMARK_GROUP, IDS_WATERMARK_ADD_TEXT, IDS_WATERMARK_EDIT,
        IDS_WATERMARK_DELETE, IDS_WATERMARK_FIRST_PAGE, IDS_WATERMARK_OVERLAY_LABEL, IDS_WATERMARK_FULL,
        IDS_SOFTFONT_GROUP, IDS_SOFTFONT_DOWNLOAD, IDS_SOFTFONT_GRAPHICS, IDS_SOFTFONT_BITMAP,
        IDS_SOFTFONT_DEVICE_LABEL, IDS_FONT_LABEL, IDS_SIZE_LABEL, IDS_DEVICE_FACE_1, IDS_DEVICE_FACE_2,
        IDS_NO_WATERMARK, IDS_NEW_WATERMARK, IDS_DECIMAL_SAMPLE, IDS_OPTION_CONFLICT_2, IDS_WARNING_CAPTION,
        IDS_ERROR_CAPTION, IDS_WMEDIT_NEW_CAPTION, IDS_WMEDIT_EDIT_CAPTION, IDS_WMEDIT_NAME_LABEL,
        IDS_WMEDIT_TEXT_LABEL, IDS_WMEDIT_GREY_LABEL, IDS_WMEDIT_ANGLE_LABEL, IDS_WMEDIT_DEGREES, IDS_WMEDIT_X_LABEL,
        IDS_WMEDIT_Y_LABEL, IDS_WMEDIT_PERCENT, IDS_WMEDIT_CENTRED, IDS_WMEDIT_CUSTOM, IDS_WMEDIT_POSITION_GROUP,
        IDS_WMEDIT_PATH_LABEL, IDS_WMEDIT_BROWSE, IDS_WMEDIT_FADE, IDS_WMEDIT_BAD_NAME, IDS_WMEDIT_BAD_BITMAP,
        IDS_WMEDIT_REPLACE,
    };
    // Copied into a vector so the id ranges can be appended.
    std::vector<UINT> all(std::begin(ids), std::end(ids));
    // Each range includes both its first and last id, so a run from FIRST to FIRST+3 adds four
    // ids.
    for (UINT id = IDS_DEVICE_SIZE_FIRST; id <= IDS_DEVICE_SIZE_LAST; ++id) all.push_back(id);
    for (UINT id = IDS_WMEDIT_SIZE_FIRST; id <= IDS_WMEDIT_SIZE_LAST; ++id) all.push_back(id);
    for (UINT id = IDS_WMEDIT_GREY_FIRST; id <= IDS_WMEDIT_GREY_LAST; ++id) all.push_back(id);
    // LoadStringW returns the number of characters copied and 0 when the string is missing or
    // empty, so each id must hold at least one character.
    for (UINT id : all) {
        // A 256-character buffer is enough for the check, since only a non-zero length is
        // required.
        WCHAR text[256] = {};
        EXPECT_GT(LoadStringW(language_, id, text, 256), 0) << id;
    }
}

// Each layout the preview shows: N-up, order, orientation and frame.
struct Layout {
    // Fields follow LayoutPreviewBitmapId's argument order: N-up count, order, DMORIENT value and
    // frame flag (0 or 1).
    int nup, order, orientation, border;
};
// Builds 64 layouts: two orientations times two frame settings times 16 entries. The 16 are one
// single page, two-up with orders 0 and 1, four, eight and sixteen-up each with orders 2 to 5, and
// one entry with nup 22.
std::vector<Layout> EveryLayout() {
    std::vector<Layout> layouts;
    // Orientations use the DEVMODE constants that LayoutPreviewBitmapId receives.
    for (int orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE})
        for (int border : {0, 1}) {
            layouts.push_back({1, 0, orientation, border});
            for (int order : {0, 1}) layouts.push_back({2, order, orientation, border});
            for (int nup : {4, 8, 16})
                for (int order = 2; order <= 5; ++order) layouts.push_back({nup, order, orientation, border});
            layouts.push_back({22, 0, orientation, border});
        }
    return layouts;
}

// A picture's rows, to tell pictures apart.
std::vector<BYTE> Rows(HDC dc, HBITMAP bitmap) {
    // Only the DIB header and pixel rows are kept.
    BITMAPINFOHEADER header{};
    std::vector<BYTE> bits;
    // A bitmap that cannot be read gives an empty vector, which the caller treats as a failure.
    if (!ReadBits24(dc, bitmap, &header, &bits)) return {};
    // The buffer may be longer than the image. Trimming it to biSizeImage leaves only picture
    // bytes, so two pictures compare equal exactly when their pixels and padding match.
    bits.resize(header.biSizeImage);
    return bits;
}

// Every id the preview can choose loads a picture, and two ids never load
// the same picture: order, frame and orientation can be told apart.
TEST_F(PageResources, EveryPreviewHasAPictureOfItsOwn) {
    // ReadBits24 needs a DC; the screen's serves every bitmap.
    HDC screen = GetDC(nullptr);
    std::map<int, std::vector<BYTE>> pictures;
    // Each id is checked once: layouts mapping to an id already seen are skipped, so the map ends
    // with one entry per distinct id.
    for (const Layout& l : EveryLayout()) {
        const int id = LayoutPreviewBitmapId(l.nup, l.order, l.orientation, l.border);
        if (pictures.count(id)) continue;
        HBITMAP bitmap = LoadBitmapW(bitmaps_, MAKEINTRESOURCEW(id));
        // A missing bitmap stops the test and reports the id the preview would have asked for.
        ASSERT_NE(bitmap, nullptr) << id;
        pictures[id] = Rows(screen, bitmap);
        EXPECT_FALSE(pictures[id].empty()) << id;
        DeleteObject(bitmap);
    }
    // The 64 layouts must map to exactly 60 ids, so four pairs share an id.
    EXPECT_EQ(pictures.size(), 60u);  // 56 N-up cells, two booklets, two single pages
    std::set<std::vector<BYTE>> distinct;
    // insert fails for rows already in the set, so two ids with identical pixels fail the check.
    // The later id in ascending order is the one reported.
    for (const auto& [id, rows] : pictures) EXPECT_TRUE(distinct.insert(rows).second) << id;
    // The other pictures the pages load must also exist in the bitmap module; only their loading
    // is checked here.
    for (int id : {IDB_PAPER, IDB_MEDIA, IDB_STACK, IDB_WATERMARK_TEXT, IDB_WATERMARK_BITMAP, IDB_WMEDIT_FACE,
                   IDB_WMEDIT_SIZE, IDB_WMEDIT_ANGLE}) {
        HBITMAP bitmap = LoadBitmapW(bitmaps_, MAKEINTRESOURCEW(id));
        EXPECT_NE(bitmap, nullptr) << id;
        DeleteObject(bitmap);
    }
    // The screen DC is released only when every load succeeded.
    ReleaseDC(nullptr, screen);
}

// The preview as the page draws it, for a table of layouts and of the
// picture's tone, half turn and scale, side by side in one picture for a
// person to look at.
struct PreviewPicture {
    // Layout whose bitmap id is looked up and drawn.
    Layout layout;
    // Tone level passed to DrawPagePicture: below PAGE_PICTURE_UNCHANGED lightens, above it
    // darkens.
    int level;
    // TRUE turns the picture half a turn before drawing.
    BOOL halfTurn;
    // Percent of the picture's size drawn; 100 keeps it as is.
    int scale;
};
// Sixteen previews: single pages in both orientations, a spread of N-up, order and frame choices,
// the booklet both ways, then tone, half turn and scale, alone and together.
const PreviewPicture kPreviewPictures[] = {
    {{1, 0, DMORIENT_PORTRAIT, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{1, 0, DMORIENT_LANDSCAPE, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{2, 0, DMORIENT_PORTRAIT, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{2, 1, DMORIENT_LANDSCAPE, 1}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{4, 2, DMORIENT_PORTRAIT, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{4, 5, DMORIENT_PORTRAIT, 1}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{8, 3, DMORIENT_PORTRAIT, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{16, 5, DMORIENT_LANDSCAPE, 1}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{22, 0, DMORIENT_PORTRAIT, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{22, 0, DMORIENT_LANDSCAPE, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 100},
    {{4, 2, DMORIENT_PORTRAIT, 1}, PAGE_PICTURE_LIGHTER, FALSE, 100},
    {{4, 2, DMORIENT_PORTRAIT, 1}, PAGE_PICTURE_DARKER, FALSE, 100},
    {{4, 2, DMORIENT_PORTRAIT, 1}, PAGE_PICTURE_UNCHANGED, TRUE, 100},
    {{1, 0, DMORIENT_PORTRAIT, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 50},
    {{1, 0, DMORIENT_PORTRAIT, 0}, PAGE_PICTURE_UNCHANGED, FALSE, 150},
    {{16, 4, DMORIENT_PORTRAIT, 1}, PAGE_PICTURE_DARKER, TRUE, 150},
};

TEST_F(PageResources, PreviewsAreSavedForAPersonToLookAt) {
    // Path of the PNG written for a person to look at.
    const TestPicture picture("tam-layout-previews.png");
    // Each preview gets an 80-pixel cell and is drawn 72 pixels square at an offset of 4, leaving
    // a 4-pixel grey margin on every side.
    constexpr int kCell = 80;
    const int count = int(sizeof(kPreviewPictures) / sizeof(kPreviewPictures[0]));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Eight cells to a row, with the row count rounded up: 16 previews give (16 + 7) / 8 = 2 rows,
    // a 640 x 160 canvas.
    HBITMAP canvas = CreateCompatibleBitmap(screen, kCell * 8, kCell * ((count + 7) / 8));
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all{0, 0, kCell * 8, kCell * ((count + 7) / 8)};
    // Grey fills the gaps, so each preview's white rectangle stands out.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    for (int i = 0; i < count; ++i) {
        const PreviewPicture& p = kPreviewPictures[i];
        const int id = LayoutPreviewBitmapId(p.layout.nup, p.layout.order, p.layout.orientation, p.layout.border);
        // A failed load passes a null bitmap on, and the expectation below reports it.
        HBITMAP bitmap = LoadBitmapW(bitmaps_, MAKEINTRESOURCEW(id));
        // Preview 9 lands in column 1 of row 1, so it is drawn at (84, 84) to (156, 156).
        const int x = (i % 8) * kCell + 4, y = (i / 8) * kCell + 4;
        // DrawPagePicture returns FALSE for a null bitmap, so a missing picture fails here with
        // its id.
        EXPECT_TRUE(DrawPagePicture(dc, bitmap, x, y, x + 72, y + 72, p.level, p.halfTurn, p.scale)) << id;
        DeleteObject(bitmap);
    }
    // The canvas is taken out of the DC before saving, and before DeleteObject, which does not
    // delete a bitmap still selected into a DC.
    SelectObject(dc, old);
    // The canvas is written as PNG to the picture's path.
    EXPECT_TRUE(w32::gdi::SavePng(canvas, picture.Path().string().c_str()));
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace tam::test
