// PrintUIEntryW, the entry point that "rundll32 printui.dll,PrintUIEntry"
// runs: the printer tasks of the system's printer user interface, chosen by
// options on its command line. Kept:
//   /dl        delete the printer (a local printer of this machine)
//   /k         print a test page on the printer, through the spooler
//   /n NAME    the printer (also written /nNAME)
//   /q         quiet: no message
// A task fails as the Win32 call under it fails; the user interface would
// show a message box, this machine writes the message to the debug log.
// Any other option is not done here: ERROR_CALL_NOT_IMPLEMENTED, in the log
// too.
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "machine/commandwords.h"
#include "machine/debuglog.h"
#include "machine/unicode.h"

namespace {

void Report(const std::u16string& what, DWORD error) {
    w32::DebugLogAppend("printui: " + w32::ToUtf8(what) + ": error " + std::to_string(error) + "\n");
    SetLastError(error);
}

void DeleteNamedPrinter(const std::u16string& name) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &defaults))
        return Report(u"cannot open the printer \"" + name + u"\"", GetLastError());
    const BOOL deleted = DeletePrinter(printer);
    const DWORD error = GetLastError();
    ClosePrinter(printer);
    if (!deleted) Report(u"cannot delete the printer \"" + name + u"\"", error);
}

// What the test page says of the printer (PRINTER_INFO_2W).
std::vector<std::u16string> PrinterFacts(const std::u16string& name) {
    std::vector<std::u16string> facts{u"Printer: " + name};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) return facts;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        auto text = [](LPCWSTR value) { return std::u16string(value ? value : u""); };
        facts.push_back(u"Driver: " + text(info->pDriverName));
        facts.push_back(u"Port: " + text(info->pPortName));
        facts.push_back(u"Print processor: " + text(info->pPrintProcessor));
        facts.push_back(u"Data type: " + text(info->pDatatype));
    }
    ClosePrinter(printer);
    return facts;
}

// A page of text: a heading, and what the spooler knows of the printer.
void PrintTestPage(const std::u16string& name) {
    const std::vector<std::u16string> facts = PrinterFacts(name);
    HDC dc = CreateDCW(u"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!dc) return Report(u"cannot make a device context for the printer \"" + name + u"\"", GetLastError());
    DOCINFOW document{sizeof(DOCINFOW), u"Test Page", nullptr, nullptr, 0};
    DWORD error = ERROR_SUCCESS;
    if (StartDocW(dc, &document) <= 0) {
        error = GetLastError();
    } else {
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        StartPage(dc);
        HFONT heading = CreateFontW(-dpi / 4, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        HFONT body = CreateFontW(-dpi / 6, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        HGDIOBJ old = SelectObject(dc, heading);
        const std::u16string title = u"Printer test page";
        TextOutW(dc, dpi, dpi, title.c_str(), int(title.size()));
        SelectObject(dc, body);
        int y = dpi * 3 / 2;
        for (const auto& line : facts) {
            TextOutW(dc, dpi, y, line.c_str(), int(line.size()));
            y += dpi / 4;
        }
        SelectObject(dc, old);
        DeleteObject(heading);
        DeleteObject(body);
        if (EndPage(dc) <= 0 || EndDoc(dc) <= 0) error = GetLastError();
    }
    DeleteDC(dc);
    if (error) Report(u"cannot print a test page on the printer \"" + name + u"\"", error);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void CALLBACK PrintUIEntryW(HWND, HINSTANCE, LPCWSTR lpszCmdLine,
                                                                               int) {
    const std::vector<std::u16string> words = w32::SplitCommandLine(u"printui " + std::u16string(lpszCmdLine ? lpszCmdLine : u""));
    bool remove = false, testPage = false;
    std::u16string printer;
    bool haveName = false;
    for (size_t i = 1; i < words.size(); ++i) {
        std::u16string option = words[i];
        for (auto& c : option)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (option == u"/dl") {
            remove = true;
        } else if (option == u"/k") {
            testPage = true;
        } else if (option == u"/q") {
        } else if (option == u"/n" && i + 1 < words.size()) {
            printer = words[++i];
            haveName = true;
        } else if (option.size() > 2 && option.compare(0, 2, u"/n") == 0) {
            printer = words[i].substr(2);
            haveName = true;
        } else {
            return Report(u"the option " + words[i] + u" is not done here", ERROR_CALL_NOT_IMPLEMENTED);
        }
    }
    if (!haveName || (!remove && !testPage))
        return Report(u"no task for a printer in \"" + std::u16string(lpszCmdLine ? lpszCmdLine : u"") + u"\"",
                      ERROR_INVALID_PARAMETER);
    if (testPage) PrintTestPage(printer);
    if (remove) DeleteNamedPrinter(printer);
}
