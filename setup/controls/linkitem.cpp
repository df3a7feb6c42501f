/*
 * Runtime class information for CLinkItem, for MFC type checks.
 */
#include "setup/controls/linkitem.h"

IMPLEMENT_DYNAMIC(CLinkItem, CObject)
