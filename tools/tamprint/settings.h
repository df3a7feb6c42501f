// The document settings a user of the print tool chooses, and how they reach
// the DEVMODE. The tool starts from the settings the printer's driver gives
// through DocumentPropertiesW and sets each choice through the driver's own
// printing-preferences sheet (DocumentPropertiesW with DM_IN_PROMPT), worked
// by the scripted user as a person works it: the tab, the control, the
// entry of the page's own list, OK. A choice a page refuses is reported with
// the text of the page's message or note, and the sheet is cancelled.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "papers.h"
#include "pcl6/intrface/privdevmode.h"

namespace tamprint {

// A paper as a user names it: a paper of the list, or a custom size.
struct PaperChoice {
    SHORT code = 0;          // dmPaperSize
    bool custom = false;     // a custom size, with its size in 0.1 mm:
    int widthTenths = 0;     //   dmPaperWidth
    int lengthTenths = 0;    //   dmPaperLength
    std::string text;        // as the user wrote it
};

// A paper's short name (without regard to case) or "WIDTHxHEIGHTmm"
// with at most one decimal. False with a message when it is neither. The
// custom paper size dialog judges the size itself.
bool ParsePaper(std::string_view text, PaperChoice& paper, std::string& error);
// The name of a paper code of the list, or "custom W x H mm" for a custom
// size, for messages and the summary.
std::string PaperName(SHORT code, SHORT widthTenths = 0, SHORT lengthTenths = 0);

// What a user chose; an unset choice keeps the driver's default.
struct Choices {
    std::optional<PaperChoice> paper;
    std::optional<SHORT> orientation;  // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
    std::optional<SHORT> copies;       // 1..999
    bool collate = false;
    std::optional<SHORT> duplex;  // DMDUP_SIMPLEX, DMDUP_VERTICAL (long edge), DMDUP_HORIZONTAL (short edge)
    std::optional<int> nup;       // 1, 2, 4, 8, 16
    std::optional<int> order;     // the layout page's page order
    std::optional<int> scale;     // 25..400 percent
    std::optional<SHORT> resolution;  // 600 or 1200 dpi: the basic page's buttons (dmPrintQuality)

    // True when every setting keeps the driver's default.
    bool Empty() const {
        return !paper && !orientation && !copies && !collate && !duplex && !nup && !order && !scale && !resolution;
    }
};

// Whether a choice differs from `devmode`, the printer's settings: only
// then is the sheet opened.
bool ChoicesDiffer(const Choices& choices, const UiDevmode& devmode);

// Sets the choices in `devmode` through the printing-preferences sheet of
// "Korvan Laser" on the current machine, opened once. False with a message
// naming the option and giving the page's text when a page refuses a
// choice; the sheet is then cancelled and a size saved for the job is
// deleted again. `savedPaper` receives the name of a custom size the custom
// paper size dialog saved for this job only (empty when a saved size of the
// same dimensions was chosen, or none was needed).
bool ApplyChoices(const Choices& choices, UiDevmode& devmode, std::u16string& savedPaper, std::string& error);

// Deletes the custom size of this name from the user's saved sizes through
// the custom paper size dialog, the sheet then cancelled. False with a
// message when it could not be deleted.
bool ForgetCustomPaper(const std::u16string& name, std::string& error);

// One line for the summary: paper, orientation, copies, sides, layout, scale,
// and the resolution when it is not the printer's 600 dpi.
std::string DescribeSettings(const UiDevmode& devmode);

}  // namespace tamprint
