// The framework's OLE start-up calls.
#include <afxdisp.h>

void AfxEnableControlContainer() {}
