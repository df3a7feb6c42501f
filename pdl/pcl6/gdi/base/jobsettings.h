// The settings that the job stream reads, from the job's copy of the
// rendering settings (JobDevmode, taken at job start and at the first page).
// The colour levels are the four RGB level triples of the colour adjustment
// area: text, vector graphics, images, all objects. The user interface
// fills none of the colour, render-model, job-handling and fine-mode
// fields, so they hold the defaults.
#pragma once
#include <windows.h>

#include "pcl6/gdi/base/gstate.h"
#include "pcl6/gdi/base/pdev.h"

#define SETTINGS_LEVEL_TRIPLES 4
#define SETTINGS_ALL_OBJECTS_TRIPLE 3

inline const RendDevmode& Job_Settings(const PDEV* pdev) { return pdev->Job.JobDevmode; }

// The printer turns the sheets itself: duplex modes 1 and 2 (or mode 0
// with a two-sided public setting).
inline bool Settings_IsPrinterDuplex(const RendDevmode& settings) {
    const int mode = settings.priv.DuplexBinding;
    return mode == 1 || mode == 2 || (mode == 0 && settings.pub.dmDuplex > DMDUP_SIMPLEX);
}
// The user turns the stack over between two passes: duplex modes 3 and 4.
inline bool Settings_IsManualDuplex(const RendDevmode& settings) { return settings.priv.DuplexBinding >= 3; }

// 0 renders at 600 dpi, 1 at 1200 dpi.
inline int Settings_ResolutionStep(const PDEV* pdev) {
    return Job_Settings(pdev).priv.ColorAdjust.ResolutionStep ? 1 : 0;
}
// Device units per inch: 600 or 1200.
inline int Settings_UnitsPerInch(const PDEV* pdev) { return (Settings_ResolutionStep(pdev) + 1) * 600; }
inline bool Settings_IsColorJob(const PDEV* pdev) { return Job_Settings(pdev).pub.dmColor == DMCOLOR_COLOR; }
// The colour space of the job's pens and brushes: GX_SPACE_RGB or GX_SPACE_GREY.
inline int Settings_ColorSpace(const PDEV* pdev) { return Settings_IsColorJob(pdev) ? GX_SPACE_RGB : GX_SPACE_GREY; }
inline int Settings_BlackConversion(const PDEV* pdev) { return Job_Settings(pdev).priv.ColorAdjust.BlackConversion; }
inline int Settings_ColorAllObjectsMode(const PDEV* pdev) { return Job_Settings(pdev).priv.ColorAdjust.AllObjectsMode; }
inline int Settings_ColorLevel(const PDEV* pdev, int triple, int index) {
    return Job_Settings(pdev).priv.ColorAdjust.Levels[triple][index];
}
inline LONG Settings_GreyMode(const PDEV* pdev) { return Job_Settings(pdev).priv.ColorAdjust.GreyApplyMode; }
inline int Settings_GreyLevel(const PDEV* pdev, int index) {
    return Job_Settings(pdev).priv.ColorAdjust.GreyLevels[index];
}
inline bool Settings_GreyForced(const PDEV* pdev) { return Job_Settings(pdev).priv.ColorAdjust.GreyForced != 0; }
inline int Settings_JobHandling(const PDEV* pdev) { return Job_Settings(pdev).priv.JobHandling; }
inline bool Settings_RenderModel(const PDEV* pdev) { return Job_Settings(pdev).priv.RenderModelG2 != 0; }
inline bool Settings_FineMode(const PDEV* pdev) { return Job_Settings(pdev).priv.FineMode == 1; }
