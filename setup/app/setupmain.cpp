// The Setup program: started by the machine (CreateProcessW or
// ShellExecuteW of its program image), it joins that machine and runs the
// framework's main routine with the command line the machine recorded, as
// Windows starts a framework program.
#include <windows.h>

#include <cstdio>

#include "machine/machine.h"
#include "setup/app/swiftsetapp.h"

CSwiftsetApp theApp;

int main() {
    if (!w32::Machine::Current().HasDrive()) {
        std::fprintf(stderr, "Setup runs only as a program the machine starts\n");
        return 1;
    }
    return AfxWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
}
