// The size of a picture button's image, read without drawing it.
#pragma once
#include <afxwin.h>

// Reads the width and height in pixels of image `id` of the program's own
// module: a bitmap resource for kind 1, a "PNG" resource for kind 0. Another
// kind, or an image that does not load, leaves the outputs as they are.
// The button is not read.
void LoadButtonImage(CWnd* button, int id, int* width, int* height, int kind);
