// Routines that several steps of the uninstall engine share.
#pragma once
#include <windows.h>
#include <afx.h>

#include <vector>

#include "setup/uninstall/modellist.h"

namespace uninstall {

// The product's folder levels joined with backslashes ("Korvan\T4x"); false
// when the description's CreateFolder/Folder/Dir texts are not the
// product's levels, or together are longer than the 511 characters the
// steps take (a cut text would name another folder).
bool ProductFolderLevels(CString& levels);

// The first CreateFolder/Folder/Dir level without its separators (the
// maker's folder, "Korvan"); false when it is not a single name.
bool FirstFolderLevel(CString& level);

// A shell folder of the machine (CSIDL_...); empty when it has none.
CString ShellFolder(int csidl);

// Deletes the product's folder below `base` (base, the product's levels)
// with everything in it, then the empty folders above it up to `base`.
// Nothing happens without the product's levels.
void DeleteProductFolder(const CString& base);

// Deletes a printer through the system's printer interface, as
// "rundll32 printui.dll,PrintUIEntry /dl /n "<name>"" from the system folder,
// waiting for it to end. A name that holds a quotation mark, or that makes
// the argument longer than its 260 characters, is not handed over: it would
// end the quoted name early or be cut into the name of another printer.
void DeletePrinterThroughPrintUi(LPCWSTR printerName);

// Whether `name` is the model name of an entry of the list: exactly, or
// without regard to case; an empty name is none.
bool IsModelName(const std::vector<UninstallModelEntry>& models, LPCWSTR name, bool ignoreCase);

// MultiFuncType is exactly "1".
bool IsMultifunctionModel();

// A file that the steps delete: not reached through a junction or
// symbolic link (the file itself neither), so that nothing outside the
// product's folders goes.
bool IsOwnFile(const CString& path);

}  // namespace uninstall
