// Brushes: solid colours and the hatch and pattern brushes defined once per
// job as PCL XL raster patterns.
//
// The engine hands every non-solid brush to DrvRealizeBrush once; the
// driver keeps a RealizedBrush in the engine's memory for it. When a
// drawing call selects a brush as the PCL XL pen or brush source, a solid
// colour becomes a grey level (monochrome jobs) or an RGB colour, and a
// realised brush becomes a raster pattern: defined in the stream the first
// time it is used, under a pattern id that later uses select again.
//
// The lists of defined patterns belong to the job state: they start empty
// with every job and again after each sheet whose bytes are kept for a
// replay (a kept sheet must define every pattern it uses, as it may be
// played in another order or again), and a reset PDEV carries them over.
#pragma once
#include <windows.h>
#include <winddi.h>

#include "pcl6/gdi/base/drawstate.h"

#include <cstddef>

struct PDEV;

// The grey level of a colour (0x00BBGGRR): (74 R + 155 G + 27 B) / 256.
inline BYTE Brush_GreyOf(ULONG color) {
    return BYTE((74 * (color & 0xFF) + 155 * ((color >> 8) & 0xFF) + 27 * ((color >> 16) & 0xFF)) / 256);
}

// Makes the brush the PCL XL pen source (asBrush FALSE) or brush source
// (TRUE): no brush object gives the null pen or brush; a solid colour its
// grey level or colour; a realised brush its pattern. FALSE when the engine
// has no realisation for a non-solid brush or writing failed.
BOOL Brush_Select(PDEV* pdev, BRUSHOBJ* brush, const POINTL* origin, BOOL asBrush);
// Defines (or finds) the pattern of a realised brush and selects it as the
// pen or brush source.
BOOL Pattern_Select(PDEV* pdev, const RealizedBrush* brush, const POINTL* origin, BOOL asBrush);
// The id of the hatch pattern of a realised hatch brush, defined now when
// the job has not defined it yet; 0 on failure.
UINT16 Brush_DefineHatch(PDEV* pdev, const RealizedBrush* brush);
// The id of the bitmap pattern of a realised pattern brush, defined now when
// the job has not defined the same pattern yet; 0 on failure.
UINT16 Brush_DefineBitmapPattern(PDEV* pdev, const RealizedBrush* brush);
// Forgets every pattern the job defined and frees the pool: the next
// pattern is defined again under the first id.
void Brush_ResetPatterns(PDEV* pdev);
