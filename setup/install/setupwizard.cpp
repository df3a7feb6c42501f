/*
 * Registers the wizard's runtime class information for MFC type checks.
 */
#include "setup/install/setupwizard.h"

IMPLEMENT_DYNAMIC(SetupWizard, CDialog)
