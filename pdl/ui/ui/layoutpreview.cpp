// The layout preview's picture ids (layoutpreview.h).
#include "ui/ui/layoutpreview.h"

#include "ui/ui/choicemaps.h"

namespace {

// [frame][orientation - 1][N-up list index - 1][order within the layout]:
// N-up 2, 4, 8, 16 and the booklet; the 2-page layouts have two orders.
constexpr int kPreviewIds[2][2][5][4] = {
    {
        {{847, 839, 0, 0}, {835, 857, 851, 876}, {831, 800, 813, 812}, {860, 874, 846, 879}, {1060, 1060, 1060, 1060}},
        {{809, 875, 0, 0}, {830, 807, 850, 877}, {798, 842, 815, 790}, {777, 773, 775, 771}, {1058, 1058, 1058, 1058}},
    },
    {
        {{871, 862, 0, 0}, {829, 801, 853, 864}, {794, 786, 795, 803}, {826, 849, 866, 878}, {1060, 1060, 1060, 1060}},
        {{883, 868, 0, 0}, {832, 820, 814, 843}, {869, 838, 791, 818}, {778, 774, 776, 772}, {1058, 1058, 1058, 1058}},
    },
};

// The order's place in its cell: 2 pages and the booklet store it from 0,
// the other layouts from 2. Out of the cell's range, the first order.
int OrderInCell(int multipleUp, int pageOrder) {
    const bool fromZero = multipleUp == 2 || multipleUp == 22;
    const int place = fromZero ? pageOrder : pageOrder - 2;
    const int places = multipleUp == 2 ? 2 : 4;
    return place >= 0 && place < places ? place : 0;
}

}  // namespace

int LayoutPreviewBitmapId(int multipleUp, int pageOrder, int orientation, int border) {
    const bool landscape = orientation == DMORIENT_LANDSCAPE;
    const int nupIndex = NupToListIndex(multipleUp);
    if (nupIndex == 0) return landscape ? LAYOUT_PREVIEW_LANDSCAPE : LAYOUT_PREVIEW_PORTRAIT;
    return kPreviewIds[border == 1 ? 1 : 0][landscape ? 1 : 0][nupIndex - 1][OrderInCell(multipleUp, pageOrder)];
}
