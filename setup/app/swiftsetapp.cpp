/*
 * The application object's start-up. Common controls, the framework's OLE and the command line are
 * set up first. Then the module's own path is checked against the system directory, and only a
 * program in that folder goes on to take the instance mutex and show the wizard. The wizard is the
 * main window only while DoModal runs. The mutex, when this copy created it, is held until the
 * wizard closes.
 */
#include "setup/app/swiftsetapp.h"

#include <afxdisp.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <string_view>

#include "setup/uninstall/wizard/mainmanage.h"

BEGIN_MESSAGE_MAP(CSwiftsetApp, CWinApp)
END_MESSAGE_MAP()

BOOL IsProgramInSystemFolder(LPCWSTR modulePath, LPCWSTR systemDirectory) {
    if (!modulePath || !systemDirectory) return FALSE;
    std::u16string_view folder(modulePath);
    // Four cuts drop the file name and three folders:
    // "C:\Windows\System32\spool\drivers\x64\setup.exe" leaves "C:\Windows\System32".
    for (int cut = 0; cut < 4; ++cut) {
        const size_t slash = folder.rfind(u'\\');
        if (slash == std::u16string_view::npos) return FALSE;
        folder = folder.substr(0, slash);
    }
    const std::u16string text(folder);
    return lstrcmpiW(text.c_str(), systemDirectory) == 0;
}

BOOL CSwiftsetApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = 0xFF;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();
    AfxOleInit();

    int argc = 0;
    LPWSTR commandLine = GetCommandLineW();
    LPWSTR* argv = CommandLineToArgvW(commandLine, &argc);
    if (!argv) {
        GetLastError();
        OutputDebugStringW(u"CommandLineToArgvW error");
        return FALSE;
    }
    OutputDebugStringW(commandLine);
    if (argc >= 2) {
        lstrcmpiW(argv[1], u"-uninstall");  // the uninstaller is what runs anyway
        if (lstrcmpiW(argv[1], u"-install") == 0) {
            // A restart of the install wizard in another language; the
            // language is taken but the program shows the uninstaller.
            WCHAR language[128] = u"";
            if (argc >= 4 && lstrcmpiW(argv[2], u"-Languange") == 0) lstrcpynW(language, argv[3], 128);
            Sleep(200);
        }
    }
    LocalFree(argv);

    WCHAR modulePath[1024] = u"";
    WCHAR systemDirectory[1024] = u"";
    GetModuleFileNameW(nullptr, modulePath, 1024);
    GetSystemDirectoryW(systemDirectory, 1024);
    if (!IsProgramInSystemFolder(modulePath, systemDirectory)) return FALSE;

    HANDLE mutex = CreateMutexW(nullptr, TRUE, kSetupInstanceMutex);
    // A second copy closes its handle at once and sets InstanceRunningFlag, but still goes on to
    // show the wizard.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        mutex = nullptr;
        InstanceRunningFlag = 1;
    }

    WNDCLASSW dialogClass{};
    if (GetClassInfoW(AfxGetResourceHandle(), u"#32770", &dialogClass)) {
        dialogClass.lpszClassName = kSetupWindowClass;
        AfxRegisterClass(&dialogClass);
    }

    {
        CDlg_UnistallMainManage wizard;
        // The pointer is cleared before the wizard leaves its scope, so the application never
        // keeps a destroyed window as its main one.
        m_pMainWnd = &wizard;
        wizard.DoModal();
        m_pMainWnd = nullptr;
    }
    if (mutex) CloseHandle(mutex);
    return FALSE;
}

int CSwiftsetApp::ExitInstance() { return CWinApp::ExitInstance(); }
