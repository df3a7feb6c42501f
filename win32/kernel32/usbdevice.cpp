// The device files of USB printers: CreateFileW of a printing interface's
// DevicePath (of the USB printing or the IPP-over-USB interface class, its
// case ignored) opens the printer behind it, whichever of its interfaces
// names it, and any number of handles may be open on it at once. A path that
// names no present interface (an unplugged printer, a dot4 interface, a
// name never registered) fails with ERROR_FILE_NOT_FOUND.
//
// WriteFile feeds the printer's input stream and ReadFile takes bytes of its
// current reply transfer; a read with nothing to take waits up to the
// printer's read time-out on the machine clock (machine/usbprinter.h).
// DeviceIoControl knows the USB printing class driver's codes. Once the
// printer is unplugged, every request on a handle still open fails with
// ERROR_DEVICE_NOT_CONNECTED.
#include <windows.h>
#include <usbprint.h>

#include "kernel32/devicename.h"
#include "kernel32/iobject.h"
#include "machine/devicetree.h"
#include "machine/paths.h"
#include "machine/simdevices.h"
#include "machine/usbprinter.h"

namespace w32 {

namespace {

class UsbPrinterDevice : public IoObject {
public:
    UsbPrinterDevice(std::u16string function, DWORD access) : function_(std::move(function)), access_(access) {}

    DWORD Read(void* buffer, DWORD size, DWORD& done) override {
        done = 0;
        if (!(access_ & FILE_READ_DATA)) return ERROR_ACCESS_DENIED;
        return devices::UsbPrinterRead(function_, buffer, size, done);
    }
    DWORD Write(const void* buffer, DWORD size, DWORD& done) override {
        done = 0;
        if (!(access_ & (FILE_WRITE_DATA | FILE_APPEND_DATA))) return ERROR_ACCESS_DENIED;
        return devices::UsbPrinterWrite(function_, buffer, size, done);
    }
    DWORD FileType() const override { return FILE_TYPE_UNKNOWN; }

    DWORD Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned) override {
        returned = 0;
        switch (code) {
            case IOCTL_USBPRINT_VENDOR_GET_COMMAND: {
                if (!in || inSize < 3) return ERROR_INVALID_PARAMETER;
                std::string status;
                if (DWORD error = devices::UsbPrinterVendorStatus(function_, status)) return error;
                if (status.size() > outSize || (!out && !status.empty())) return ERROR_INSUFFICIENT_BUFFER;
                std::copy(status.begin(), status.end(), static_cast<char*>(out));
                returned = DWORD(status.size());
                return ERROR_SUCCESS;
            }
            case IOCTL_USBPRINT_GET_PROTOCOL: {
                if (!out || outSize < sizeof(DWORD)) return ERROR_INSUFFICIENT_BUFFER;
                DWORD protocol = 0;
                if (DWORD error = devices::UsbPrinterProtocol(function_, protocol)) return error;
                std::memcpy(out, &protocol, sizeof(protocol));
                returned = sizeof(DWORD);
                return ERROR_SUCCESS;
            }
            case IOCTL_USBPRINT_SET_PROTOCOL: {
                if (!in || inSize < sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
                DWORD protocol = 0;
                std::memcpy(&protocol, in, sizeof(protocol));
                return devices::UsbPrinterSetProtocol(function_, protocol);
            }
            case IOCTL_USBPRINT_ADD_CHILD_DEVICE:
                // The driver enumerates the printer device of its function
                // again when it is missing.
                return devices::UsbPrinterAddChild(function_);
            default:
                return ERROR_INVALID_FUNCTION;
        }
    }

private:
    std::u16string function_;
    DWORD access_;
};

HANDLE OpenUsbPrinter(const SpecialOpenRequest& request) {
    auto tree = devices::DeviceTree::Current();
    if (tree) {
        auto batch = tree->Batch();
        for (const GUID* kind : {&devices::kUsbPrintInterfaceClass, &devices::kIppUsbInterfaceClass}) {
            for (const auto& face : tree->Interfaces(kind)) {
                if (!NamesEqual(face.path, request.path) || !tree->IsPresent(face.instanceId)) continue;
                HANDLE handle = InsertHandle(std::make_shared<UsbPrinterDevice>(face.instanceId, request.access));
                SetLastError(ERROR_SUCCESS);
                return handle;
            }
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

const bool kOpenerRegistered = (RegisterSpecialPathOpener(PathKind::Device, OpenUsbPrinter), true);

}  // namespace

}  // namespace w32

BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                            LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                            LPOVERLAPPED lpOverlapped) {
    auto object = w32::LookupHandleAs<w32::IoObject>(hDevice);
    DWORD error = ERROR_SUCCESS;
    DWORD returned = 0;
    if (!object) {
        error = ERROR_INVALID_HANDLE;
    } else if (lpOverlapped) {
        error = ERROR_NOT_SUPPORTED;
    } else if (!lpBytesReturned) {
        error = ERROR_INVALID_PARAMETER;
    } else {
        error = object->Control(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize, returned);
    }
    if (lpBytesReturned) *lpBytesReturned = returned;
    SetLastError(error);
    return error == ERROR_SUCCESS;
}
