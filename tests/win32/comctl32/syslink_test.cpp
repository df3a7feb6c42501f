// The link control: its text's <a> markup becomes links (bad markup shows
// as written), a person's click on a link or Enter on the link reached by
// Tab sends the parent NM_CLICK or NM_RETURN with the link's index, id and
// URL, LM_* read and change the links, and the links are drawn underlined
// in the link colour.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/test_picture.h"
#include "user32/capture.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

// Control ids for the children the fixture makes. The dialog manager uses them as idFrom in
// WM_NOTIFY and as the low word of WM_COMMAND.
constexpr int kEditId = 10;
constexpr int kLinkId = 20;
constexpr int kCloseId = 30;

// One thing the dialog procedure saw, in the order it came. For a WM_COMMAND only code and idFrom
// are set, so link stays -1 and the strings stay empty.
struct Event {
    UINT code = 0;  // NM_CLICK, NM_RETURN, or WM_COMMAND for a command
    UINT_PTR idFrom = 0;
    HWND from = nullptr;
    UINT mask = 0;
    int link = -1;
    UINT state = 0;
    std::u16string id;
    std::u16string url;
};

// Shared by the dialog procedure and every test, so SetUp empties it before each test.
std::vector<Event> events;

// Records button clicks and link activations into events. It declines every other notification by
// returning FALSE, so the control's remaining traffic leaves no trace.
INT_PTR CALLBACK LinkDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND) {
        // BN_CLICKED is 0, so any command whose high word is 0 is kept. That includes IDOK sent
        // for Enter, which the LWS_IGNORERETURN test relies on.
        if (HIWORD(wParam) != BN_CLICKED) return TRUE;
        Event command;
        command.code = WM_COMMAND;
        command.idFrom = LOWORD(wParam);
        events.push_back(command);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto nm = reinterpret_cast<const NMLINK*>(lParam);
        if (nm->hdr.code != NM_CLICK && nm->hdr.code != NM_RETURN) return FALSE;
        // The braces fill Event in field order. szID and szUrl are copied up to their NUL into
        // owned strings, because the NMLINK is only valid during the call.
        events.push_back(Event{nm->hdr.code, nm->hdr.idFrom, nm->hdr.hwndFrom, nm->item.mask, nm->item.iLink,
                               nm->item.state, nm->item.szID, nm->item.szUrl});
        return TRUE;
    }
    return FALSE;
}

// An LITEM naming a link, the rest zero.
LITEM MakeItem(UINT mask, int index, UINT state = 0, UINT stateMask = 0) {
    LITEM item{};
    item.mask = mask;
    item.iLink = index;
    item.state = state;
    item.stateMask = stateMask;
    return item;
}

// A dialog with no controls of its own: the test makes them.
struct EmptyDialogTemplate {
    DLGTEMPLATE head;
    // The three zero words after the header mean no menu, the predefined dialog class and an empty
    // title. Together with cdit 0 in SetUp, the dialog starts with no children.
    WORD menu = 0, windowClass = 0, title = 0, pad = 0;
};

class LinkTest : public MachineTest {
protected:
    // The order matters: events is global and must start empty, and WC_LINK must be registered by
    // InitCommonControlsEx before MakeLink can create the control.
    void SetUp() override {
        MachineTest::SetUp();
        events.clear();
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LINK_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        // CreateDialogIndirectParamW reads the template from memory. With GMEM_FIXED the handle is
        // the pointer, and the block stays allocated until TearDown.
        block_ = GlobalAlloc(GMEM_FIXED, sizeof(EmptyDialogTemplate));
        auto dlg = new (block_) EmptyDialogTemplate{};
        // Style, no extended style, 0 controls, then x, y, cx, cy in dialog units.
        dlg->head = DLGTEMPLATE{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 20, 20, 220, 90};
        dialog_ = CreateDialogIndirectParamW(nullptr, static_cast<LPCDLGTEMPLATEW>(block_), nullptr, LinkDialogProc, 0);
        ASSERT_NE(dialog_, nullptr);
        // A negative height asks for a 12-pixel character height. Every control and Extent use
        // this same font, so measured widths match what the link control draws.
        font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH | FF_SWISS, u"Segoe UI");
        // The edit and Close come first. MakeLink later slots the link between them, giving the
        // tab order edit, link, Close.
        edit_ = Make(WS_EX_CLIENTEDGE, u"Edit", u"", WS_TABSTOP, kEditId, RECT{10, 10, 150, 32});
        close_ = Make(0, u"Button", u"Close", WS_TABSTOP | BS_PUSHBUTTON, kCloseId, RECT{240, 110, 320, 136});
    }
    void TearDown() override {
        // Windows go first, then the template block and the font, so no live control keeps a
        // deleted font handle.
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        GlobalFree(block_);
        DeleteObject(font_);
        MachineTest::TearDown();
    }

    HWND Make(DWORD exStyle, LPCWSTR cls, LPCWSTR text, DWORD style, int id, RECT r) {
        // r is given as left, top, right, bottom and converted to width and height. The id travels
        // in the HMENU argument, as child windows require.
        HWND w = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, dialog_, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        return w;
    }
    // The link control, placed after the edit in the tab order.
    HWND MakeLink(const std::u16string& markup, DWORD style = WS_TABSTOP, int width = 300) {
        link_ = Make(0, WC_LINK, markup.c_str(), style, kLinkId, RECT{10, 40, 10 + width, 100});
        // Inserting after edit_ in the Z order puts the link right after the edit in the dialog's
        // Tab sequence. Without this it would follow Close, and the keyboard test's order would
        // not hold.
        SetWindowPos(link_, edit_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return link_;
    }

    // What a text measures in the control's font, as the oracle of where it lies.
    SIZE Extent(std::u16string_view text) const {
        // Measures on the link's own DC with font_ selected. It therefore needs MakeLink to have
        // run first.
        HDC dc = GetDC(link_);
        SelectObject(dc, font_);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
        ReleaseDC(link_, dc);
        return size;
    }
    // The middle of `part` on the first line, when the line reads `before` first.
    POINT PointOf(std::u16string_view before, std::u16string_view part) const {
        // x is the width of before plus half of part, and y is half a line. For example, if "See
        // the " is 40 px and "user guide" is 60 px, the point is (70, line/2). This assumes the
        // text starts at the control's top-left corner.
        return POINT{Extent(before).cx + Extent(part).cx / 2, Extent(u"X").cy / 2};
    }
    LITEM Item(int index, UINT mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL) const {
        LITEM item{};
        item.mask = mask;
        item.iLink = index;
        item.stateMask = LIS_FOCUSED | LIS_ENABLED | LIS_VISITED;
        // Preset to all ones so that any bit the control leaves unwritten shows up as a stray bit
        // instead of passing as zero.
        item.state = 0xFFFF;
        EXPECT_TRUE(SendMessageW(link_, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) << index;
        return item;
    }
    int Count() const {
        // Asks LM_GETITEM for index 0, 1, 2 and so on until one fails; that index is the count.
        // With two links, 0 and 1 succeed, 2 fails, and the result is 2. Each call sends count+1
        // messages.
        int n = 0;
        for (LITEM item = MakeItem(LIF_ITEMINDEX, 0); SendMessageW(link_, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
             item.iLink = ++n) {
        }
        return n;
    }

    // Turns every failed scripted action into a test failure.
    w32::ScriptedUser user_{[](const std::string& failure) { ADD_FAILURE() << failure; }};
    HGLOBAL block_ = nullptr;
    HFONT font_ = nullptr;
    HWND dialog_ = nullptr, edit_ = nullptr, link_ = nullptr, close_ = nullptr;
};

// --- Markup ------------------------------------------------------------------

struct Link {
    std::u16string id;
    std::u16string url;
    bool operator==(const Link&) const = default;
};

// shown is the text expected on screen once markup is removed; links lists the expected id and URL
// of each link in order.
struct MarkupCase {
    const char* name;
    std::u16string markup;
    std::u16string shown;
    std::vector<Link> links;
};
// Lets gtest print a case by its name.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Longer than an id can hold. LongIdIsCut expects only MAX_LINKID_TEXT - 1 characters, which
// leaves room for the terminating NUL.
const std::u16string kLongId(60, u'i');

// In TagInsideALinkIsText the inner <a> shows as text and the first </a> closes the only link. In
// Prefixes the URL keeps its & as written.
const MarkupCase kMarkups[] = {
    {"TwoLinks", u"Read the <a href=\"https://korvan.example/guide\">guide</a> or the <a id=\"licence\">licence</a>.",
     u"Read the guide or the licence.", {{u"", u"https://korvan.example/guide"}, {u"licence", u""}}},
    {"AttributesInAnyCaseAndQuote", u"<A ID=\"manual\" HREF='setup.exe'>Install by hand</A>", u"Install by hand",
     {{u"manual", u"setup.exe"}}},
    {"NoMarkup", u"Plain text", u"Plain text", {}},
    {"UnclosedTagIsText", u"Click <a href=\"x\">here", u"Click <a href=\"x\">here", {}},
    {"UnquotedValueIsText", u"<a href=x>x</a>", u"<a href=x>x</a>", {}},
    {"StrayClosingTagIsText", u"text</a> more", u"text</a> more", {}},
    {"TagInsideALinkIsText", u"<a>one <a>two</a> three", u"one <a>two three", {{u"", u""}}},
    {"Prefixes", u"Fish &&& <a href=\"a&b\">chips</a>", u"Fish & chips", {{u"", u"a&b"}}},
    {"LongIdIsCut", u"<a id=\"" + kLongId + u"\">x</a>", u"x", {{kLongId.substr(0, MAX_LINKID_TEXT - 1), u""}}},
};

class LinkMarkupTest : public LinkTest, public testing::WithParamInterface<MarkupCase> {};

TEST_P(LinkMarkupTest, MarkupBecomesLinksAndTheRestShowsAsWritten) {
    const MarkupCase& c = GetParam();
    // 600 pixels keeps every case on one line, so the ideal size equals the single-line extent of
    // shown.
    MakeLink(c.markup, WS_TABSTOP, 600);
    std::vector<Link> links;
    for (int i = 0; i < Count(); ++i) {
        LITEM item = Item(i);
        // A freshly read link is only enabled: it is neither focused nor visited.
        EXPECT_EQ(item.state, UINT(LIS_ENABLED));
        links.push_back(Link{item.szID, item.szUrl});
    }
    EXPECT_EQ(links, c.links);
    // What shows measures as the text without its markup.
    SIZE ideal{};
    // The return value is the height, and the SIZE gets both dimensions. All three must agree with
    // the measured text.
    const LRESULT height = SendMessageW(link_, LM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    EXPECT_EQ(ideal.cx, Extent(c.shown).cx);
    EXPECT_EQ(ideal.cy, Extent(c.shown).cy);
    EXPECT_EQ(height, ideal.cy);
    // The window text stays the markup.
    WCHAR text[256] = {};
    GetWindowTextW(link_, text, 256);
    EXPECT_EQ(std::u16string(text), c.markup);
}

INSTANTIATE_TEST_SUITE_P(All, LinkMarkupTest, testing::ValuesIn(kMarkups),
                         [](const auto& info) { return std::string(info.param.name); });

// Setting the window text must parse the markup again rather than keep the old links.
TEST_F(LinkTest, SettingTheTextReadsTheLinksAgain) {
    MakeLink(u"<a id=\"one\">One</a>");
    ASSERT_EQ(Count(), 1);
    SetWindowTextW(link_, u"<a id=\"two\">Two</a> and <a id=\"three\">three</a>");
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(std::u16string(Item(1).szID), u"three");
}

TEST_F(LinkTest, HostileMarkupIsReadQuicklyAsText) {
    // Tags that never close, quotes that never end, and a long run of links
    // without a space: read in proportion to their length.
    std::u16string markup;
    // 20000 tags that never close, each opening a quote that never ends, followed by 20000 real
    // links.
    for (int i = 0; i < 20000; ++i) markup += u"<a href='x";
    for (int i = 0; i < 20000; ++i) markup += u"<a id=\"1\">y</a>";
    MakeLink(markup, WS_TABSTOP, 300);
    // Only the well-formed links count; the unclosed prefix adds none.
    EXPECT_EQ(Count(), 20000);
    // At 300 pixels wide, the text is expected to wrap over more than 100 lines.
    EXPECT_GT(SendMessageW(link_, LM_GETIDEALHEIGHT, 0, 0), 100 * Extent(u"X").cy);
    LITEM last = Item(19999);
    EXPECT_EQ(std::u16string(last.szID), u"1");
}

// --- A person's clicks -------------------------------------------------------

constexpr char16_t kTwoLinks[] =
    u"See the <a id=\"guide\" href=\"https://korvan.example/guide\">user guide</a> and the <a id=\"licence\" "
    u"href=\"licence.txt\">licence</a>";

struct ClickCase {
    const char* name;
    std::u16string before;  // the text on the line before the point
    std::u16string at;      // the text under the point
    // When set, link 1 is disabled before the click.
    bool disableSecond;
    int link;  // the link clicked, -1 for none
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// DisabledLink clicks the same point as SecondLink, so the only difference is the disabled state.
// Nothing should be sent.
const ClickCase kClicks[] = {
    {"FirstLink", u"See the ", u"user guide", false, 0},
    {"SecondLink", u"See the user guide and the ", u"licence", false, 1},
    {"PlainText", u"See the user guide ", u"and", false, -1},
    {"DisabledLink", u"See the user guide and the ", u"licence", true, -1},
};

class LinkClick : public LinkTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(LinkClick, ClickOnALinkSendsNmClickWithTheLink) {
    const ClickCase& c = GetParam();
    MakeLink(kTwoLinks);
    if (c.disableSecond) {
        // stateMask names LIS_ENABLED and state is 0, so only the enabled bit is cleared.
        LITEM item = MakeItem(LIF_ITEMINDEX | LIF_STATE, 1, 0, LIS_ENABLED);
        ASSERT_TRUE(SendMessageW(link_, LM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    }
    ASSERT_TRUE(user_.ClickAt(link_, PointOf(c.before, c.at))) << user_.LastFailure();
    if (c.link < 0) {
        EXPECT_TRUE(events.empty());
        // A click that hits no enabled link must not take focus either.
        EXPECT_NE(GetFocus(), link_);
        return;
    }
    ASSERT_EQ(events.size(), 1u);
    const Event& e = events[0];
    EXPECT_EQ(e.code, NM_CLICK);
    EXPECT_EQ(e.idFrom, UINT_PTR(kLinkId));
    EXPECT_EQ(e.from, link_);
    EXPECT_EQ(e.mask, UINT(LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL));
    EXPECT_EQ(e.link, c.link);
    // Only the focus and enabled bits are checked; other state bits may vary.
    EXPECT_EQ(e.state & (LIS_FOCUSED | LIS_ENABLED), UINT(LIS_FOCUSED | LIS_ENABLED));
    EXPECT_EQ(e.id, c.link == 0 ? u"guide" : u"licence");
    EXPECT_EQ(e.url, c.link == 0 ? u"https://korvan.example/guide" : u"licence.txt");
    EXPECT_EQ(GetFocus(), link_);
    // The click also moves the control's internal focus onto the clicked link.
    EXPECT_EQ(Item(c.link).state & LIS_FOCUSED, UINT(LIS_FOCUSED));
}

INSTANTIATE_TEST_SUITE_P(All, LinkClick, testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The keyboard ------------------------------------------------------------

TEST_F(LinkTest, TabGoesFromLinkToLinkAndEnterSendsNmReturn) {
    MakeLink(kTwoLinks);
    SetFocus(edit_);
    // Scans every link for LIS_FOCUSED and returns -1 when none has it. Count is re-sent on each
    // pass.
    auto focusedLink = [&] {
        for (int i = 0; i < Count(); ++i)
            if (Item(i).state & LIS_FOCUSED) return i;
        return -1;
    };
    // Tabbing into the control lands on its first link.
    ASSERT_TRUE(user_.Press(VK_TAB));
    EXPECT_EQ(GetFocus(), link_);
    EXPECT_EQ(focusedLink(), 0);
    ASSERT_TRUE(user_.Press(VK_RETURN));
    // Inside the control, Tab moves to the next link before it moves to the next control.
    ASSERT_TRUE(user_.Press(VK_TAB));
    EXPECT_EQ(GetFocus(), link_);
    EXPECT_EQ(focusedLink(), 1);
    ASSERT_TRUE(user_.Press(VK_RETURN));
    // Past the last link, on to the next control; back, onto the last link.
    ASSERT_TRUE(user_.Press(VK_TAB));
    EXPECT_EQ(GetFocus(), close_);
    EXPECT_EQ(focusedLink(), -1);
    // Shift+Tab from Close re-enters the control at its last link.
    ASSERT_TRUE(user_.Press(VK_TAB, w32::kShift));
    EXPECT_EQ(GetFocus(), link_);
    EXPECT_EQ(focusedLink(), 1);
    ASSERT_TRUE(user_.Press(VK_TAB, w32::kShift));
    EXPECT_EQ(focusedLink(), 0);
    ASSERT_TRUE(user_.Press(VK_TAB, w32::kShift));
    EXPECT_EQ(GetFocus(), edit_);

    // Only the two Enters produce events; Tab sends neither NM_CLICK nor NM_RETURN.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, NM_RETURN);
    EXPECT_EQ(events[0].link, 0);
    EXPECT_EQ(events[0].url, u"https://korvan.example/guide");
    EXPECT_EQ(events[1].code, NM_RETURN);
    EXPECT_EQ(events[1].link, 1);
    EXPECT_EQ(events[1].id, u"licence");
    EXPECT_EQ(events[1].idFrom, UINT_PTR(kLinkId));
}

TEST_F(LinkTest, EnterGoesToTheDialogWithIgnoreReturn) {
    // With LWS_IGNORERETURN the control does not handle Enter, so the dialog receives it as an
    // IDOK command instead of an NM_RETURN.
    MakeLink(kTwoLinks, WS_TABSTOP | LWS_IGNORERETURN);
    SetFocus(edit_);
    ASSERT_TRUE(user_.Press(VK_TAB));
    ASSERT_EQ(GetFocus(), link_);
    ASSERT_TRUE(user_.Press(VK_RETURN));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, UINT(WM_COMMAND));
    EXPECT_EQ(events[0].idFrom, UINT_PTR(IDOK));
}

// --- Messages ----------------------------------------------------------------

TEST_F(LinkTest, ItemsAreReadAndChangedByIndex) {
    MakeLink(kTwoLinks);
    // Marks link 1 visited and replaces its id and URL in one call.
    LITEM set = MakeItem(LIF_ITEMINDEX | LIF_STATE | LIF_URL | LIF_ITEMID, 1, LIS_VISITED, LIS_VISITED);
    lstrcpynW(set.szID, u"eula", MAX_LINKID_TEXT);
    lstrcpynW(set.szUrl, u"https://korvan.example/eula", L_MAX_URL_LENGTH);
    EXPECT_TRUE(SendMessageW(link_, LM_SETITEM, 0, reinterpret_cast<LPARAM>(&set)));
    const LITEM got = Item(1);
    // Setting visited leaves the enabled bit as it was.
    EXPECT_EQ(got.state, UINT(LIS_ENABLED | LIS_VISITED));
    EXPECT_EQ(std::u16string(got.szID), u"eula");
    EXPECT_EQ(std::u16string(got.szUrl), u"https://korvan.example/eula");
    // Only the fields the mask names are given.
    LITEM some{};
    some.mask = LIF_ITEMINDEX | LIF_URL;
    some.iLink = 0;
    // The mask leaves out LIF_ITEMID, so this marker must survive the call.
    some.szID[0] = u'x';
    EXPECT_TRUE(SendMessageW(link_, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&some)));
    EXPECT_EQ(std::u16string(some.szUrl), u"https://korvan.example/guide");
    EXPECT_EQ(some.szID[0], u'x');

    // The item is named by index, which must be there.
    for (LITEM bad : {MakeItem(LIF_URL, 0), MakeItem(LIF_ITEMINDEX | LIF_URL, 2), MakeItem(LIF_ITEMINDEX | LIF_URL, -1)}) {
        EXPECT_FALSE(SendMessageW(link_, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&bad)));
        EXPECT_FALSE(SendMessageW(link_, LM_SETITEM, 0, reinterpret_cast<LPARAM>(&bad)));
    }
    EXPECT_FALSE(SendMessageW(link_, LM_GETITEM, 0, 0));
    EXPECT_FALSE(SendMessageW(link_, LM_SETITEM, 0, 0));
    EXPECT_FALSE(SendMessageW(link_, LM_HITTEST, 0, 0));

    // Hit tests: on a link, and off them.
    LHITTESTINFO hit{};
    hit.pt = PointOf(u"See the ", u"user guide");
    EXPECT_TRUE(SendMessageW(link_, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.item.iLink, 0);
    EXPECT_EQ(std::u16string(hit.item.szID), u"guide");
    EXPECT_EQ(std::u16string(hit.item.szUrl), u"https://korvan.example/guide");
    hit = LHITTESTINFO{};
    hit.pt = PointOf(u"", u"See");
    EXPECT_FALSE(SendMessageW(link_, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The control spans y 40 to 100, so y 50 is inside it but below the single line of text.
    hit.pt = POINT{5, 50};  // below the text
    EXPECT_FALSE(SendMessageW(link_, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

TEST_F(LinkTest, TextWrapsAtSpacesAndALinkWrapsWithIt) {
    // At 100 pixels each ten-letter word needs its own line, so the link "Bbbbbbbbbb Cccccccccc"
    // is split across lines two and three.
    MakeLink(u"Aaaaaaaaaa <a id=\"wrapped\">Bbbbbbbbbb Cccccccccc</a>", WS_TABSTOP, 100);
    const int line = Extent(u"X").cy;
    EXPECT_EQ(SendMessageW(link_, LM_GETIDEALHEIGHT, 0, 0), 3 * line);
    // wParam overrides the width used. At 1000 pixels everything fits on one line.
    EXPECT_EQ(SendMessageW(link_, LM_GETIDEALHEIGHT, 1000, 0), line);
    SIZE size{};
    SendMessageW(link_, LM_GETIDEALHEIGHT, 100, reinterpret_cast<LPARAM>(&size));
    // The widest line, without the space that ends it.
    EXPECT_EQ(size.cx, std::max({Extent(u"Aaaaaaaaaa").cx, Extent(u"Bbbbbbbbbb").cx, Extent(u"Cccccccccc").cx}));
    EXPECT_EQ(size.cy, 3 * line);
    // The link's second part, on the third line, is the link too.
    LHITTESTINFO hit{};
    // The middle of the third line: y is 2.5 lines down and x is half the width of "Cccccccccc".
    hit.pt = POINT{Extent(u"Cccccccccc").cx / 2, line * 5 / 2};
    EXPECT_TRUE(SendMessageW(link_, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(std::u16string(hit.item.szID), u"wrapped");
    // Five pixels past the end of that word, the third line holds nothing, so there is no hit.
    hit.pt = POINT{Extent(u"Cccccccccc").cx + 5, line * 5 / 2};
    EXPECT_FALSE(SendMessageW(link_, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// --- Painting ----------------------------------------------------------------

TEST_F(LinkTest, LinksAreDrawnUnderlinedInTheLinkColour) {
    MakeLink(kTwoLinks);
    SetFocus(edit_);
    // UpdateWindow then flushes any pending paint so that GetPixel reads the finished drawing.
    user_.Press(VK_TAB);  // the first link shows the focus
    UpdateWindow(dialog_);
    const COLORREF linkColour = GetSysColor(COLOR_HOTLIGHT);
    const int line = Extent(u"X").cy;
    HDC dc = GetDC(link_);
    // Counts the pixels of a colour in [left, right) x [0, line).
    auto count = [&](int left, int right, COLORREF colour) {
        int n = 0;
        for (int y = 0; y < line; ++y)
            for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) == colour;
        return n;
    };
    const int guideLeft = Extent(u"See the ").cx, guideRight = guideLeft + Extent(u"user guide").cx;
    // The underline: a row of the link colour nearly as long as the link.
    int longestRow = 0;
    for (int y = 0; y < line; ++y) {
        int run = 0;
        // run counts every link-coloured pixel in the row, not just a contiguous stretch. For a
        // 60-pixel link, at least 54 are needed.
        for (int x = guideLeft; x < guideRight; ++x) run += GetPixel(dc, x, y) == linkColour;
        longestRow = std::max(longestRow, run);
    }
    EXPECT_GE(longestRow, (guideRight - guideLeft) * 9 / 10);
    // The plain text has no link colour, and is drawn.
    const int andLeft = guideRight + 2, andRight = Extent(u"See the user guide and the").cx;
    // Stopping one pixel short of guideLeft keeps the link's edge out of the plain-text check.
    EXPECT_EQ(count(0, guideLeft - 1, linkColour) + count(andLeft, andRight, linkColour), 0);
    EXPECT_GT(count(0, guideLeft - 1, GetSysColor(COLOR_WINDOWTEXT)), 10);
    // The background is the dialog's.
    EXPECT_EQ(GetPixel(dc, 5, line + 10), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(link_, dc);
    // Saves the dialog as a PNG through TestPicture for a person to look at.
    const TestPicture picture("tam-syslink.png");
    EXPECT_TRUE(w32::SaveWindowPng(dialog_, picture.Path().u16string()));
}

}  // namespace
}  // namespace tam::test
