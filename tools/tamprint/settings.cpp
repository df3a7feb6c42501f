// The print tool's settings: each choice set on the driver's own
// printing-preferences sheet by the scripted user.
#include "settings.h"

#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "machine/unicode.h"
#include "pcl6/intrface/custompaper.h"
#include "ui/res/uires.h"
#include "user32/messagebox.h"
#include "user32/scripteduser.h"


namespace tamprint {
namespace {

// Compares two strings byte by byte, ignoring ASCII case. A length mismatch returns false before
// any byte is read. Each byte goes through unsigned char before tolower, so bytes above 0x7F never
// reach it as negative values.
bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A length in millimetres with at most one decimal, as tenths; -1 when the
// text is not one.
int ParseTenths(std::string_view text) {
    // Reads digits, then an optional dot and exactly one digit. For example, "98.5" gives 98 * 10
    // + 5 = 985 and "100" gives 1000. "98.55", ".5", "" and "98," all give -1. Callers turn commas
    // into dots first.
    size_t i = 0;
    int whole = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        whole = whole * 10 + (text[i] - '0');
        // Capping the whole part at 100000 keeps both whole * 10 + digit and the later * 10 well
        // inside int range.
        if (whole > 100000) return -1;
        ++i;
    }
    if (i == 0) return -1;
    int tenths = whole * 10;
    if (i < text.size()) {
        // Anything after the whole part must be exactly two characters: the dot and one digit.
        if (text[i] != '.' || i + 2 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return -1;
        tenths += text[i + 1] - '0';
    }
    return tenths;
}

// The inverse of ParseTenths for display. 985 prints as "98.5" and 1000 prints as "100", with no
// ".0".
std::string Tenths(int tenths) {
    char text[32];
    if (tenths % 10)
        std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
    else
        std::snprintf(text, sizeof text, "%d", tenths / 10);
    return text;
}

constexpr char16_t kSheetCaption[] = u"Korvan Laser Printing Preferences";
constexpr char16_t kPrinter[] = u"Korvan Laser";

std::string Utf8(const std::u16string& text) { return w32::ToUtf8(text); }

// The page the sheet shows now. Item looks up controls only in this page, so the right tab must be
// chosen first.
HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Text longer than 511 characters comes back cut short.
std::u16string WindowText(HWND window) {
    WCHAR text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// CB_GETLBTEXTLEN counts no terminator, so the buffer is one longer for the one CB_GETLBTEXT
// writes, then trimmed. An error or zero length gives an empty string.
std::u16string ItemText(HWND combo, int index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length <= 0) return {};
    std::u16string text(size_t(length) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(length));
    return text;
}

int ItemCount(HWND combo) { return int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }
LRESULT ItemData(HWND combo, int index) { return SendMessageW(combo, CB_GETITEMDATA, WPARAM(index), 0); }

// The entries of a list with the values that choose them, for a refusal:
// "\"A\" (1), \"B\" (2) or \"C\" (4)"; by place or by item data.
std::string EntriesOf(HWND combo, bool byIndex) {
    // Separators depend on the place. The first entry gets none, the last gets " or " and the rest
    // get ", ". A single entry stands alone and an empty list gives "".
    std::string list;
    const int count = ItemCount(combo);
    for (int i = 0; i < count; ++i)
        list += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + ("\"" + Utf8(ItemText(combo, i)) + "\" (") +
                std::to_string(byIndex ? LRESULT(i) : ItemData(combo, i)) + ")";
    return list;
}

// A custom size of the paper list, "Name(W × H mm)" or "Name(W × H in)",
// as its width and length in 0.1 mm; false for another entry.
bool SizeOfEntry(const std::u16string& text, int& widthTenths, int& lengthTenths) {
    // The last '(' is used, so a name that itself holds parentheses still yields the size at the
    // end.
    const size_t open = text.rfind(u'(');
    if (open == std::u16string::npos) return false;
    std::string inner;
    // ASCII is kept, the multiplication sign becomes 'x' and any other character becomes '?', so
    // sscanf reads plain text.
    for (char16_t c : text.substr(open + 1)) inner += c < 0x80 ? char(c) : c == u'\u00D7' ? 'x' : '?';
    double width = 0, length = 0;
    char unit[8] = {};
    for (char& c : inner)
        if (c == ',') c = '.';
    // Spaces in the format match any run of whitespace, including none, so "100x150mm)" parses
    // too. The unit takes only lowercase letters, which stops it at ")"; "MM" fails.
    if (std::sscanf(inner.c_str(), "%lf x %lf %7[a-z]", &width, &length, unit) != 3) return false;
    // For example, "(8,5 × 11 in)" becomes "8.5 x 11 in)", giving width 8.5 * 254 = 2159 and
    // length 11 * 254 = 2794 tenths. Any unit other than mm or in is refused.
    const double tenthsPerUnit = std::strcmp(unit, "mm") == 0 ? 10.0 : std::strcmp(unit, "in") == 0 ? 254.0 : 0.0;
    if (tenthsPerUnit == 0) return false;
    widthTenths = int(std::lround(width * tenthsPerUnit));
    lengthTenths = int(std::lround(length * tenthsPerUnit));
    return true;
}

// The name the tool saves a custom size under for one job: "Job " and the
// size in millimetres, within the dialog's 16 characters.
std::u16string JobPaperName(const PaperChoice& paper) {
    // For example, 100 x 150 mm gives "Job 100x150" and 98.5 x 210 mm gives "Job 98.5x210".
    return w32::FromUtf8("Job " + Tenths(paper.widthTenths) + "x" + Tenths(paper.lengthTenths));
}

// One run of the sheet: the scripted user works it while `work` runs, and
// every message box a page shows is read and closed with OK.
class SheetRun {
public:
    using Work = std::function<bool(SheetRun& run, HWND sheet)>;

    // The handler is installed for the object's whole life. Only the first box's text is kept, so
    // the reason reported is the first one shown. message_ is never cleared, so after any box
    // every later Settled call fails with that text. A box with no OK button is closed with
    // Cancel.
    explicit SheetRun(std::string& error) : error_(error) {
        user_.AnswerEveryMessageBox([this](w32::ScriptedUser& user, HWND box) {
            if (message_.empty()) message_ = w32::MessageBoxText(box);
            HWND ok = GetDlgItem(box, IDOK);
            if (!ok) ok = GetDlgItem(box, IDCANCEL);
            if (ok) user.Click(ok);
        });
    }
    // Removes the handler, which captures this, so it is not called after the object is gone.
    ~SheetRun() { user_.AnswerEveryMessageBox(nullptr); }

    // Opens the sheet on `devmode` and runs `work` on it; `devmode` takes
    // the sheet's settings when the work ends with OK.
    bool Run(UiDevmode& devmode, const Work& work) {
        // The dialog handler is registered before DocumentPropertiesW. With DM_IN_PROMPT that call
        // shows the sheet modally and returns only after it closes, so the work runs inside it. OK
        // is pressed only when the work succeeded; otherwise the sheet is cancelled.
        bool done = false;
        user_.AnswerDialog(kSheetCaption, [&](w32::ScriptedUser&, HWND sheet) {
            sheet_ = sheet;
            done = work(*this, sheet);
            Press(done ? IDOK : IDCANCEL);
        });
        HANDLE printer = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr))
            return Fail("cannot open the printer \"Korvan Laser\" (error " + std::to_string(GetLastError()) + ")");
        WCHAR name[] = u"Korvan Laser";
        // The sheet writes into a copy, so `devmode` is left untouched unless both the work and
        // the sheet end with OK.
        UiDevmode out = devmode;
        // DM_IN_BUFFER starts the sheet from `devmode`, and DM_OUT_BUFFER writes the result into
        // `out`. With DM_IN_PROMPT the answer is IDOK or IDCANCEL.
        const LONG answer = DocumentPropertiesW(nullptr, printer, name, &out.pub, &devmode.pub,
                                                DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
        // The error code is taken before ClosePrinter can overwrite it.
        const DWORD lastError = GetLastError();
        ClosePrinter(printer);
        // A failed work has already recorded its reason through Fail, so no second message is
        // made.
        if (!done) return false;
        if (answer != IDOK)
            return Fail("the printing preferences did not take the settings (error " + std::to_string(lastError) +
                        ")");
        devmode = out;
        return true;
    }

    w32::ScriptedUser& User() { return user_; }
    HWND Item(int id) const { return GetDlgItem(CurrentPage(sheet_), id); }

    bool Tab(std::u16string_view name) {
        if (user_.ChooseTab(sheet_, name)) return true;
        return Fail("the printing preferences have no tab \"" + Utf8(std::u16string(name)) + "\" that opens");
    }

    // A click on a button of the page; refused when the button is disabled,
    // with `why` (a note's text when the page shows one).
    bool Click(HWND button, const std::string& option, const std::string& why) {
        // Hidden counts like disabled. After the click, Settled turns any message box the click
        // caused into a failure.
        if (!button) return Fail(option + ": the printing preferences lack its control");
        if (!IsWindowEnabled(button) || !IsWindowVisible(button)) return Fail(option + ": " + why);
        user_.Click(button);
        return Settled(option);
    }

    // Chooses the entry of the list whose item data is `value` (or, with
    // `byIndex`, the entry at that place).
    bool Choose(HWND combo, LRESULT value, bool byIndex, const std::string& option, const std::string& what) {
        if (!combo) return Fail(option + ": the printing preferences lack its control");
        // With `byIndex` the value is a position checked against the count. Otherwise the first
        // entry whose item data equals it is used. For example, value 4 over data 1, 2, 4 gives
        // index 2.
        int index = -1;
        if (byIndex) {
            if (value >= 0 && value < ItemCount(combo)) index = int(value);
        } else {
            for (int i = 0; i < ItemCount(combo) && index < 0; ++i)
                if (ItemData(combo, i) == value) index = i;
        }
        // Existence is checked before the enabled state, so an unknown value is reported with the
        // list's offers even when the list is disabled.
        if (index < 0) return Fail(option + ": " + what + " offers " + EntriesOf(combo, byIndex));
        if (!IsWindowEnabled(combo) || !IsWindowVisible(combo))
            return Fail(option + ": " + what + " cannot be changed now");
        return ChooseText(combo, ItemText(combo, index), option);
    }

    // Settled is checked first, so the page's own message is reported in place of the scripted
    // user's failure text.
    bool ChooseText(HWND combo, const std::u16string& text, const std::string& option) {
        // A choice the page refuses shows its message and puts the list back.
        const bool chosen = user_.Choose(combo, text);
        if (!Settled(option)) return false;
        if (!chosen) return Fail(option + ": " + user_.LastFailure());
        return true;
    }

    // Types a value into an edit of the page and leaves it.
    bool Enter(HWND edit, const std::u16string& text, const std::string& option, const std::string& why) {
        // The edit is cleared by End and one Backspace per current character; "100" takes three.
        // Tab then leaves it so the page reacts to the new value before Settled looks for a
        // message.
        if (!edit) return Fail(option + ": the printing preferences lack its control");
        if (!IsWindowEnabled(edit) || !IsWindowVisible(edit)) return Fail(option + ": " + why);
        if (!user_.Click(edit)) return Fail(option + ": " + user_.LastFailure());
        user_.Press(VK_END);
        for (int n = GetWindowTextLengthW(edit); n > 0; --n) user_.Press(VK_BACK);
        user_.Type(edit, text);
        user_.Press(VK_TAB);
        return Settled(option);
    }

    // Looks in the sheet itself, not the page, for OK or Cancel. A missing button does nothing.
    void Press(int buttonId) {
        if (HWND button = GetDlgItem(sheet_, buttonId)) user_.Click(button);
    }

    // False with the page's message when the last action showed one.
    bool Settled(const std::string& option) {
        if (message_.empty()) return true;
        return Fail(option + ": " + Utf8(message_));
    }
    // Keeps only the first message and always returns false, so callers can return its result
    // directly.
    bool Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    // True once any message box has appeared during this run.
    bool Refused() const { return !message_.empty(); }

private:
    std::string& error_;
    // Constructed with a callback that drops each string it is given.
    w32::ScriptedUser user_{[](const std::string&) {}};
    // Set when the sheet appears. Before that, Item and Press look in no window.
    HWND sheet_ = nullptr;
    std::u16string message_;
};

// A note's text as the reason of a refusal: the tooltip the page gives the
// note's icon (each tooltip of the process is asked for the note's tool),
// or `fallback` when the note is not shown.
std::string NoteOr(SheetRun& run, int noteId, std::string fallback) {
    // Asks each tooltip window found for the text of the tool registered with TTF_IDISHWND: the
    // note's parent as hwnd and the note's handle as its id. The first non-empty answer is used.
    HWND note = run.Item(noteId);
    if (!note || !IsWindowVisible(note)) return fallback;
    for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip;
         tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
        WCHAR text[1024] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = GetParent(note);
        tool.uFlags = TTF_IDISHWND;
        tool.uId = reinterpret_cast<UINT_PTR>(note);
        tool.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, WPARAM(std::size(text)), reinterpret_cast<LPARAM>(&tool));
        std::string found = Utf8(text);
        // A note of several reasons gives one to a line.
        std::replace(found.begin(), found.end(), '\n', ' ');
        // After line feeds become spaces and carriage returns are dropped, "a\r\nb" reads "a b".
        found.erase(std::remove(found.begin(), found.end(), '\r'), found.end());
        if (!found.empty()) return found;
    }
    return fallback;
}

// The paper page: a paper of the list, a saved custom size of the same
// dimensions, or a new custom size made in the custom paper size dialog.
bool SetPaper(SheetRun& run, const PaperChoice& paper, std::u16string& savedPaper) {
    // A listed paper is chosen by its code as item data. A custom size first reuses a saved entry
    // of the same size, which leaves `savedPaper` empty, and only then makes a new one.
    const std::string option = "--paper " + paper.text;
    if (!run.Tab(u"Paper/Quality")) return false;
    HWND papers = run.Item(IDC_PAPER_SIZE);
    if (!paper.custom) return run.Choose(papers, paper.code, false, option, "the paper list");
    for (int i = 0; papers && i < ItemCount(papers); ++i) {
        int width = 0, length = 0;
        // For example, an entry ending "(100 × 150 mm)" with a custom code gives 1000 and 1500,
        // matching "100x150mm".
        if (IsCustomPaperCode(int(ItemData(papers, i))) && SizeOfEntry(ItemText(papers, i), width, length) &&
            width == paper.widthTenths && length == paper.lengthTenths)
            return run.ChooseText(papers, ItemText(papers, i), option);
    }
    const std::u16string name = JobPaperName(paper);
    std::string made;
    bool saved = false;
    // The handler is registered before the click that opens the dialog, so it runs while the
    // dialog is shown. Its results, `made` and `saved`, are read after that click.
    run.User().AnswerDialogTemplate(IDD_CUSTOM_PAPER, [&](w32::ScriptedUser& user, HWND dialog) {
        // Millimetres are chosen first so the typed values are read as millimetres.
        user.Click(GetDlgItem(dialog, IDC_CUSTOM_MILLIMETRES));
        std::u16string shown[2];
        const int edits[2] = {IDC_CUSTOM_WIDTH, IDC_CUSTOM_HEIGHT};
        const int wanted[2] = {paper.widthTenths, paper.lengthTenths};
        for (int k = 0; k < 2; ++k) {
            HWND edit = GetDlgItem(dialog, edits[k]);
            user.Click(edit);
            user.Press(VK_END);
            for (int n = GetWindowTextLengthW(edit); n > 0; --n) user.Press(VK_BACK);
            user.Type(edit, w32::FromUtf8(Tenths(wanted[k])));
            user.Press(VK_TAB);
            // Read after Tab, once the dialog has had the chance to bring the value into its
            // range.
            shown[k] = WindowText(edit);
        }
        // The dialog brings a size out of its range to the nearest it
        // takes: the job is not printed on another size than asked.
        for (int k = 0; k < 2; ++k) {
            std::string text = Utf8(shown[k]);
            std::replace(text.begin(), text.end(), ',', '.');
            // For example, if 5x5mm is asked (50) and the field shows another number after Tab,
            // the values differ. The dialog is then cancelled and `made` records what it showed.
            if (ParseTenths(text) != wanted[k]) {
                made = Utf8(shown[0]) + " x " + Utf8(shown[1]) + " mm";
                const std::u16string range = WindowText(GetDlgItem(dialog, IDC_CUSTOM_RANGE));
                if (!range.empty()) made += " (its range: " + Utf8(range) + ")";
                user.Click(GetDlgItem(dialog, IDCANCEL));
                return;
            }
        }
        // IDC_CUSTOM_NAME is used as a combo box further on; its first child window is the edit
        // that takes the typed name.
        HWND nameEdit = GetWindow(GetDlgItem(dialog, IDC_CUSTOM_NAME), GW_CHILD);
        user.Click(nameEdit);
        user.Press(VK_END);
        for (int n = GetWindowTextLengthW(nameEdit); n > 0; --n) user.Press(VK_BACK);
        user.Type(nameEdit, name);
        user.Click(GetDlgItem(dialog, IDC_CUSTOM_SAVE));
        if (!run.Refused()) {
            saved = true;
            user.Click(GetDlgItem(dialog, IDOK));
        } else {
            user.Click(GetDlgItem(dialog, IDCANCEL));
        }
    });
    HWND custom = run.Item(IDC_PAPER_CUSTOM);
    if (!run.Click(custom, option, "the custom paper size dialog cannot be opened now")) return false;
    // Recorded only when saved, so ApplyChoices deletes it again if a later page refuses a choice.
    if (saved) savedPaper = name;
    // A changed size is reported before a missing save, since the cancel after a change also
    // leaves `saved` false.
    if (!made.empty())
        return run.Fail(option + ": the custom paper size dialog takes " + Tenths(paper.widthTenths) + " x " +
                        Tenths(paper.lengthTenths) + " mm as " + made);
    if (!saved) return run.Fail(option + ": the custom paper size dialog did not save the size");
    return true;
}

// The basic page: copies, collation, two-sided printing and the resolution.
bool SetBasic(SheetRun& run, const Choices& choices) {
    // With nothing to set, the tab is not chosen at all. `collate` only ever turns the box on;
    // false leaves it as it is.
    if (!choices.copies && !choices.collate && !choices.duplex && !choices.resolution) return true;
    if (!run.Tab(u"Basic")) return false;
    if (choices.copies && !run.Enter(run.Item(IDC_BASIC_COPIES), w32::FromUtf8(std::to_string(*choices.copies)),
                                     "--copies " + std::to_string(*choices.copies),
                                     "the number of copies cannot be changed now"))
        return false;
    if (choices.collate) {
        HWND box = run.Item(IDC_BASIC_COLLATE);
        // An already checked box is not clicked, since a click would clear it.
        if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED &&
            !run.Click(box, "--collate", "the basic page offers collation only with several copies"))
            return false;
    }
    if (choices.duplex) {
        const SHORT duplex = *choices.duplex;
        // Any value other than vertical or horizontal chooses the one-sided button and is named
        // "none".
        const char* name = duplex == DMDUP_VERTICAL ? "long" : duplex == DMDUP_HORIZONTAL ? "short" : "none";
        const int id = duplex == DMDUP_VERTICAL     ? IDC_BASIC_LONG_EDGE
                       : duplex == DMDUP_HORIZONTAL ? IDC_BASIC_SHORT_EDGE
                                                    : IDC_BASIC_ONE_SIDED;
        HWND button = run.Item(id);
        if (SendMessageW(button, BM_GETCHECK, 0, 0) != BST_CHECKED &&
            !run.Click(button, std::string("--duplex ") + name,
                       NoteOr(run, IDC_BASIC_DUPLEX_NOTE, "the paper cannot be printed on both sides")))
            return false;
    }
    if (choices.resolution) {
        const std::string option = "--resolution " + std::to_string(*choices.resolution);
        // Only 1200 chooses the 1200 dpi button; any other value chooses 600.
        HWND button = run.Item(*choices.resolution == 1200 ? IDC_BASIC_1200DPI : IDC_BASIC_600DPI);
        if (SendMessageW(button, BM_GETCHECK, 0, 0) != BST_CHECKED &&
            !run.Click(button, option, "the resolution cannot be changed now"))
            return false;
    }
    return true;
}

// The layout page: orientation, scale, pages per sheet and their order.
bool SetLayout(SheetRun& run, const Choices& choices) {
    // With nothing to set, the Layout tab is not chosen.
    if (!choices.orientation && !choices.scale && !choices.nup && !choices.order) return true;
    if (!run.Tab(u"Layout")) return false;
    if (choices.orientation) {
        const bool landscape = *choices.orientation == DMORIENT_LANDSCAPE;
        HWND button = run.Item(landscape ? IDC_LAYOUT_LANDSCAPE : IDC_LAYOUT_PORTRAIT);
        if (SendMessageW(button, BM_GETCHECK, 0, 0) != BST_CHECKED &&
            !run.Click(button, landscape ? "--orientation landscape" : "--orientation portrait",
                       "the orientation cannot be changed now"))
            return false;
    }
    if (choices.scale) {
        const std::string option = "--scale " + std::to_string(*choices.scale);
        if (!run.Enter(run.Item(IDC_LAYOUT_SCALE), w32::FromUtf8(std::to_string(*choices.scale)), option,
                       NoteOr(run, IDC_LAYOUT_SCALE_NOTE, "the scale cannot be changed now")))
            return false;
    }
    if (choices.nup) {
        const std::string option = "--nup " + std::to_string(*choices.nup);
        HWND list = run.Item(IDC_LAYOUT_NUP);
        // The list is left alone when its current selection already carries that item data. With
        // no selection, CB_GETCURSEL gives CB_ERR, and that is what is then asked for.
        if (ItemData(list, int(SendMessageW(list, CB_GETCURSEL, 0, 0))) != *choices.nup &&
            !run.Choose(list, *choices.nup, false, option, "the pages-per-sheet list"))
            return false;
    }
    if (choices.order) {
        const std::string option = "--order " + std::to_string(*choices.order);
        HWND nup = run.Item(IDC_LAYOUT_NUP);
        // Read after the pages-per-sheet change above, so the order is chosen for the new count.
        const LRESULT perSheet = ItemData(nup, int(SendMessageW(nup, CB_GETCURSEL, 0, 0)));
        HWND list = run.Item(IDC_LAYOUT_ORDER);
        // The order list must be present, visible and enabled; the page shows it only with two or
        // more pages per sheet.
        if (!list || !IsWindowVisible(list) || !IsWindowEnabled(list))
            return run.Fail(option + ": the layout page offers a page order with 2 or more pages per sheet");
        // The two orders of two pages per sheet are told apart by their place.
        if (!run.Choose(list, *choices.order, perSheet == 2, option, "the page order list")) return false;
    }
    return true;
}
}  // namespace

// `paper` is reset first, so a failure leaves only the text set. Known names are tried before the
// custom form, so a listed name is never read as a size.
bool ParsePaper(std::string_view text, PaperChoice& paper, std::string& error) {
    paper = PaperChoice{};
    paper.text = std::string(text);
    for (const Paper& known : Papers()) {
        if (EqualFolded(text, known.name)) {
            paper.code = known.code;
            return true;
        }
    }
    // WIDTHxHEIGHTmm
    const size_t x = text.find_first_of("xX");
    const bool millimetres = text.size() > 2 && EqualFolded(text.substr(text.size() - 2), "mm");
    if (x == std::string_view::npos || !millimetres) {
        // A text that is not a listed name and has no x or no "mm" ending is an unknown paper.
        // When no papers could be listed, PapersError explains why instead.
        if (Papers().empty()) {
            error = PapersError();
            return false;
        }
        error = "unknown paper \"" + std::string(text) + "\" (see --help for the papers, or give WIDTHxHEIGHTmm)";
        return false;
    }
    const int width = ParseTenths(text.substr(0, x));
    const int length = ParseTenths(text.substr(x + 1, text.size() - 2 - (x + 1)));
    if (width < 0 || length < 0) {
        error = "\"" + std::string(text) + "\" is no custom size: give WIDTHxHEIGHTmm, e.g. 100x150mm or 98.5x210mm";
        return false;
    }
    // The code only marks the choice as custom. ChoicesDiffer and SetPaper match custom sizes by
    // their width and length, whatever code the dialog gives them.
    paper.code = CUSTOM_PAPER_FIRST;
    paper.custom = true;
    paper.widthTenths = width;
    paper.lengthTenths = length;
    return true;
}

// The paper list is searched first, then the custom code range; any other code is shown by its
// number.
std::string PaperName(SHORT code, SHORT widthTenths, SHORT lengthTenths) {
    for (const Paper& known : Papers())
        if (known.code == code) return known.name;
    if (IsCustomPaperCode(code)) return "custom " + Tenths(widthTenths) + " x " + Tenths(lengthTenths) + " mm";
    return "paper " + std::to_string(code);
}

// Only set choices are compared. A custom paper differs unless the devmode holds a custom code
// with the same width and length in tenths. Collation differs only when it is asked for and the
// devmode does not collate.
bool ChoicesDiffer(const Choices& c, const UiDevmode& devmode) {
    const DEVMODEW& pub = devmode.pub;
    const PrivateDevmode& priv = devmode.priv;
    if (c.paper) {
        if (c.paper->custom ? !(IsCustomPaperCode(pub.dmPaperSize) && pub.dmPaperWidth == c.paper->widthTenths &&
                                pub.dmPaperLength == c.paper->lengthTenths)
                            : pub.dmPaperSize != c.paper->code)
            return true;
    }
    return (c.orientation && *c.orientation != pub.dmOrientation) || (c.copies && *c.copies != pub.dmCopies) ||
           (c.collate && pub.dmCollate != DMCOLLATE_TRUE) || (c.duplex && *c.duplex != pub.dmDuplex) ||
           (c.nup && *c.nup != priv.MultipleUp) || (c.order && *c.order != priv.PageOrder) ||
           (c.scale && *c.scale != priv.ScaleCopy) || (c.resolution && *c.resolution != pub.dmPrintQuality);
}

// `savedPaper` is cleared first, so it names only a size saved by this call. When nothing differs,
// no sheet opens and `devmode` stays as it is.
bool ApplyChoices(const Choices& choices, UiDevmode& devmode, std::u16string& savedPaper, std::string& error) {
    savedPaper.clear();
    if (!ChoicesDiffer(choices, devmode)) return true;
    SheetRun run(error);
    // The pages in the order a user meets them: the paper, then the basic
    // page's copies, sides and resolution, then the layout.
    const bool done = run.Run(devmode, [&](SheetRun& sheet, HWND) {
        // Evaluation stops at the first page that fails, so later pages are not touched once a
        // choice is refused.
        return (!choices.paper || SetPaper(sheet, *choices.paper, savedPaper)) && SetBasic(sheet, choices) &&
               SetLayout(sheet, choices);
    });
    if (done) return true;
    // A size saved for a job that is not printed goes again.
    std::string ignored;
    // Deleting opens a second sheet after the first has closed, and its error is dropped so
    // `error` keeps the first reason.
    if (!savedPaper.empty()) ForgetCustomPaper(savedPaper, ignored);
    savedPaper.clear();
    return false;
}

bool ForgetCustomPaper(const std::u16string& name, std::string& error) {
    // Starts from the driver's default settings, fetched with DM_OUT_BUFFER alone and no input
    // devmode.
    SheetRun run(error);
    UiDevmode devmode{};
    WCHAR printer[] = u"Korvan Laser";
    if (DocumentPropertiesW(nullptr, nullptr, printer, &devmode.pub, nullptr, DM_OUT_BUFFER) != IDOK)
        return run.Fail("the driver gives no settings for \"Korvan Laser\"");
    bool deleted = false;
    run.Run(devmode, [&](SheetRun& sheet, HWND) {
        if (!sheet.Tab(u"Paper/Quality")) return false;
        sheet.User().AnswerDialogTemplate(IDD_CUSTOM_PAPER, [&](w32::ScriptedUser& user, HWND dialog) {
            HWND names = GetDlgItem(dialog, IDC_CUSTOM_NAME);
            // Deletion counts only when the name can no longer be found in the list after the
            // Delete click. Passing -1 searches CB_FINDSTRINGEXACT from the list's start.
            if (user.Choose(names, name) && user.Click(GetDlgItem(dialog, IDC_CUSTOM_DELETE)))
                deleted = SendMessageW(names, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str())) ==
                          CB_ERR;
            user.Click(GetDlgItem(dialog, IDCANCEL));
        });
        // The click's own result is ignored; `deleted` alone decides the outcome.
        sheet.Click(sheet.Item(IDC_PAPER_CUSTOM), "custom paper", "the custom paper size dialog cannot be opened");
        return false;  // the sheet is cancelled: only the store changes
    });
    if (!deleted) return run.Fail("the custom paper size \"" + w32::ToUtf8(name) + "\" could not be deleted");
    return true;
}

// Collation is named only for more than one copy. The page order is named only with more than one
// page per sheet. The resolution is named only above 600 dpi.
std::string DescribeSettings(const UiDevmode& devmode) {
    const DEVMODEW& pub = devmode.pub;
    const PrivateDevmode& priv = devmode.priv;
    std::string text = PaperName(pub.dmPaperSize, pub.dmPaperWidth, pub.dmPaperLength);
    text += pub.dmOrientation == DMORIENT_LANDSCAPE ? ", landscape" : ", portrait";
    text += ", " + std::to_string(pub.dmCopies) + (pub.dmCopies == 1 ? " copy" : " copies");
    if (pub.dmCopies > 1) text += pub.dmCollate == DMCOLLATE_TRUE ? " collated" : " uncollated";
    switch (pub.dmDuplex) {
        case DMDUP_VERTICAL: text += ", two-sided (long edge)"; break;
        case DMDUP_HORIZONTAL: text += ", two-sided (short edge)"; break;
        default: text += ", one-sided"; break;
    }
    if (priv.MultipleUp > 1)
        text += ", " + std::to_string(priv.MultipleUp) + " pages per sheet (order " + std::to_string(priv.PageOrder) +
                ")";
    else
        text += ", 1 page per sheet";
    text += ", scale " + std::to_string(priv.ScaleCopy) + "%";
    if (pub.dmPrintQuality > 600) text += ", " + std::to_string(pub.dmPrintQuality) + " dpi";
    return text;
}

}  // namespace tamprint
