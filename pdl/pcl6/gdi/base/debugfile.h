// The debug files of the drawing code: the text log of printed characters
// and the row dumps, written to the file the graphics state holds. Nothing
// happens for a null or invalid handle.
#pragma once
#include <windows.h>

struct PDEV;

BOOL Dbg_WriteFile(PDEV* pdev, HANDLE file, const void* bytes, DWORD count);
void Dbg_CloseFile(PDEV* pdev, HANDLE file);
// Starts a new line of the text log when the baseline moved by a line.
void Dbg_TextLogNewLine(PDEV* pdev, HANDLE file, LONG x, LONG y);
