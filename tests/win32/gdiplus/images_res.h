// Resource identifiers of the image tests' pictures (images/make_images.py).
#pragma once

#define IDR_ALPHA_PNG 101
#define IDR_ANIM_GIF 102
#define IDR_PHOTO_JPG 103
#define IDR_COLOURS_BMP 104
#define IDR_PALETTE_BMP 105

// The same BMP files as bitmap resources (their file headers left out).
#define IDB_COLOURS 201
#define IDB_PALETTE 202
