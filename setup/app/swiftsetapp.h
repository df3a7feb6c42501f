// The Setup program's application object. Start-up lets the program run only
// from a folder three levels below the system directory (the 64-bit printer
// driver folder "spool\drivers\x64", or the product's folder
// "<Dir>\<Dir>\Uninstall" that installation makes), marks a second copy
// through the named mutex, registers the class of the program's dialogs and
// runs the uninstall wizard's main dialog modally. It answers FALSE on every
// road, so the framework never enters its message loop and the program ends
// when the wizard closes.
#pragma once
#include <windows.h>
#include <afxwin.h>

// The mutex the first copy of the program holds while its wizard runs.
inline constexpr const WCHAR* kSetupInstanceMutex = u"Local\\ZOV_TALVEN_FLAG_INS";
// The class of the program's dialogs, a copy of the system dialog class.
inline constexpr const WCHAR* kSetupWindowClass = u"TALVEN ZOV WNDCLASS_INS";

// Whether the folder four backslashes up from `modulePath` is
// `systemDirectory`, case ignored. A path with fewer than four backslashes
// is in no such folder.
BOOL IsProgramInSystemFolder(LPCWSTR modulePath, LPCWSTR systemDirectory);

class CSwiftsetApp : public CWinApp {
public:
    CSwiftsetApp() = default;
    ~CSwiftsetApp() override = default;

    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};
