// Checks, negotiated copies and merges of devmodes that enter the user
// interface from applications, from the printer's stored settings and from
// the spooler.
#include "ui/ui/devmodemerge.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "pcl6/intrface/util.h"
#include "ui/ui/devmode.h"
#include "ui/ui/papertable.h"
#include "ui/ui/publicranges.h"

namespace {

// The bytes of a devmode's header up to and with dmDriverExtra: what every
// devmode must hold to say its own sizes.
constexpr DWORD kHeaderBytes = offsetof(DEVMODEW, dmFields);

// The dmSpecVersion values of the public sizes this DLL knows.
constexpr WORD kSize320 = 192;
constexpr WORD kSize400 = 216;
constexpr WORD kSize401 = 224;

// The only public size an incoming devmode may have.
constexpr WORD kPublicSize = sizeof(DEVMODEW);

const BYTE* PrivatePart(const DEVMODEW* devmode) { return reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize; }

// Whether a devmode's public part holds the member at `offset` of `width`
// bytes: older, shorter devmodes end before the later members.
bool HoldsMember(const DEVMODEW* devmode, size_t offset, size_t width) { return offset + width <= devmode->dmSize; }
#define HOLDS(devmode, member) HoldsMember((devmode), offsetof(DEVMODEW, member), sizeof(DEVMODEW::member))

// The four values that say what a devmode is: kept across a copy or merge.
struct DevmodeShape {
    WORD specVersion;
    WORD driverVersion;
    WORD size;
    WORD driverExtra;

    DWORD TotalBytes() const { return DWORD(size) + driverExtra; }
};

DevmodeShape ShapeOf(const DEVMODEW* devmode) {
    return {CheckDevmodeVersion(devmode), devmode->dmDriverVersion, devmode->dmSize, devmode->dmDriverExtra};
}

void WriteShape(DEVMODEW* devmode, const DevmodeShape& shape) {
    devmode->dmSpecVersion = shape.specVersion;
    devmode->dmDriverVersion = shape.driverVersion;
    devmode->dmSize = shape.size;
    devmode->dmDriverExtra = shape.driverExtra;
}

// The incoming private part when it is one this driver wrote: its size is
// ours. Only then are its fields read.
const PrivateDevmode* IncomingPrivate(const DEVMODEW* incoming) {
    if (incoming->dmDriverExtra != PRIVATE_DEVMODE_SIZE) return nullptr;
    return reinterpret_cast<const PrivateDevmode*>(PrivatePart(incoming));
}

bool HasOurSignature(const PrivateDevmode* priv) {
    return std::memcmp(priv->signature, "PRIV", sizeof(priv->signature)) == 0;
}

// The incoming private part when its fields can be read one by one: our
// size and our signature. A damaged signature says the rest may be damaged
// too, so nothing of it is read.
const PrivateDevmode* IncomingPrivateFields(const DEVMODEW* incoming) {
    const PrivateDevmode* priv = IncomingPrivate(incoming);
    return priv && HasOurSignature(priv) ? priv : nullptr;
}

}  // namespace

WORD CheckDevmodeVersion(const DEVMODEW* devmode) {
    if (!devmode) return 0;
    switch (devmode->dmSize) {
        case kSize320:
            return 0x320;
        case kSize400:
            return 0x400;
        case kSize401:
            return 0x401;
        default:
            return devmode->dmSpecVersion;
    }
}

DWORD CopyDevmodeNegotiated(DEVMODEW* destination, DWORD capacity, const DEVMODEW* source) {
    if (!destination || !source || capacity < kHeaderBytes) return 0;
    if (CheckDevmodeVersion(source) == 0 || CheckDevmodeVersion(destination) == 0) return 0;
    // A destination without a driver version takes the source's shape; the
    // result must still fit the destination's buffer.
    const DevmodeShape kept = destination->dmDriverVersion != 0 ? ShapeOf(destination) : ShapeOf(source);
    if (kept.size < kHeaderBytes || kept.TotalBytes() > capacity) return 0;

    const DWORD publicBytes = source->dmSize < kept.size ? source->dmSize : kept.size;
    std::memmove(destination, source, publicBytes);
    WriteShape(destination, kept);

    BYTE* destinationPrivate = reinterpret_cast<BYTE*>(destination) + kept.size;
    if (source->dmDriverExtra == kept.driverExtra) {
        std::memmove(destinationPrivate, PrivatePart(source), kept.driverExtra);
        return publicBytes + kept.driverExtra;
    }
    std::memset(destinationPrivate, 0, kept.driverExtra);
    return publicBytes;
}

BOOL MergeDevmodes(const DEVMODEW* current, const DEVMODEW*, DEVMODEW* out, DWORD outCapacity) {
    if (!out || !current) return FALSE;
    // The out devmode is always the driver's whole devmode, whatever sizes
    // the caller's own devmode had: a devmode of any other shape is one the
    // driver cannot print with. What the incoming devmode held that the
    // driver takes is already merged into the current one.
    const DWORD whole = DWORD(current->dmSize) + current->dmDriverExtra;
    if (whole > outCapacity) return FALSE;
    std::memmove(out, current, whole);
    return TRUE;
}

BOOL MergePublicFields(UiDevmode* current, const DEVMODEW* incoming) {
    if (!current || !incoming || incoming->dmDeviceName[0] == 0) return FALSE;
    DEVMODEW& pub = current->pub;
    const DWORD both = pub.dmFields & incoming->dmFields;
    const PrivateDevmode* incomingPrivate = IncomingPrivate(incoming);

    if ((both & DM_ORIENTATION) && HOLDS(incoming, dmOrientation) && IsPrintOrientation(incoming->dmOrientation))
        pub.dmOrientation = incoming->dmOrientation;
    if ((both & DM_COPIES) && HOLDS(incoming, dmCopies) && IsPrintCopies(incoming->dmCopies))
        pub.dmCopies = incoming->dmCopies;
    // Only the qualities the driver prints are taken.
    if ((both & DM_PRINTQUALITY) && HOLDS(incoming, dmPrintQuality) && IsPrintQuality(incoming->dmPrintQuality))
        pub.dmPrintQuality = incoming->dmPrintQuality;
    // Only 600 dpi is printed across the page; other vertical resolutions
    // are not taken.
    if ((both & DM_YRESOLUTION) && HOLDS(incoming, dmYResolution) && incoming->dmYResolution == 600)
        pub.dmYResolution = 600;
    if ((both & DM_DUPLEX) && HOLDS(incoming, dmDuplex)) {
        if (incoming->dmDuplex >= DMDUP_SIMPLEX && incoming->dmDuplex <= DMDUP_HORIZONTAL) {
            pub.dmDuplex = incoming->dmDuplex;
        } else if (incoming->dmDuplex == UI_DUPLEX_DRIVER_MODE && IncomingPrivateFields(incoming)) {
            // The driver's own duplex mode travels in the private part, so it
            // is taken only with a private part that can be read; a value
            // outside the private field's range gets its repair value.
            pub.dmDuplex = UI_DUPLEX_DRIVER_MODE;
            const INT16 duplex = incomingPrivate->Duplex;
            current->priv.Duplex = (duplex >= 1 && duplex <= 5) ? duplex : 1;
        }
    }
    if ((both & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH)) && HOLDS(incoming, dmPaperSize)) {
        // A custom size comes as the incoming devmode gives it; one it does
        // not give is measured as GetPaperMetrics measures it, by the
        // incoming private part when there is one, else by the current one.
        const PrivateDevmode* customSizes = incomingPrivate;
        if (!customSizes && pub.dmDriverExtra == PRIVATE_DEVMODE_SIZE) customSizes = &current->priv;
        SetDevmodePaper(&pub, incoming->dmPaperSize, incoming, customSizes);
    }
    if ((both & DM_DEFAULTSOURCE) && HOLDS(incoming, dmDefaultSource) && IsPrintSource(incoming->dmDefaultSource))
        pub.dmDefaultSource = incoming->dmDefaultSource;
    if ((both & DM_SCALE) && HOLDS(incoming, dmScale) && IsPrintScale(incoming->dmScale)) pub.dmScale = incoming->dmScale;
    if ((both & DM_COLLATE) && HOLDS(incoming, dmCollate) && IsPrintCollate(incoming->dmCollate))
        pub.dmCollate = incoming->dmCollate;
    // The printer prints in black and white only.
    if (both & DM_COLOR) pub.dmColor = DMCOLOR_MONOCHROME;
    // The media type is taken when the incoming devmode says it holds one
    // (the driver's own default fields leave the bit out, so the current
    // devmode's bit is not asked for) and it is one the pages offer.
    if ((incoming->dmFields & DM_MEDIATYPE) && HOLDS(incoming, dmMediaType) && IsPrintMediaType(incoming->dmMediaType))
        pub.dmMediaType = incoming->dmMediaType;
    return TRUE;
}

BOOL AcceptIncomingDevmode(UiDevmode* current, const DEVMODEW* incoming) {
    if (!incoming) return TRUE;
    if (!current) return FALSE;
    if (incoming->dmDeviceName[0] == 0 || incoming->dmSize != kPublicSize || CheckDevmodeVersion(incoming) == 0 ||
        CheckDevmodeVersion(&current->pub) == 0 || incoming->dmFields == 0)
        return FALSE;

    // A current devmode without a driver version takes the incoming one's
    // shape with the public size of ours. The shape is written back at the
    // end, so it must describe no more than the current devmode holds.
    DevmodeShape kept = ShapeOf(&current->pub);
    if (current->pub.dmDriverVersion == 0) {
        kept = ShapeOf(incoming);
        kept.size = kPublicSize;
    }
    if (kept.TotalBytes() > sizeof(UiDevmode)) return FALSE;

    MergePublicFields(current, incoming);

    const PrivateDevmode* incomingPrivate = IncomingPrivate(incoming);
    if (incomingPrivate && incoming->dmDriverVersion == UI_DEVMODE_DRIVER_VERSION &&
        incoming->dmSpecVersion == DM_SPECVERSION && HasOurSignature(incomingPrivate) &&
        kept.driverExtra == PRIVATE_DEVMODE_SIZE) {
        std::memmove(&current->priv, incomingPrivate, sizeof(current->priv));
        ValidatePrivateDevmode(&current->priv);
    }
    WriteShape(&current->pub, kept);
    return TRUE;
}

BOOL TakeIncomingDevmode(UiDevmode* current, const DEVMODEW* incoming) {
    if (AcceptIncomingDevmode(current, incoming)) return TRUE;
    // A devmode of another public size, of an older or newer form: the
    // public fields it holds that pass their checks are still taken.
    if (!current || incoming->dmSize < kHeaderBytes + sizeof(DWORD) || incoming->dmSize == kPublicSize ||
        incoming->dmDeviceName[0] == 0 || incoming->dmFields == 0 || CheckDevmodeVersion(incoming) == 0)
        return FALSE;
    const DevmodeShape kept = ShapeOf(&current->pub);
    MergePublicFields(current, incoming);
    WriteShape(&current->pub, kept);
    return TRUE;
}
